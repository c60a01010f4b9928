/*
 * Plays one of three voice lines after a fixed delay. The public methods are registered by name
 * and each starts its own playLater routine, so calls overlap freely and share no state but the
 * audio sources.
 */
#include "audio/KillConfirmedSound.hpp"

#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void KillConfirmedSound::describe(TypeBuilder<KillConfirmedSound>& t) {
    t.LS_FIELD(KillConfirmed)
        .LS_FIELD(ThreatNeutralized)
        .LS_FIELD(EnemyDown)
        .method("KillSound", &KillConfirmedSound::KillSound)
        .method("ThreatNeutralizedSound", &KillConfirmedSound::ThreatNeutralizedSound)
        .method("EnemyDownSound", &KillConfirmedSound::EnemyDownSound);
}

void KillConfirmedSound::KillSound() { startRoutine(playLater(KillConfirmed)); }

void KillConfirmedSound::ThreatNeutralizedSound() { startRoutine(playLater(ThreatNeutralized)); }

void KillConfirmedSound::EnemyDownSound() { startRoutine(playLater(EnemyDown)); }

Routine KillConfirmedSound::playLater(Ref<AudioSource> line) {
    co_await seconds(kDelay);
    // The reference is resolved after the wait, not before it, because the source may have been
    // destroyed in the meantime. A missing source or clip only leaves a debug message.
    AudioSource* source = line.get();
    if (!source || !source->clip) {
        Log::debug("KillConfirmedSound: a voice line has no source or clip");
        co_return;
    }
    // A one-shot, so that two confirmations close together are both heard.
    source->playOneShot(source->clip);
}

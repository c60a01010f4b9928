#pragma once
// The radio voice that confirms a decisive shot. Each call plays its line 0.9 s of game time
// later, so that the voice follows the shot instead of covering it (and stretches with slow
// motion). Calls do not cancel each other. The gameplay scene calls these from its events.
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class KillConfirmedSound : public platform::Behaviour {
public:
    static constexpr float kDelay = 0.9f;

    platform::Ref<platform::AudioSource> KillConfirmed;
    platform::Ref<platform::AudioSource> ThreatNeutralized;
    platform::Ref<platform::AudioSource> EnemyDown;

    void KillSound();
    void ThreatNeutralizedSound();
    void EnemyDownSound();

    static void describe(platform::TypeBuilder<KillConfirmedSound>& t);

private:
    platform::Routine playLater(platform::Ref<platform::AudioSource> line);
};

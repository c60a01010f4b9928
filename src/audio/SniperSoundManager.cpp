/*
 * Plays music and effects through four audio sources that awake creates as children of its object:
 * one for music and three shared by the effects. The first instance survives scene changes and
 * later copies remove themselves. Plain effects go through putOn, which sets a channel's clip and
 * starts it; the counter effects go through counterSound, which waits, then loops the clip for a
 * fixed time. A channel holds one clip at a time, so a new effect takes the place of the one
 * before it.
 */
#include "audio/SniperSoundManager.hpp"

#include "audio/GameSounds.hpp"
#include "economy/Constants.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

namespace Sniper {

namespace {
using ClipPtr = std::shared_ptr<AudioClip>;

// A clip the scene has set is kept. The caller fetches the made clip either way, which is a mere
// cache lookup once the sounds are registered.
void defaultClip(ClipPtr& slot, ClipPtr made) {
    if (!slot) slot = std::move(made);
}
}  // namespace

// The methods registered by name take no argument or a single bool; those that need a clip or a
// duration are left out and called from code.
void SoundManager::describe(TypeBuilder<SoundManager>& t) {
    t.LS_FIELD(MM)
        .LS_FIELD(GP)
        .LS_FIELD(buttonClick)
        .LS_FIELD(enemyDeath)
        .LS_FIELD(levelFail)
        .LS_FIELD(levelComplete)
        .LS_FIELD(beep)
        .LS_FIELD(typing)
        .LS_FIELD(whooshSoundClip)
        .LS_FIELD(coinAddSoundClip)
        .LS_FIELD(cashAddSoundClip)
        .LS_FIELD(powerAddSoundClip)
        .LS_FIELD(weaponUnlockSoundClip)
        .LS_FIELD(chapterUnlockSoundClip)
        .LS_FIELD(chapterUnlockedClip)
        .LS_FIELD(weaponEquipSoundClip)
        .LS_FIELD(DialogueSoundClip)
        .LS_FIELD(droneDestruction)
        .method("buttonClickSound", &SoundManager::buttonClickSound)
        .method("GPStopMusic", &SoundManager::GPStopMusic)
        .method("gp_Sound_Resume", &SoundManager::gp_Sound_Resume)
        .method("PlayFX_Death", &SoundManager::PlayFX_Death)
        .method("Stop_levelFail_Or_CompleteSound", &SoundManager::Stop_levelFail_Or_CompleteSound)
        .method("WeaponUnlockSound", &SoundManager::WeaponUnlockSound)
        .method("WeaponEquipSound", &SoundManager::WeaponEquipSound)
        .method("ChapterUnlockSound", &SoundManager::ChapterUnlockSound)
        .method("NewChapterUnlockSound", &SoundManager::NewChapterUnlockSound)
        .method("beepSound", &SoundManager::beepSound)
        .method("TypingSound", &SoundManager::TypingSound)
        .method("DroneDestruction", &SoundManager::DroneDestruction)
        .method("WhooshSound", &SoundManager::WhooshSound)
        .method("DialogueSound", &SoundManager::DialogueSound);
}

void SoundManager::awake() {
    // This check comes before anything is created, so a duplicate never gets channels: its sound
    // methods find empty references and return. duplicate_ stays set for onDestroy.
    if (instance && instance.get() != this) {
        // The menu scene was loaded again: the first manager keeps playing, this copy goes.
        duplicate_ = true;
        Log::debug("Sniper.SoundManager: one already exists; the new copy removes itself");
        Engine::current().destroy(gameObject());
        return;
    }
    instance = Ref<SoundManager>(this);
    SceneManager::dontDestroyOnLoad(gameObject());

    // Clips the scene leaves unset get the game's own sounds.
    defaultClip(MM, GameSounds::clip(Music::MainMenu));
    defaultClip(GP, GameSounds::clip(Music::GamePlay));
    defaultClip(buttonClick, GameSounds::clip(FX::ButtonClick));
    defaultClip(levelFail, GameSounds::clip(FX::LevelFail));
    defaultClip(levelComplete, GameSounds::clip(FX::LevelComplete));
    defaultClip(enemyDeath, GameSounds::menuClip("enemyDeath"));
    defaultClip(beep, GameSounds::menuClip("beep"));
    defaultClip(typing, GameSounds::menuClip("typing"));
    defaultClip(whooshSoundClip, GameSounds::menuClip("whoosh"));
    defaultClip(coinAddSoundClip, GameSounds::menuClip("coin"));
    defaultClip(cashAddSoundClip, GameSounds::menuClip("cash"));
    defaultClip(powerAddSoundClip, GameSounds::menuClip("power"));
    defaultClip(weaponUnlockSoundClip, GameSounds::menuClip("unlock"));
    defaultClip(chapterUnlockSoundClip, GameSounds::menuClip("chapter"));
    defaultClip(chapterUnlockedClip, GameSounds::menuClip("chapter"));
    defaultClip(weaponEquipSoundClip, GameSounds::menuClip("equip"));
    defaultClip(DialogueSoundClip, GameSounds::clip(FX::DialogBox));
    defaultClip(droneDestruction, GameSounds::menuClip("drone"));

    // The channels are created only after the clips are filled in, since the music channel takes
    // MM and starts at once.
    Engine& engine = *gameObject().engine();
    const char* names[4] = {"Music", "SoundOne", "SoundTwo", "SoundThree"};
    Ref<AudioSource>* slots[4] = {&MusicAudioSource, &SoundAudioSourceOne, &SoundAudioSourceTwo,
                                  &SoundAudioSourceThree};
    // Names and slots run in parallel, so their order must match. Index 0 is the music channel and
    // goes to the Music group; the other three go to the Sound group.
    for (int i = 0; i < 4; ++i) {
        GameObject& child = engine.createObject(names[i], &transform());
        auto& source = child.addComponent<AudioSource>();
        source.playOnAwake = false;
        // The menus play on through the listener pause of a paused mission.
        source.ignoreListenerPause = true;
        source.outputGroup = i == 0 ? "Music" : "Sound";
        *slots[i] = Ref<AudioSource>(&source);
    }
    MusicAudioSource->clip = MM;
    MusicAudioSource->playOnAwake = true;
    MusicAudioSource->loop = true;
    MusicAudioSource->play();

    // A stored status of 0 means muted. The music has been started even then, because
    // set_AudioListinerMusic changes only mute and volume and would not start it when the player
    // turns music back on.
    set_AudioListinerVolume(1.0f, Constants::GetSoundStatus() == 0);
    set_AudioListinerMusic(kStartMusicVolume, Constants::GetMusicStatus() == 0);
}

void SoundManager::onDestroy() {
    // Only the registered instance clears the pointer. A duplicate going away must leave it alone,
    // or the surviving manager could no longer be reached through it.
    if (!duplicate_ && instance.get() == this) instance = nullptr;
}

void SoundManager::set_AudioListinerMusic(float volume, bool isMute) {
    if (!MusicAudioSource) return;
    MusicAudioSource->mute = isMute;
    MusicAudioSource->volume = volume;
}

void SoundManager::set_AudioListinerVolume(float volume, bool isMute) {
    for (auto* s : {&SoundAudioSourceOne, &SoundAudioSourceTwo, &SoundAudioSourceThree}) {
        if (!*s) continue;
        (*s)->mute = isMute;
        (*s)->volume = volume;
    }
}

// Only the clip is exchanged; the loop flag set in awake stays on the channel, so the new track
// takes it over.
void SoundManager::playMusic_Sound(std::shared_ptr<AudioClip> clip) {
    if (!MusicAudioSource) return;
    MusicAudioSource->clip = std::move(clip);
    MusicAudioSource->play();
}

void SoundManager::GPStopMusic() {
    if (MusicAudioSource) MusicAudioSource->stop();
}

// GPStopMusic leaves the clip on the channel, so play has the same track to start again.
void SoundManager::gp_Sound_Resume() {
    if (MusicAudioSource) MusicAudioSource->play();
}

void SoundManager::buttonClickSound() { putOn(SoundAudioSourceOne, buttonClick, false, false); }

void SoundManager::PlayFX(std::shared_ptr<AudioClip> clip) { putOn(SoundAudioSourceThree, clip, false, false); }

void SoundManager::PlayFX_Passed(std::shared_ptr<AudioClip> clip) { putOn(SoundAudioSourceThree, clip, false, false); }

void SoundManager::PlayFX_Death() { putOn(SoundAudioSourceThree, enemyDeath, false, false); }

void SoundManager::levelFail_Or_CompleteSound(std::shared_ptr<AudioClip> clip) {
    putOn(SoundAudioSourceTwo, clip, false, false);
}

void SoundManager::Stop_levelFail_Or_CompleteSound() {
    if (SoundAudioSourceTwo) SoundAudioSourceTwo->stop();
}

void SoundManager::WeaponUnlockSound(bool isMute) { putOn(SoundAudioSourceTwo, weaponUnlockSoundClip, false, isMute); }
void SoundManager::WeaponEquipSound(bool isMute) { putOn(SoundAudioSourceOne, weaponEquipSoundClip, true, isMute); }
void SoundManager::ChapterUnlockSound(bool isMute) {
    putOn(SoundAudioSourceOne, chapterUnlockSoundClip, false, isMute);
}
void SoundManager::NewChapterUnlockSound(bool isMute) {
    putOn(SoundAudioSourceThree, chapterUnlockedClip, false, isMute);
}
void SoundManager::beepSound(bool isMute) { putOn(SoundAudioSourceOne, beep, false, isMute); }
void SoundManager::TypingSound(bool isMute) { putOn(SoundAudioSourceOne, typing, false, isMute); }
void SoundManager::DroneDestruction(bool isMute) { putOn(SoundAudioSourceOne, droneDestruction, false, isMute); }
void SoundManager::WhooshSound(bool isMute) { putOn(SoundAudioSourceTwo, whooshSoundClip, false, isMute); }
void SoundManager::DialogueSound(bool isMute) { putOn(SoundAudioSourceThree, DialogueSoundClip, true, isMute); }

void SoundManager::PowerAddSound(float duration, bool isMute) {
    counterSound(SoundAudioSourceOne, powerAddSoundClip, duration, isMute);
}
void SoundManager::CoinAddSound(float duration, bool isMute) {
    counterSound(SoundAudioSourceOne, coinAddSoundClip, duration, isMute);
}
void SoundManager::CashAddSound(float duration, bool isMute) {
    counterSound(SoundAudioSourceThree, cashAddSoundClip, duration, isMute);
}
void SoundManager::NewCoinAddSound(float duration, bool isMute) {
    counterSound(SoundAudioSourceThree, coinAddSoundClip, duration, isMute);
}

// Puts a clip on a channel and starts it unless muted. A null clip clears the channel and starts
// nothing, but with onlyIfSet it leaves the present clip in place, and that one plays. When muted,
// the clip is still assigned and the channel is stopped, so whatever it was playing ends too.
void SoundManager::putOn(const Ref<AudioSource>& channel, const ClipPtr& clip, bool onlyIfSet, bool isMute) {
    AudioSource* s = channel.get();
    if (!s) return;
    if (clip || !onlyIfSet) s->clip = clip;
    if (isMute) {
        s->stop();
        return;
    }
    if (s->clip) s->play();
}

// The clip is assigned at once but starts only after duration, in delayedLoop. The channel is
// shared, so another effect may replace the clip during that wait, and play then starts whatever
// is there.
void SoundManager::counterSound(const Ref<AudioSource>& channel, const ClipPtr& clip, float duration, bool isMute) {
    AudioSource* s = channel.get();
    if (!s) return;
    s->clip = clip;
    if (isMute) {
        s->stop();
        return;
    }
    startRoutine(delayedLoop(channel, duration));
}

// Each effect channel has its own timer, so loops on different channels do not end each other. The
// result is a reference because delayedLoop replaces the handle in place. SoundAudioSourceOne
// takes slot 0, as does a channel that matches neither of the others.
RoutineHandle& SoundManager::loopTimerOf(const AudioSource* channel) {
    if (channel == SoundAudioSourceTwo.get()) return loopTimers_[1];
    if (channel == SoundAudioSourceThree.get()) return loopTimers_[2];
    return loopTimers_[0];
}

// Waits in real time, so slow motion or a stopped game clock does not hold the sound back. The
// channel is passed by value, because the routine outlives the call that started it.
Routine SoundManager::delayedLoop(Ref<AudioSource> channel, float duration) {
    referedsource = channel;
    co_await realSeconds(duration);
    // The channel this effect was started on, not whichever channel the last one used.
    AudioSource* s = channel.get();
    if (!s) co_return;
    RoutineHandle& timer = loopTimerOf(s);
    // The old timer has to go before the new one starts, or it would switch looping off too early.
    // If a second effect begins halfway through the first one's kLoopSeconds, the loop then ends
    // at 1.5 times kLoopSeconds and not at 1.
    stopRoutine(timer);
    timer = startRoutine(loopTimer(channel));
    s->play();
}

// Holds the loop flag on for kLoopSeconds. The channel is looked up again after the wait, since it
// may be gone by then.
Routine SoundManager::loopTimer(Ref<AudioSource> channel) {
    if (AudioSource* s = channel.get()) s->loop = true;
    co_await realSeconds(kLoopSeconds);
    // The clip finishes the repetition it is in, then stops.
    if (AudioSource* s = channel.get()) s->loop = false;
}

}  // namespace Sniper

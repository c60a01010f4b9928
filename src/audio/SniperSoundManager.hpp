#pragma once
// The menus' sound manager. Created in the first menu scene and kept across scene loads: one
// music channel and three effect channels on which the menus play their clips, muted by the
// stored sound and music switches.
//
//   if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
//   Sniper::SoundManager::instance->CoinAddSound(0.5f, false);   // loops the coin clip for 3 s
#include <memory>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace Sniper {

class SoundManager : public platform::Behaviour {
public:
    // The one instance; a second manager (the menu scene loaded again) removes itself.
    static inline platform::Ref<SoundManager> instance;

    // Seconds of real time a delayed looped effect keeps looping before it is let run out.
    static constexpr float kLoopSeconds = 3.0f;
    // Music volume applied when the manager is created.
    static constexpr float kStartMusicVolume = 0.35f;

    std::shared_ptr<platform::AudioClip> MM, GP;
    std::shared_ptr<platform::AudioClip> buttonClick, enemyDeath, levelFail, levelComplete, beep, typing,
        whooshSoundClip, coinAddSoundClip, cashAddSoundClip, powerAddSoundClip, weaponUnlockSoundClip,
        chapterUnlockSoundClip, chapterUnlockedClip, weaponEquipSoundClip, DialogueSoundClip, droneDestruction;

    // Built when the manager is created (children 0..3 of its object).
    platform::Ref<platform::AudioSource> MusicAudioSource;
    platform::Ref<platform::AudioSource> SoundAudioSourceOne, SoundAudioSourceTwo, SoundAudioSourceThree;
    // Channel of the last delayed looped effect.
    platform::Ref<platform::AudioSource> referedsource;

    static void describe(platform::TypeBuilder<SoundManager>& t);

    void set_AudioListinerMusic(float volume, bool isMute);
    void set_AudioListinerVolume(float volume, bool isMute);

    void playMusic_Sound(std::shared_ptr<platform::AudioClip> clip);
    void GPStopMusic();
    void gp_Sound_Resume();

    void buttonClickSound();
    void PlayFX(std::shared_ptr<platform::AudioClip> clip);
    void PlayFX_Passed(std::shared_ptr<platform::AudioClip> clip);
    void PlayFX_Death();
    void levelFail_Or_CompleteSound(std::shared_ptr<platform::AudioClip> clip);
    void Stop_levelFail_Or_CompleteSound();

    // Put the clip on the channel; stop the channel if isMute, else play it.
    void WeaponUnlockSound(bool isMute);
    void WeaponEquipSound(bool isMute);
    void ChapterUnlockSound(bool isMute);
    void NewChapterUnlockSound(bool isMute);
    void beepSound(bool isMute);
    void TypingSound(bool isMute);
    void DroneDestruction(bool isMute);
    void WhooshSound(bool isMute);
    void DialogueSound(bool isMute);

    // Counter sounds: stop if isMute, else after `duration` seconds of real time loop the clip
    // for kLoopSeconds and let the last repetition finish.
    void PowerAddSound(float duration, bool isMute);
    void CoinAddSound(float duration, bool isMute);
    void CashAddSound(float duration, bool isMute);
    void NewCoinAddSound(float duration, bool isMute);

    void awake() override;
    void onDestroy() override;

private:
    void putOn(const platform::Ref<platform::AudioSource>& channel, const std::shared_ptr<platform::AudioClip>& clip,
               bool onlyIfSet, bool isMute);
    void counterSound(const platform::Ref<platform::AudioSource>& channel,
                      const std::shared_ptr<platform::AudioClip>& clip, float duration, bool isMute);
    platform::Routine delayedLoop(platform::Ref<platform::AudioSource> channel, float duration);
    platform::Routine loopTimer(platform::Ref<platform::AudioSource> channel);
    // Each effect channel has its own loop timer: a counter sound on one channel never cuts
    // short, or leaves running for ever, the loop of another.
    platform::RoutineHandle& loopTimerOf(const platform::AudioSource* channel);
    platform::RoutineHandle loopTimers_[3];
    bool duplicate_ = false;
};

}  // namespace Sniper

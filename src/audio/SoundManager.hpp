#pragma once
// The gameplay scene's sound manager: one source per mission effect, the two music tracks, and
// the effect and music volumes the player sets on the settings sliders (stored, so they survive
// a restart).
//
//   SoundManager::PlayFX(FX::HeadShot);
//   SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
//   SoundManager::Instance->SoundVolume(0.6f);   // stored under "Sound" and saved at once
//
// Effect sources play through the mixer group "Sound" and music through "Music" (unless the
// scene routes them elsewhere), so the mixer's "SoundVolume" / "MusicVolume" switches in dB
// silence them as a whole.
#include <vector>

#include "audio/SoundTypes.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class SoundManager : public platform::Behaviour {
public:
    // The first enabled manager; null when none is live.
    static inline platform::Ref<SoundManager> Instance;

    platform::Ref<platform::AudioSource> mainMenu, gamePlay;
    platform::Ref<platform::AudioSource> buttonClick, levelFail, levelComplete, scratch, alert, headShot, bodyShot,
        glassBreak, dialogBox, fire, slowMo, stampSound, reloadingsound, dialoge1, dialoge2, dialoge3, Scroller_sound;
    std::vector<platform::Ref<platform::AudioSource>> humanHitSounds;
    std::vector<platform::Ref<platform::AudioSource>> LevelStartSounds;

    float soundVolume = 0.8f;  // 0..1; replaced by the stored value when enabled
    float musicVolume = 0.1f;  // 0..1; replaced by the stored value when enabled

    static void describe(platform::TypeBuilder<SoundManager>& t);

    // --- Static operations on Instance (nothing happens without one) ----------------------
    static void PlayFX(FX fx);
    static void StopFX(FX fx);  // only Scratch and Alert stop
    static void SetMusic(Music music, MusicState state);

    // --- Volumes ---------------------------------------------------------------------------
    float SoundVolume() const { return soundVolume; }
    // Keeps the value (clamped to 0..1), writes "Sound" and saves the stored settings.
    void SoundVolume(float value);
    float MusicVolume() const { return musicVolume; }
    // Writes "Music", saves, keeps the value and sets both music sources to it at once.
    void MusicVolume(float value);

    // The source an effect plays on (a random variant for HumanHit and levelsound); null when
    // the effect has none.
    platform::AudioSource* sourceFor(FX fx) const;

    // Instance methods behind the statics, for scene events and animation events.
    void playFX(FX fx);
    void stopFX(FX fx);
    void setMusic(Music music, MusicState state);

    void awake() override;
    void onEnable() override;
    void onDestroy() override;
};

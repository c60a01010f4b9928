/*
 * Plays the mission's effects and its two music tracks on audio sources wired in from the scene,
 * and keeps the two volumes in step with the stored settings. The static calls forward to
 * Instance, which a manager claims in onEnable if it is free and gives up in onDestroy. An effect
 * goes through sourceFor to find its source, then takes the current soundVolume just before it
 * plays. Music works the other way round: MusicVolume pushes a new value to both tracks at once.
 */
#include "audio/SoundManager.hpp"

#include <algorithm>
#include <cmath>

#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;
using SingleSceneTemplate::Constants;

namespace {
// Turns 1.7 into 1 and -0.2 into 0. NaN has to be caught first because std::clamp would hand it
// back unchanged; infinity takes the same branch and so gives 0, not 1.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Gathers the non-empty entries first, so an unassigned slot in the scene list is never drawn and
// the others share the chance evenly. Returns null when no entry is left.
AudioSource* pick(const std::vector<Ref<AudioSource>>& variants) {
    std::vector<AudioSource*> live;
    for (auto& r : variants)
        if (r) live.push_back(r.get());
    if (live.empty()) return nullptr;
    // The index relies on Random::range leaving out its upper bound: with three entries of which
    // one is empty, live holds two and the draw must be 0 or 1.
    return live[static_cast<size_t>(Random::range(0, static_cast<int>(live.size())))];
}

// Accepts an empty reference, so awake can pass sources the scene left unassigned.
void routeTo(const Ref<AudioSource>& s, const char* group) {
    if (s && s->outputGroup.empty()) s->outputGroup = group;
}
}  // namespace

// The names in quotes are bound to the instance methods, so a scene event acts on the manager it
// is wired to and not on Instance.
void SoundManager::describe(TypeBuilder<SoundManager>& t) {
    t.LS_FIELD(mainMenu)
        .LS_FIELD(gamePlay)
        .LS_FIELD(buttonClick)
        .LS_FIELD(levelFail)
        .LS_FIELD(levelComplete)
        .LS_FIELD(scratch)
        .LS_FIELD(alert)
        .LS_FIELD(headShot)
        .LS_FIELD(bodyShot)
        .LS_FIELD(glassBreak)
        .LS_FIELD(dialogBox)
        .LS_FIELD(fire)
        .LS_FIELD(slowMo)
        .LS_FIELD(stampSound)
        .LS_FIELD(reloadingsound)
        .LS_FIELD(dialoge1)
        .LS_FIELD(dialoge2)
        .LS_FIELD(dialoge3)
        .LS_FIELD(Scroller_sound)
        .LS_FIELD(humanHitSounds)
        .LS_FIELD(LevelStartSounds)
        .LS_FIELD(soundVolume)
        .LS_FIELD(musicVolume)
        .method("PlayFX", &SoundManager::playFX)
        .method("StopFX", &SoundManager::stopFX)
        .methodRaw("SetSoundVolume",
                   [](SoundManager& m, const Arg& a) {
                       // The argument may hold a whole number, which sits in a.i rather than a.f;
                       // an integer 1 is turned into 1.0 before it reaches the setter.
                       m.SoundVolume(a.kind == Arg::Kind::Int ? static_cast<float>(a.i) : a.f);
                   })
        .methodRaw("SetMusicVolume", [](SoundManager& m, const Arg& a) {
            m.MusicVolume(a.kind == Arg::Kind::Int ? static_cast<float>(a.i) : a.f);
        });
}

void SoundManager::awake() {
    for (auto* s :
         {&buttonClick, &levelFail, &levelComplete, &scratch, &alert, &headShot, &bodyShot, &glassBreak, &dialogBox,
          &fire, &slowMo, &stampSound, &reloadingsound, &dialoge1, &dialoge2, &dialoge3, &Scroller_sound})
        routeTo(*s, "Sound");
    for (auto& s : humanHitSounds) routeTo(s, "Sound");
    for (auto& s : LevelStartSounds) routeTo(s, "Sound");
    routeTo(mainMenu, "Music");
    routeTo(gamePlay, "Music");
}

// Loading goes through the setters, so a stored value out of range is clamped and written back,
// and a default is stored when there was no value yet. This happens on each enable, also for a
// manager that did not become Instance.
void SoundManager::onEnable() {
    if (!Instance) Instance = Ref<SoundManager>(this);
    SoundVolume(StoredSettings::getFloat(Constants::sound, Constants::kDefaultSoundVolume));
    MusicVolume(StoredSettings::getFloat(Constants::music, Constants::kDefaultMusicVolume));
}

// The check keeps a second manager from clearing the reference to the one still in use.
void SoundManager::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

// Sources already playing keep their old volume; the new one reaches an effect the next time
// playFX starts it.
void SoundManager::SoundVolume(float value) {
    soundVolume = clampVolume(value);
    StoredSettings::setFloat(Constants::sound, soundVolume);
    StoredSettings::save();
}

void SoundManager::MusicVolume(float value) {
    const float v = clampVolume(value);
    StoredSettings::setFloat(Constants::music, v);
    StoredSettings::save();
    musicVolume = v;
    if (mainMenu) mainMenu->volume = v;
    if (gamePlay) gamePlay->volume = v;
}

// A new FX value needs a case here, or it falls through to the null at the end and playFX stays
// silent for it.
AudioSource* SoundManager::sourceFor(FX fx) const {
    switch (fx) {
        case FX::ButtonClick:
            return buttonClick.get();
        case FX::LevelFail:
            return levelFail.get();
        case FX::LevelComplete:
            return levelComplete.get();
        case FX::Scratch:
            return scratch.get();
        case FX::Alert:
            return alert.get();
        case FX::HeadShot:
            return headShot.get();
        case FX::BodyShot:
            return bodyShot.get();
        case FX::GlassBreak:
            return glassBreak.get();
        case FX::DialogBox:
            return dialogBox.get();
        case FX::Fire:
            return fire.get();
        case FX::SlowMo:
            return slowMo.get();
        case FX::Stamp:
            return stampSound.get();
        case FX::HumanHit:
            // Each call draws again, so two calls may return different sources; a caller must hold
            // on to the pointer to act on the same variant twice.
            return pick(humanHitSounds);
        case FX::levelsound:
            return pick(LevelStartSounds);
        case FX::Reloading:
            return reloadingsound.get();
        case FX::dialoge1:
            return dialoge1.get();
        case FX::dialoge2:
            return dialoge2.get();
        case FX::dialoge3:
            return dialoge3.get();
        case FX::Scroller_sound:
            return Scroller_sound.get();
    }
    return nullptr;
}

void SoundManager::playFX(FX fx) {
    AudioSource* s = sourceFor(fx);
    if (!s) return;
    s->volume = soundVolume;
    s->play();
}

// Scratch and Alert each have one fixed source, so sourceFor gives back the very source that
// playFX started.
void SoundManager::stopFX(FX fx) {
    if (fx != FX::Scratch && fx != FX::Alert) return;
    if (AudioSource* s = sourceFor(fx)) s->stop();
}

// The two tracks are independent: Play on one does not stop the other, so a change of track takes
// a Stop as well. The volume is set again on each call, whatever the state asked for.
void SoundManager::setMusic(Music music, MusicState state) {
    AudioSource* s = music == Music::GamePlay ? gamePlay.get() : (music == Music::MainMenu ? mainMenu.get() : nullptr);
    if (!s) return;
    s->volume = musicVolume;
    switch (state) {
        case MusicState::Play:
            s->play();
            break;
        case MusicState::Pause:
            s->pause();
            break;
        case MusicState::UnPause:
            s->unPause();
            break;
        case MusicState::Stop:
            s->stop();
            break;
    }
}

void SoundManager::PlayFX(FX fx) {
    if (auto* m = Instance.get()) m->playFX(fx);
}

void SoundManager::StopFX(FX fx) {
    if (auto* m = Instance.get()) m->stopFX(fx);
}

void SoundManager::SetMusic(Music music, MusicState state) {
    if (auto* m = Instance.get()) m->setMusic(music, state);
}

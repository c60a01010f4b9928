/*
 * Keeps three settings, graphics quality, music and sound, in step between the panel, the stored
 * values and the running game. Opening the panel redraws everything from storage; each later click
 * stores the new value first and then applies it. A changed quality goes through a routine that
 * shows a notice while the device switches, and the once flag tells the redraw on opening from a
 * real choice.
 */
#include "frontend/Options.hpp"

#include <algorithm>

#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Device.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

using namespace platform;
using Sniper::Constants;

void Options::describe(TypeBuilder<Options>& t) {
    t.LS_FIELD(graphicsQualityLow)
        .LS_FIELD(graphicsQualityMedium)
        .LS_FIELD(graphicsQualityHigh)
        .LS_FIELD(applyingChangesObject)
        .LS_FIELD(applyingChangesText)
        .LS_FIELD(musicToggle)
        .LS_FIELD(soundToggle)
        .LS_FIELD(lowQualityOnSprite)
        .LS_FIELD(lowQualityOffSprite)
        .LS_FIELD(mediumQualityOnSprite)
        .LS_FIELD(mediumQualityOffSprite)
        .LS_FIELD(highQualityOnSprite)
        .LS_FIELD(highQualityOffSprite)
        .method("CheckGameQuality", &Options::CheckGameQuality)
        .method("Music", &Options::Music)
        .method("Sound", &Options::Sound);
}

int Options::storedQuality() { return std::clamp(Constants::GetQualtyIndex(), 0, 2); }

std::string Options::applyingText(float secondsElapsed) {
    // Whole seconds modulo 3, plus one: 2.7 s gives 2 % 3 + 1 = 3 dots and 3.0 s starts again at
    // 1. Negative time counts as 0, so the dot count is never below 1.
    const int dots = static_cast<int>(std::max(0.0f, secondsElapsed)) % 3 + 1;
    return "APPLYING CHANGES " + std::string(static_cast<size_t>(dots), '.');
}

void Options::onEnable() {
    // Must be cleared before the call below, which then draws the buttons without starting the
    // notice or setting the device's quality.
    once = false;
    CheckGameQuality(storedQuality());
    drawToggles();
    Analytics::designEvent("Settings_Click");
}

void Options::drawToggles() {
    // Set without notifying, so drawing the stored state does not run the toggle's listeners and
    // flip the setting.
    if (Toggle* t = musicToggle.get()) t->setIsOnWithoutNotify(Constants::GetMusicStatus() == 1);
    if (Toggle* t = soundToggle.get()) t->setIsOnWithoutNotify(Constants::GetSoundStatus() == 1);
}

void Options::CheckGameQuality(int index) {
    index = std::clamp(index, 0, 2);
    struct Look {
        Image* image;
        const std::string& on;
        const std::string& off;
    };
    // The order is the quality index: 0 low, 1 medium, 2 high. The clamp above keeps index within
    // these three rows.
    const Look looks[] = {{graphicsQualityLow.get(), lowQualityOnSprite, lowQualityOffSprite},
                          {graphicsQualityMedium.get(), mediumQualityOnSprite, mediumQualityOffSprite},
                          {graphicsQualityHigh.get(), highQualityOnSprite, highQualityOffSprite}};
    for (int i = 0; i < 3; ++i)
        if (Image* img = looks[i].image) {
            img->sprite = i == index ? looks[i].on : looks[i].off;
            img->color = i == index ? Color(0.85f, 0.55f, 0.17f, 1.0f) : Color(0.25f, 0.27f, 0.31f, 1.0f);
        }
    // Compared before the next line overwrites the stored value, or no choice would ever count as
    // a change.
    const bool changed = Constants::GetQualtyIndex() != index;
    Constants::SetQualityIndex(index);
    StoredSettings::save();
    // Choosing the level already stored applies it at once, without the notice.
    if (once && changed)
        startRoutine(applying(index));
    else if (once)
        Device::setQualityLevel(index);
    once = true;
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
}

// Waits half a second so the notice can be drawn before the quality switch, then animates the dots
// for kApplySeconds, about 5.5 s in all. Real and unscaled time keep it running even at time scale
// 0.
Routine Options::applying(int index) {
    if (GameObject* o = applyingChangesObject.get()) o->setActive(true);
    co_await realSeconds(0.5f);
    Device::setQualityLevel(index);
    const float from = Time::unscaledTime();
    while (Time::unscaledTime() - from < kApplySeconds) {
        if (Text* t = applyingChangesText.get()) t->setText(applyingText(Time::unscaledTime() - from));
        co_await nextFrame();
    }
    if (GameObject* o = applyingChangesObject.get()) o->setActive(false);
}

void Options::Music() {
    auto* sm = Sniper::SoundManager::instance.get();
    if (sm) sm->buttonClickSound();
    // Any stored value other than 1 counts as off, so the first click on such a value turns music
    // on.
    const bool on = Constants::GetMusicStatus() != 1;
    if (Toggle* t = musicToggle.get()) t->setIsOnWithoutNotify(on);
    Analytics::designEvent(on ? "Music_On" : "Music_Off");
    Constants::SetMusicStatus(on ? 1 : 0);
    StoredSettings::setInt("MUSIC", on ? 1 : 0);  // the switch the gameplay scene reads
    StoredSettings::save();
    if (sm) sm->set_AudioListinerMusic(1.0f, !on);
}

void Options::Sound() {
    auto* sm = Sniper::SoundManager::instance.get();
    const bool on = Constants::GetSoundStatus() != 1;
    if (Toggle* t = soundToggle.get()) t->setIsOnWithoutNotify(on);
    Analytics::designEvent(on ? "Sound_On" : "Sound_Off");
    Constants::SetSoundStatus(on ? 1 : 0);
    StoredSettings::setInt("SOUND", on ? 1 : 0);  // the switch the gameplay scene reads
    StoredSettings::save();
    if (sm) {
        // The volume is set before the click sound, so the click is played under the new setting.
        sm->set_AudioListinerVolume(1.0f, !on);
        sm->buttonClickSound();
    }
}

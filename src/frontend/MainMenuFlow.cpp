/*
 * Shows one of five menu panels at a time behind a short fade. GoToScreen() plays the click and
 * starts goTo(), which covers the screen, switches the panels while they are hidden and uncovers
 * them again. The panel index is the position in panels(), and goTo() and currentScreen() both
 * rely on that order.
 */
#include "frontend/MainMenuFlow.hpp"

#include "audio/SniperSoundManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Toggle.hpp"

using namespace platform;

void MainMenuFlow::describe(TypeBuilder<MainMenuFlow>& t) {
    t.LS_FIELD(FadeInOut)
        .LS_FIELD(MainMenuScreen)
        .LS_FIELD(WeaponSelectionScreen_)
        .LS_FIELD(ChapterSelectionScreen_)
        .LS_FIELD(LevelSelectionScreen_)
        .LS_FIELD(LoadingScreen)
        .LS_FIELD(LoadingScreenDummy)
        .LS_FIELD(soundToggle)
        .LS_FIELD(musicToggle)
        .method("GoToScreen", &MainMenuFlow::GoToScreen);
}

// A missing "firstrun" reads as 0, so the event is sent once and the stored 1 stops it afterwards.
// Sound and music count as on until a 0 is stored.
void MainMenuFlow::start() {
    if (StoredSettings::getInt("firstrun", 0) == 0) {
        Analytics::designEvent("First_Run");
        StoredSettings::setInt("firstrun", 1);
    }
    if (Toggle* t = soundToggle.get()) t->setIsOn(StoredSettings::getInt("SOUND", 1) != 0);
    if (Toggle* t = musicToggle.get()) t->setIsOn(StoredSettings::getInt("MUSIC", 1) != 0);
}

// The order must match MenuScreen, because callers cast its values to indices into this array;
// unset panels stay as null entries.
std::array<GameObject*, 5> MainMenuFlow::panels() const {
    return {MainMenuScreen.get(), WeaponSelectionScreen_.get(), ChapterSelectionScreen_.get(),
            LevelSelectionScreen_.get(), LoadingScreen.get()};
}

int MainMenuFlow::currentScreen() const {
    const auto p = panels();
    for (int i = 0; i < 5; ++i)
        if (p[static_cast<size_t>(i)] && p[static_cast<size_t>(i)]->activeSelf()) return i;
    return -1;
}

void MainMenuFlow::GoToScreen(int screen) {
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->buttonClickSound();
    startRoutine(goTo(screen));
}

Routine MainMenuFlow::goTo(int screen) {
    if (Image* fade = FadeInOut.get()) {
        fade->gameObject().setActive(true);
        fade->raycastTarget = true;  // no taps go through while the panels change
        // Stops a fade still running on the cover, so that it does not pull the alpha against the
        // new one.
        Tweens::kill(*fade);
        Tweens::fade(*fade, 1.0f, kFadeSeconds).setUpdate(true);
        co_await realSeconds(kFadeSeconds);
    }
    const auto p = panels();
    // An index outside 0..4 leaves the panels as they are, though the cover still fades in and
    // out.
    if (screen >= 0 && screen < 5) {
        for (GameObject* g : p)
            if (g) g->setActive(false);
        if (GameObject* g = p[static_cast<size_t>(screen)]) g->setActive(true);
        if (screen == 1) Analytics::designEvent("User_Entered_WeaponSelection");
        if (screen == 2) Analytics::designEvent("User_Entered_ChapterSelection");
    }
    if (Image* fade = FadeInOut.get()) {
        Tweens::fade(*fade, 0.0f, kFadeSeconds).setUpdate(true);
        co_await realSeconds(kFadeSeconds);
        fade->gameObject().setActive(false);
    }
}

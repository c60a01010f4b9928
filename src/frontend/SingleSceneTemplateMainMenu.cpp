/*
 * Turns the menu's buttons and the back key into one static event carrying an index, and leaves
 * the response to its subscribers. It also counts visits in the stored settings.
 */
#include "frontend/SingleSceneTemplateMainMenu.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Input.hpp"

using namespace platform;

namespace SingleSceneTemplate {

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
    t.LS_FIELD(aboutUs)
        .LS_FIELD(rateUs)
        .LS_FIELD(UnlockAllPopup)
        .LS_FIELD(unlockAllButton)
        .method("buttonClick", &MainMenu::buttonClick)
        .method("checkUnlockAllPopup", &MainMenu::checkUnlockAllPopup);
}

// Counting stops once RateUs is nonzero. The default of 1 makes the first visit store 2.
void MainMenu::onEnable() {
    // Visits are still counted, but the rate prompt belongs to a completed level, not to a visit.
    if (StoredSettings::getInt("RateUs", 0) == 0)
        StoredSettings::setInt("RateCount", StoredSettings::getInt("RateCount", 1) + 1);
}

void MainMenu::update() {
    if (!Input::backPressed()) return;
    const bool panelUp = (aboutUs && aboutUs->activeSelf()) || (rateUs && rateUs->activeSelf());
    // Unscaled time keeps the one-second gap real at any time scale; lastBack_ starts at -10, so a
    // press right at launch still counts.
    if (panelUp || Time::unscaledTime() - lastBack_ < 1.0f) return;
    lastBack_ = Time::unscaledTime();
    buttonClick(kBackButton);
}

void MainMenu::buttonClick(int index) {
    if (onMMbuttonclick.hasSubscribers()) onMMbuttonclick.raise(index);
}

void MainMenu::checkUnlockAllPopup() {
    if (UnlockAllPopup) UnlockAllPopup->setActive(true);
}

void MainMenuLive::describe(TypeBuilder<MainMenuLive>& t) { t.method("buttonClick", &MainMenuLive::buttonClick); }

// Raises this class's own event, so subscribers to MainMenu::onMMbuttonclick do not receive it.
void MainMenuLive::buttonClick(int index) {
    if (onMMbuttonclick.hasSubscribers()) onMMbuttonclick.raise(index);
}

}  // namespace SingleSceneTemplate

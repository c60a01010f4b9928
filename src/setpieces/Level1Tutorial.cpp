/*
 * Runs a chain of steps, each started by the one before. Enabling it checks a stored flag, shows
 * the zoom panel and locks the fire button; the first slider change starts a timed routine that
 * shows the aim panel, then the fire panel, and unlocks the button. Pressing fire closes the
 * tutorial. The lock is static, so fireLocked can be asked without an instance.
 */
#include "setpieces/Level1Tutorial.hpp"

#include "mission/GamePlayUIManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "weapon/SliderController.hpp"

using namespace platform;

namespace {

void show(const Ref<GameObject>& r, bool on) {
    if (GameObject* g = r.get()) g->setActive(on);
}

// The HUD's fire button carries this tag (and this name).
constexpr const char* kFireButton = "FireButton";

}  // namespace

void Level1Tutorial::describe(TypeBuilder<Level1Tutorial>& t) {
    t.LS_FIELD(tutorialCanvas)
        .LS_FIELD(levelStartPanel)
        .LS_FIELD(ZoomPanel)
        .LS_FIELD(AdjustAimPanel)
        .LS_FIELD(FireButtonPanel);
}

bool Level1Tutorial::fireLocked() { return static_cast<bool>(locker_); }

void Level1Tutorial::onEnable() {
    if (StoredSettings::getInt(kShownKey, 0) != 0) return;
    show(tutorialCanvas, true);
    levelStart();
    // Stored as soon as the tutorial starts, so one that is left half-way is not shown again.
    StoredSettings::setInt(kShownKey, 1);
}

void Level1Tutorial::onDisable() {
    sliderSub_.reset();
    buttonSub_.reset();
    // A tutorial that goes away mid-way must not leave the player unable to fire.
    if (locker_.get() == this) setFireButton(true);
}

void Level1Tutorial::onDestroy() {
    // Only the holder clears the lock; destroying another instance leaves it in place.
    if (locker_.get() == this) locker_ = nullptr;
}

void Level1Tutorial::levelStart() {
    show(levelStartPanel, false);
    show(ZoomPanel, true);
    sliderSub_ = TaviCustomeSlider::SliderController::onSliderValueChange.subscribe(
        [this](float v) { SliderController_onSliderValueChange(v); });
    setFireButton(false);
}

void Level1Tutorial::setFireButton(bool on) {
    // Set before the HUD is looked up, so fireLocked is right even when there is no HUD or button.
    locker_ = on ? nullptr : this;
    GamePlayUIManager* hud = GamePlayUIManager::instance.get();
    GameObject* fire = hud ? hud->fireButton.get() : nullptr;
    if (!fire) return;
    if (auto* b = fire->getComponent<Button>()) b->interactable = on;
}

void Level1Tutorial::SliderController_onSliderValueChange(float) {
    // Dropped first so that further slider changes cannot start a second toFireStep.
    sliderSub_.reset();
    if (GameObject* z = ZoomPanel.get())
        if (auto* img = z->getComponent<Image>()) img->setEnabled(false);
    startRoutine(toFireStep());
}

Routine Level1Tutorial::toFireStep() {
    // The fire step comes 1 + 4 = 5 seconds after the first slider change.
    co_await seconds(kZoomPanelSeconds);
    show(ZoomPanel, false);
    show(AdjustAimPanel, true);
    co_await seconds(kAimPanelSeconds);
    show(AdjustAimPanel, false);
    show(FireButtonPanel, true);
    buttonSub_ =
        GamePlayUIManager::OnButtonDown.subscribe([this](GameObject* b) { GamePlayUIManager_OnButtonDown(b); });
    setFireButton(true);
}

void Level1Tutorial::GamePlayUIManager_OnButtonDown(GameObject* button) {
    // Other buttons are ignored and the subscription stays until the fire button is pressed.
    if (!button || button->name() != kFireButton) return;
    show(FireButtonPanel, false);
    show(tutorialCanvas, false);
    buttonSub_.reset();
}

/*
 * Drives the gameplay HUD: it writes values into the readouts, passes button presses on as static
 * events and plays the scope's kick. Presses are only forwarded, so what a button does is decided
 * by the subscribers. Other code finds the current HUD through the static instance, which is set
 * in awake and cleared in onDestroy. Scene links are checked before use, so a HUD lacking some
 * element skips that part.
 */
#include "mission/GamePlayUIManager.hpp"

#include "mission/SessionManager.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

// Registers the linked fields and the methods that can be reached by name. UpdateText and
// updateRemainingBullets are not registered, so they are reachable only from C++.
void GamePlayUIManager::describe(TypeBuilder<GamePlayUIManager>& t) {
    t.LS_FIELD(clipText)
        .LS_FIELD(killCountText)
        .LS_FIELD(zoomFactorText)
        .LS_FIELD(healthBar)
        .LS_FIELD(healthBarFiller)
        .LS_FIELD(Scope)
        .LS_FIELD(touchController)
        .LS_FIELD(fireButton)
        .LS_FIELD(sliderController)
        .LS_FIELD(bloodImage)
        .LS_FIELD(mirrorImage)
        .LS_FIELD(HudNavigation_ElementContainer)
        .method("ButtonDown", &GamePlayUIManager::ButtonDown)
        .method("ButtonUp", &GamePlayUIManager::ButtonUp)
        .method("pauseButtonAction", &GamePlayUIManager::pauseButtonAction)
        .method("UpdateHealthFiller", &GamePlayUIManager::UpdateHealthFiller)
        .method("HudNavigation_ElementContainerEnabler", &GamePlayUIManager::HudNavigation_ElementContainerEnabler)
        .method("FireScopeShashka", &GamePlayUIManager::FireScopeShashka);
}

void GamePlayUIManager::awake() {
    // The newest HUD takes over the instance, even if an older one still exists.
    instance = this;
    // The health bar shows its fraction as a fill (scene files cannot name an image's type).
    if (auto* f = healthBarFiller.get()) f->type = ImageType::Filled;
}

void GamePlayUIManager::onDestroy() {
    // Cleared only by its current owner; otherwise an old HUD destroyed after a new one woke would
    // wipe out the new one's entry.
    if (instance.get() == this) instance = nullptr;
}

void GamePlayUIManager::start() {
    if (auto* bar = healthBar.get()) bar->setActive(true);
}

void GamePlayUIManager::ButtonDown(GameObject* button) {
    if (OnButtonDown.hasSubscribers()) OnButtonDown.raise(button);
}

void GamePlayUIManager::ButtonUp(GameObject* button) {
    if (OnButtonUp.hasSubscribers()) OnButtonUp.raise(button);
}

void GamePlayUIManager::pauseButtonAction() {
    if (OnPauseBtnEvent.hasSubscribers()) OnPauseBtnEvent.raise();
}

void GamePlayUIManager::UpdateText(const std::string& key, const std::string& value) {
    if (key == "Ammo") {
        if (auto* t = clipText.get()) t->text = value;
    } else if (key == "Kills") {
        if (auto* t = killCountText.get()) t->text = value;
    } else if (key == "ZoomFactor") {
        // A value of "8" is shown as "8X"; the caller passes the number alone.
        if (auto* t = zoomFactorText.get()) t->text = value + "X";
    } else {
        Log::debug("HUD: no readout called '" + key + "'");
    }
}

// Shows what is left before the clip size, so 3 bullets in a clip of 5 read "3/5". It writes the
// same text as the "Ammo" key, and the later call wins.
void GamePlayUIManager::updateRemainingBullets(int clipSize, int remainingBullets) {
    if (auto* t = clipText.get()) t->text = std::to_string(remainingBullets) + "/" + std::to_string(clipSize);
}

void GamePlayUIManager::UpdateHealthFiller(float value) {
    if (auto* f = healthBarFiller.get()) {
        // Set here as well as in awake, so the fill works even if a health value arrives first.
        f->type = ImageType::Filled;
        f->fillAmount = value;
    }
}

void GamePlayUIManager::HudNavigation_ElementContainerEnabler() {
    // The first level's opening cut-scene keeps the markers hidden.
    if (SessionManager::currentLevelNumber == 0) return;
    if (auto* c = HudNavigation_ElementContainer.get()) c->setActive(true);
}

// Kicks the scope: it grows to 1.1 times its size and tilts 15 degrees in 0.1 s, then returns to
// normal size and angle in another 0.1 s. A hidden scope gets neither movement nor sound.
void GamePlayUIManager::FireScopeShashka() {
    RectTransform* scope = Scope.get();
    if (!scope || !scope->gameObject().activeInHierarchy()) return;
    Transform& tr = scope->transform();
    // The callbacks hold a reference instead of the raw transform and test it each time, because
    // the scope can be destroyed while a tween is running.
    Ref<Transform> target(&tr);
    Tweens::scale(tr, 1.1f, 0.1f)
        .onStart([target] {
            if (auto* t = target.get()) Tweens::localRotate(*t, Vec3(0, 0, 15), 0.1f);
        })
        .onComplete([target] {
            Transform* t = target.get();
            if (!t) return;
            // The way back starts only when the growth has finished; started together, the two
            // scale tweens would pull against each other.
            Tweens::scale(*t, 1.0f, 0.1f).onStart([target] {
                if (auto* t2 = target.get()) Tweens::localRotate(*t2, Vec3(0, 0, 0), 0.1f);
            });
        });
    // Plays alongside the first tween, without waiting for the movement to end.
    if (auto* src = scope->getComponent<AudioSource>()) src->play();
}

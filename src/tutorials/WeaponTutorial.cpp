/*
 * Steps through a list of weapon-screen taps, showing one pointer at a time. Enabling the
 * component publishes it as the shared instance and, after a short wait, calls AssignTask, which
 * takes the next entry and passes it to arrange. Other code asks accepts or at which tap is due.
 * The Finished step stores that the tutorial is done, clears the instance and switches the object
 * off. A small companion component hides the back button for as long as it is enabled.
 */
#include "tutorials/WeaponTutorial.hpp"

#include "economy/Constants.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

namespace Sniper {

// The unnamed argument only selects this overload by its enum type. The table is built on the
// first call and shared afterwards, so the returned reference stays valid.
const std::vector<std::pair<const char*, WeaponTutorialEnum>>& enumNames(WeaponTutorialEnum) {
    static const std::vector<std::pair<const char*, WeaponTutorialEnum>> n{
        {"TapUpgrade", WeaponTutorialEnum::TapUpgrade}, {"TapAmmo", WeaponTutorialEnum::TapAmmo},
        {"TapBody", WeaponTutorialEnum::TapBody},       {"TapMuzzle", WeaponTutorialEnum::TapMuzzle},
        {"TapScope", WeaponTutorialEnum::TapScope},     {"TapBuy", WeaponTutorialEnum::TapBuy},
        {"TapBack", WeaponTutorialEnum::TapBack},       {"TapNext", WeaponTutorialEnum::TapNext},
        {"Finished", WeaponTutorialEnum::Finished}};
    return n;
}

void WeaponTutorial::describe(TypeBuilder<WeaponTutorial>& t) {
    t.LS_FIELD(tutorialSequence)
        .LS_FIELD(upgradeButtonUI)
        .LS_FIELD(ammoButtonUI)
        .LS_FIELD(bodyButtonUI)
        .LS_FIELD(muzzleButtonUI)
        .LS_FIELD(scopeButtonUI)
        .LS_FIELD(buyButtonUI)
        .LS_FIELD(backButtonUI)
        .LS_FIELD(nextButtonUI)
        .LS_FIELD(weaponTutorialCanvas)
        .method("AssignTask", &WeaponTutorial::AssignTask);
}

void WeaponTutorial::onEnable() {
    instance = Ref<WeaponTutorial>(this);
    // Progress starts over on each enable, so a walkthrough broken off halfway begins again at the
    // first entry.
    currentTask = 0;
    // Set before the wait, so that during it accepts already lets TapUpgrade through and refuses
    // the other steps.
    currentTutorialTask = WeaponTutorialEnum::TapUpgrade;
    hidePointers();
    startRoutine(firstStep());
}

void WeaponTutorial::onDisable() {
    hidePointers();
    if (GameObject* c = weaponTutorialCanvas.get()) c->setActive(false);
    // Cleared only if it still points here, so disabling an old tutorial does not drop a newer
    // one.
    if (instance.get() == this) instance = nullptr;
}

void WeaponTutorial::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

Routine WeaponTutorial::firstStep() {
    co_await seconds(kFirstStepSeconds);
    AssignTask();
}

void WeaponTutorial::AssignTask() {
    // With a list of three, the calls use indexes 0, 1 and 2; a fourth finds 3 >= 3 and ends here.
    // An empty list ends on the first call.
    if (currentTask < 0 || currentTask >= static_cast<int>(tutorialSequence.size())) {
        // A list that ends without Finished (or is empty) would hold the screen's taps for good:
        // end it here.
        if (instance.get() == this && currentTutorialTask != WeaponTutorialEnum::Finished) {
            Log::warning("weapon tutorial: the step list has no Finished; ending the tutorial");
            arrange(WeaponTutorialEnum::Finished);
        }
        return;
    }
    currentTutorialTask = tutorialSequence[static_cast<size_t>(currentTask)];
    // Advanced before arrange, so the index already names the following entry while the step is
    // set up.
    ++currentTask;
    arrange(currentTutorialTask);
}

void WeaponTutorial::hidePointers() {
    for (auto* p : {&upgradeButtonUI, &ammoButtonUI, &bodyButtonUI, &muzzleButtonUI, &scopeButtonUI, &buyButtonUI,
                    &backButtonUI, &nextButtonUI})
        if (GameObject* g = p->get()) g->setActive(false);
}

void WeaponTutorial::arrange(WeaponTutorialEnum step) {
    hidePointers();
    auto show = [](const Ref<GameObject>& g) {
        if (g) g->setActive(true);
    };
    switch (step) {
        case WeaponTutorialEnum::TapUpgrade:
            // Of the steps, only this one turns the canvas on. Later steps rely on it still being
            // active, so keep TapUpgrade ahead of them in the list.
            show(weaponTutorialCanvas);
            show(upgradeButtonUI);
            break;
        case WeaponTutorialEnum::TapAmmo:
            show(ammoButtonUI);
            break;
        case WeaponTutorialEnum::TapBody:
            show(bodyButtonUI);
            break;
        case WeaponTutorialEnum::TapMuzzle:
            show(muzzleButtonUI);
            break;
        case WeaponTutorialEnum::TapScope:
            show(scopeButtonUI);
            break;
        case WeaponTutorialEnum::TapBuy:
            show(buyButtonUI);
            break;
        case WeaponTutorialEnum::TapBack:
            show(backButtonUI);
            break;
        case WeaponTutorialEnum::TapNext:
            show(nextButtonUI);
            break;
        case WeaponTutorialEnum::Finished:
            // Needed when AssignTask passes Finished directly because the list ran out;
            // currentTutorialTask still holds the last tap then.
            currentTutorialTask = WeaponTutorialEnum::Finished;
            if (GameObject* c = weaponTutorialCanvas.get()) c->setActive(false);
            Constants::SetWeaponTutorial(0);
            Constants::SetTutorialseen();
            // Saved before the object is switched off, so both settings are written by the time
            // the tutorial disappears.
            StoredSettings::save();
            // With no instance left, accepts answers true for any step and the screen's taps are
            // free again.
            if (instance.get() == this) instance = nullptr;
            Log::info("weapon tutorial: finished");
            // The tutorial's object goes too, so that what it hid (the back button) comes back.
            gameObject().setActive(false);
            break;
    }
}

bool WeaponTutorial::accepts(WeaponTutorialEnum step) {
    WeaponTutorial* t = instance.get();
    // No running tutorial means no restriction, so the answer is true. With TapAmmo due, TapAmmo
    // gives true and TapBody false.
    return !t || t->currentTutorialTask == step;
}

bool WeaponTutorial::at(WeaponTutorialEnum step) {
    WeaponTutorial* t = instance.get();
    // Differs from accepts when no tutorial runs: here the answer is false, which suits code that
    // acts only during a given step.
    return t && t->currentTutorialTask == step;
}

void WeaponTutorialEnable::describe(TypeBuilder<WeaponTutorialEnable>& t) { t.LS_FIELD(Back_button); }

void WeaponTutorialEnable::onEnable() {
    // Hidden on enable and shown again in onDisable, so the button's state follows this component
    // and not the tutorial's steps.
    if (GameObject* b = Back_button.get()) b->setActive(false);
}

void WeaponTutorialEnable::onDisable() {
    if (GameObject* b = Back_button.get()) b->setActive(true);
}

}  // namespace Sniper

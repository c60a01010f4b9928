#pragma once
// The weapon-upgrade tutorial: hand markers point at the upgrade button, the four upgrade
// types, the buy button and the back button in turn, and while it runs the weapon screen takes
// only the tap the current step asks for.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "tutorials/WeaponTutorialEnum.hpp"

namespace Sniper {

class WeaponTutorial : public platform::Behaviour {
public:
    // The running tutorial; null when none runs (the screens' gates read it).
    static inline platform::Ref<WeaponTutorial> instance;
    static constexpr float kFirstStepSeconds = 2.0f;

    std::vector<WeaponTutorialEnum> tutorialSequence;
    int currentTask = 0;
    WeaponTutorialEnum currentTutorialTask = WeaponTutorialEnum::TapUpgrade;
    platform::Ref<platform::GameObject> upgradeButtonUI, ammoButtonUI, bodyButtonUI, muzzleButtonUI, scopeButtonUI,
        buyButtonUI, backButtonUI, nextButtonUI, weaponTutorialCanvas;

    static void describe(platform::TypeBuilder<WeaponTutorial>& t);

    void onEnable() override;
    // Gates go with the object: a tutorial that is switched off or removed no longer holds taps.
    void onDisable() override;
    void onDestroy() override;

    void AssignTask();
    // Whether the running tutorial (if any) takes a tap meant for `step`; false while a tutorial
    // waits for another step. True when no tutorial runs.
    static bool accepts(WeaponTutorialEnum step);
    // Whether a tutorial runs and is showing `step`.
    static bool at(WeaponTutorialEnum step);

private:
    platform::Routine firstStep();
    void arrange(WeaponTutorialEnum step);
    void hidePointers();
};

// Hides the back button while the tutorial's panel is up.
class WeaponTutorialEnable : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> Back_button;
    static void describe(platform::TypeBuilder<WeaponTutorialEnable>& t);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace Sniper

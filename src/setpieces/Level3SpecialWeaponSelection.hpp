#pragma once
// The special weapon step on the weapon-selection screen after the fourth level: the first time
// it opens, only the second weapon can be picked, and PLAY opens once it is bought and equipped.
// A player short of its price is granted the difference for this step, so nobody is stuck on a
// screen without BACK and PLAY.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {
class Button;
}

class Level3SpecialWeaponSelection : public platform::Behaviour {
public:
    static inline const std::string kStepKey = "level4weaponupgrade";
    static constexpr int kStepPending = 1;
    static constexpr int kStepDone = 2;
    static constexpr int kBuyThreshold = 3000;
    static constexpr int kSpecialWeapon = 1;  // the second weapon of the list
    static constexpr float kAfterHandlersSeconds = 0.1f;

    platform::Ref<platform::Button> weapon1, weapon2, weapon3, weapon4, play;
    platform::Ref<platform::GameObject> backButton;
    // The weapon-selection tutorial on the same object, enabled for the step.
    platform::Ref<platform::Behaviour> weaponTutorial;

    void OnBuy();
    void OnEquip();
    void SelectWeapon();
    void OnPlay();

    // True while this opening of the screen runs the step.
    bool stepRunning() const { return running_; }
    // Coins granted for the step (0 when the player could pay).
    int grantedCoins() const { return granted_; }

    void onEnable() override;

    static void describe(platform::TypeBuilder<Level3SpecialWeaponSelection>& t);

private:
    platform::Routine setPlayLater(bool interactable);
    void grantShortfall();
    static int coins();

    bool running_ = false;
    int granted_ = 0;
};

#pragma once
// Weapon buttons of a weapon-selection panel: when the panel opens, the button of the equipped
// weapon ("equippedweapon") is selected. Opening the panel never equips anything.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
}

class weaponSelectionCanvas : public platform::Behaviour {
public:
    platform::Ref<platform::Button> btn1, btn2, btn3, btn4;

    static void describe(platform::TypeBuilder<weaponSelectionCanvas>& t);
    // The button (0..3) that stands for an equipped weapon; -1 when it has none.
    static int buttonFor(int equippedWeapon);

    void onEnable() override;
    void FirstWeaponSelect() { select(0); }
    void SecondWeaponSelect() { select(1); }
    void ThirdWeaponSelect() { select(2); }
    void FourthWeaponSelect() { select(3); }

private:
    platform::Routine selectNextFrame();
    void select(int button);
};

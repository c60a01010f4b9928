#pragma once
// The walkthrough of the special weapon-selection screen: it shows the next weapon, then points
// at buy, equip and play in turn.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace Sniper {

class WeaponSelectionTutorial : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> selectGunImage, buyGunImage, equipGunImage, playLevelImage;

    static void describe(platform::TypeBuilder<WeaponSelectionTutorial>& t);

    void start() override;
    void SelectGun();
    void GunBought();
    void GunEquipped();

private:
    platform::Routine showNextWeapon();
};

}  // namespace Sniper

#pragma once
// Dresses the rifle model of the gameplay scene: shows the gun chosen for the mission and the
// body, muzzle and scope parts the player has fitted to it.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class WeaponManagement : public platform::Behaviour {
public:
    // One gun's model and its upgrade parts, one part per upgrade level.
    struct Weapon {
        platform::Ref<platform::GameObject> weaponObject;
        std::vector<platform::Ref<platform::GameObject>> bodyUpgrades;
        std::vector<platform::Ref<platform::GameObject>> muzzleUpgrades;
        std::vector<platform::Ref<platform::GameObject>> scopeUpgrades;
        static void describe(platform::TypeBuilder<Weapon>& t);
    };

    std::vector<Weapon> weapons;  // in the order of the gun index

    // Shows the selected gun with its fitted parts (what enabling does).
    void dressSelectedWeapon();

    void onEnable() override;

    static void describe(platform::TypeBuilder<WeaponManagement>& t);
};

#pragma once
// One purchasable upgrade of a weapon in the weapon list: what it adds to the weapon's stored
// statistics and what it costs.
#include "platform/scene/Describe.hpp"

namespace Sniper {

struct WeaponUpgradeData {
    float damage = 0.0f;
    float range = 0.0f;
    float stability = 0.0f;
    float reloadingTime = 0.0f;
    int maxZoom = 0;
    int magazineSize = 0;
    int upgradeCost = 0;

    static void describe(platform::TypeBuilder<WeaponUpgradeData>& t);
};

}  // namespace Sniper

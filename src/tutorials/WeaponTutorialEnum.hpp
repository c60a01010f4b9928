#pragma once
// The steps of the weapon-upgrade tutorial.
#include <utility>
#include <vector>

namespace Sniper {

enum class WeaponTutorialEnum {
    TapUpgrade = 0,
    TapAmmo = 1,
    TapBody = 2,
    TapMuzzle = 3,
    TapScope = 4,
    TapBuy = 5,
    TapBack = 6,
    TapNext = 7,
    Finished = 8
};
const std::vector<std::pair<const char*, WeaponTutorialEnum>>& enumNames(WeaponTutorialEnum);

}  // namespace Sniper

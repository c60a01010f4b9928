#include "economy/WeaponData.hpp"

#include <cctype>

#include "platform/scene/TypeBuilder.hpp"

namespace Sniper {

void WeaponUpgradeData::describe(platform::TypeBuilder<WeaponUpgradeData>& t) {
    t.LS_FIELD(damage)
        .LS_FIELD(range)
        .LS_FIELD(stability)
        .LS_FIELD(reloadingTime)
        .LS_FIELD(maxZoom)
        .LS_FIELD(magazineSize)
        .LS_FIELD(upgradeCost);
}

const std::vector<WeaponUpgradeData>& WeaponData::upgrades(UpgradeID type) const { return upgradeListOf(*this, type); }

std::string WeaponData::shownName() const {
    std::string s = displayName;
    if (s.empty())
        for (auto& [n, e] : enumNames(WeaponName{}))
            if (e == weaponName) s = n;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void WeaponData::describe(platform::TypeBuilder<WeaponData>& t) {
    t.LS_FIELD(weaponName)
        .LS_FIELD(displayName)
        .LS_FIELD(category)
        .LS_FIELD(damage)
        .LS_FIELD(range)
        .LS_FIELD(stability)
        .LS_FIELD(reloadingTime)
        .LS_FIELD(maxZoom)
        .LS_FIELD(magazineSize)
        .LS_FIELD(fireRate)
        .LS_FIELD(reserveAmmo)
        .LS_FIELD(effectiveRange)
        .LS_FIELD(shotDamage)
        .LS_FIELD(unlockPrice)
        .LS_FIELD(ammoUpgrades)
        .LS_FIELD(bodyUpgrades)
        .LS_FIELD(muzzleUpgrades)
        .LS_FIELD(scopeUpgrades)
        .LS_FIELD(clipUpgrades);
}

}  // namespace Sniper

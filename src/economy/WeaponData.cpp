#include "economy/WeaponData.hpp"
#include "platform/scene/Registry.hpp"

#include <cctype>

namespace Sniper {

void WeaponUpgradeData::describe(platform::TypeBuilder<WeaponUpgradeData>& t) {
    t.field("damage", &WeaponUpgradeData::damage)
        .field("range", &WeaponUpgradeData::range)
        .field("stability", &WeaponUpgradeData::stability)
        .field("reloadingTime", &WeaponUpgradeData::reloadingTime)
        .field("maxZoom", &WeaponUpgradeData::maxZoom)
        .field("magazineSize", &WeaponUpgradeData::magazineSize)
        .field("upgradeCost", &WeaponUpgradeData::upgradeCost);
}

const std::vector<WeaponUpgradeData>& WeaponData::upgrades(UpgradeID type) const {
    static const std::vector<WeaponUpgradeData> none;
    switch (type) {
        case UpgradeID::Ammo: return ammoUpgrades;
        case UpgradeID::Body: return bodyUpgrades;
        case UpgradeID::Muzzle: return muzzleUpgrades;
        case UpgradeID::Scope: return scopeUpgrades;
        case UpgradeID::Clip: return clipUpgrades;
        default: return none;
    }
}

std::string WeaponData::shownName() const {
    std::string s = displayName;
    if (s.empty())
        for (auto& [n, e] : enumNames(WeaponName{}))
            if (e == weaponName) s = n;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void WeaponData::describe(platform::TypeBuilder<WeaponData>& t) {
    t.field("weaponName", &WeaponData::weaponName)
        .field("displayName", &WeaponData::displayName)
        .field("category", &WeaponData::category)
        .field("damage", &WeaponData::damage)
        .field("range", &WeaponData::range)
        .field("stability", &WeaponData::stability)
        .field("reloadingTime", &WeaponData::reloadingTime)
        .field("maxZoom", &WeaponData::maxZoom)
        .field("magazineSize", &WeaponData::magazineSize)
        .field("fireRate", &WeaponData::fireRate)
        .field("reserveAmmo", &WeaponData::reserveAmmo)
        .field("effectiveRange", &WeaponData::effectiveRange)
        .field("shotDamage", &WeaponData::shotDamage)
        .field("unlockPrice", &WeaponData::unlockPrice)
        .field("ammoUpgrades", &WeaponData::ammoUpgrades)
        .field("bodyUpgrades", &WeaponData::bodyUpgrades)
        .field("muzzleUpgrades", &WeaponData::muzzleUpgrades)
        .field("scopeUpgrades", &WeaponData::scopeUpgrades)
        .field("clipUpgrades", &WeaponData::clipUpgrades);
}

}  // namespace Sniper

#pragma once
// One weapon of the weapon list (content/data/Weapons.json): its base statistics, the shop price
// and its upgrades per type. Its position in the list is the weapon index w of every stored key.
//
// damage, range, stability and reloadingTime are the 0..1 statistics the weapon screen shows as
// bars; fireRate, reserveAmmo and effectiveRange (metres) are what the rifle itself uses in play.
#include <string>
#include <vector>

#include "economy/UpgradeID.hpp"
#include "economy/WeaponUpgradeData.hpp"
#include "platform/scene/Describe.hpp"

namespace Sniper {

struct WeaponData {
    WeaponName weaponName = WeaponName::Kar98;
    std::string displayName;  // shown in upper case; empty falls back to the WeaponName's name
    WeaponCategory category = WeaponCategory::Sniper;

    float damage = 0.0f;
    float range = 0.0f;
    float stability = 0.0f;
    float reloadingTime = 0.0f;
    int maxZoom = 1;
    int magazineSize = 1;

    float fireRate = 1.0f;          // seconds between shots
    int reserveAmmo = 0;            // bullets carried outside the magazine
    float effectiveRange = 100.0f;  // metres the shot ray reaches
    int shotDamage = 100;           // damage of one hit on a person
    int unlockPrice = 0;

    std::vector<WeaponUpgradeData> ammoUpgrades;
    std::vector<WeaponUpgradeData> bodyUpgrades;
    std::vector<WeaponUpgradeData> muzzleUpgrades;
    std::vector<WeaponUpgradeData> scopeUpgrades;
    std::vector<WeaponUpgradeData> clipUpgrades;

    // The upgrades of one type (empty for Default or any other value).
    const std::vector<WeaponUpgradeData>& upgrades(UpgradeID type) const;
    int upgradeCount(UpgradeID type) const { return static_cast<int>(upgrades(type).size()); }
    // displayName, or the WeaponName's own name, in upper case.
    std::string shownName() const;

    static void describe(platform::TypeBuilder<WeaponData>& t);
};

}  // namespace Sniper

#pragma once
// Weapon enumerations shared by the stored keys, the weapon list and the weapon screens. Their
// numbers are stored and compared as integers, so they never change.
#include <type_traits>
#include <utility>
#include <vector>

namespace Sniper {

enum class UpgradeID { Ammo = 0, Body = 1, Muzzle = 2, Scope = 3, Clip = 4, Default = 100 };

// The five real upgrade types, in key order (u = 0..4).
constexpr int kUpgradeTypeCount = 5;

enum class WeaponName {
    Kar98 = 0,
    Mini = 1,
    VSS_Vintorez = 2,
    M4 = 3,
    M16A4 = 4,
    AKM = 5,
    Space12 = 6,
    PancorJackHammer = 7,
    BenilliM3 = 8,
    fiftyCaliber = 9,
    KAR30k = 10,
    M16A4k = 11,
    SKS14 = 12,
    Barrett_M95 = 13,
    Acrctic_72 = 14,
    Blaser_93 = 15,
};

enum class WeaponCategory { Sniper = 0, Assault = 1, ShotGuns = 2 };

// The list of one upgrade type in a record that keeps one list per type (ammoUpgrades,
// bodyUpgrades, ...): the weapon data and the weapon economy; an empty list for Default.
template <class Record>
const auto& upgradeListOf(const Record& r, UpgradeID type) {
    static const std::decay_t<decltype(r.ammoUpgrades)> none;
    switch (type) {
        case UpgradeID::Ammo:
            return r.ammoUpgrades;
        case UpgradeID::Body:
            return r.bodyUpgrades;
        case UpgradeID::Muzzle:
            return r.muzzleUpgrades;
        case UpgradeID::Scope:
            return r.scopeUpgrades;
        case UpgradeID::Clip:
            return r.clipUpgrades;
        default:
            return none;
    }
}

// Names as written in content files.
const std::vector<std::pair<const char*, UpgradeID>>& enumNames(UpgradeID);
const std::vector<std::pair<const char*, WeaponName>>& enumNames(WeaponName);
const std::vector<std::pair<const char*, WeaponCategory>>& enumNames(WeaponCategory);

}  // namespace Sniper

#pragma once
// Weapon enumerations shared by the stored keys, the weapon list and the weapon screens. Their
// numbers are stored and compared as integers, so they never change.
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

// Names as written in content files.
const std::vector<std::pair<const char*, UpgradeID>>& enumNames(UpgradeID);
const std::vector<std::pair<const char*, WeaponName>>& enumNames(WeaponName);
const std::vector<std::pair<const char*, WeaponCategory>>& enumNames(WeaponCategory);

}  // namespace Sniper

#include "economy/UpgradeID.hpp"

namespace Sniper {

const std::vector<std::pair<const char*, UpgradeID>>& enumNames(UpgradeID) {
    static const std::vector<std::pair<const char*, UpgradeID>> n{
        {"Ammo", UpgradeID::Ammo},   {"Body", UpgradeID::Body}, {"Muzzle", UpgradeID::Muzzle},
        {"Scope", UpgradeID::Scope}, {"Clip", UpgradeID::Clip}, {"Default", UpgradeID::Default}};
    return n;
}

const std::vector<std::pair<const char*, WeaponName>>& enumNames(WeaponName) {
    static const std::vector<std::pair<const char*, WeaponName>> n{{"Kar98", WeaponName::Kar98},
                                                                   {"Mini", WeaponName::Mini},
                                                                   {"VSS_Vintorez", WeaponName::VSS_Vintorez},
                                                                   {"M4", WeaponName::M4},
                                                                   {"M16A4", WeaponName::M16A4},
                                                                   {"AKM", WeaponName::AKM},
                                                                   {"Space12", WeaponName::Space12},
                                                                   {"PancorJackHammer", WeaponName::PancorJackHammer},
                                                                   {"BenilliM3", WeaponName::BenilliM3},
                                                                   {"fiftyCaliber", WeaponName::fiftyCaliber},
                                                                   {"KAR30k", WeaponName::KAR30k},
                                                                   {"M16A4k", WeaponName::M16A4k},
                                                                   {"SKS14", WeaponName::SKS14},
                                                                   {"Barrett_M95", WeaponName::Barrett_M95},
                                                                   {"Acrctic_72", WeaponName::Acrctic_72},
                                                                   {"Blaser_93", WeaponName::Blaser_93}};
    return n;
}

const std::vector<std::pair<const char*, WeaponCategory>>& enumNames(WeaponCategory) {
    static const std::vector<std::pair<const char*, WeaponCategory>> n{{"Sniper", WeaponCategory::Sniper},
                                                                       {"Assault", WeaponCategory::Assault},
                                                                       {"ShotGuns", WeaponCategory::ShotGuns}};
    return n;
}

}  // namespace Sniper

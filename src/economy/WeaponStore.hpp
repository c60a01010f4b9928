#pragma once
// The rules of buying, as plain code over the stored settings: the weapon and upgrade records,
// weapon and upgrade purchases, granting a weapon's whole upgrade set, and coins.
//
// Every purchase is one stored transaction: the coins and what they bought are written together
// and the settings file is saved before the call returns, so a crash or a quit right after it
// loses neither.
#include <array>
#include <string>
#include <vector>

#include "economy/UpgradeID.hpp"
#include "economy/WeaponData.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Image;
}

namespace Sniper {

enum class UpgradeProperty { Replacement = 0, Addition = 1 };
enum class RewardType { MoreArrows = 0, DoubleCoins = 1, RevivePlayer = 2, Coins = 3, Energy = 4 };
const std::vector<std::pair<const char*, UpgradeProperty>>& enumNames(UpgradeProperty);
const std::vector<std::pair<const char*, RewardType>>& enumNames(RewardType);

// Sprites for a selector button when selected and not.
struct ToggleButton {
    std::string onSpirte;
    std::string offSprite;
    platform::Ref<platform::Image> targetImage;

    void set(bool on) const;
    static void describe(platform::TypeBuilder<ToggleButton>& t);
};

// One purchasable upgrade of a weapon.
struct Upgrade {
    UpgradeID upgradeID = UpgradeID::Default;
    platform::Ref<platform::GameObject> upgradeObject;  // the part on the 3D model, if any
    float damage = 0.0f;
    float range = 0.0f;
    float stability = 0.0f;
    float reloadingTime = 0.0f;
    int maxZoom = 0;
    int magazineSize = 0;
    int upgradeCost = 0;
    bool isUnlocked = false;

    static Upgrade from(const WeaponUpgradeData& d, UpgradeID type);
};

// One weapon: its catalogue entry and how far the player has got with it.
struct WeaponEconomy {
    WeaponName weaponName = WeaponName::Kar98;
    std::string shownName;
    float damage = 0.0f;
    float range = 0.0f;
    float stability = 0.0f;
    float reloadingTime = 0.0f;
    int maxZoom = 0;
    int magazineSize = 0;
    std::vector<Upgrade> ammoUpgrades, bodyUpgrades, muzzleUpgrades, scopeUpgrades, clipUpgrades;
    // Per type (0..4): the upgrade the screen offers next, 0..N-1; the last one once all are bought.
    std::array<int, kUpgradeTypeCount> currentUpgradeIndex{};
    bool isUnlocked = false;
    int unlockPrice = 0;

    std::vector<Upgrade>& upgrades(UpgradeID type);
    const std::vector<Upgrade>& upgrades(UpgradeID type) const;
    static WeaponEconomy from(const WeaponData& d);
};

enum class PurchaseResult { Bought, NotEnoughCoins, AlreadyOwned, NotOwned, NoSuchItem };
const char* describe(PurchaseResult r);

struct WeaponStore {
    // The records of a weapon list, in its order (position = weapon index).
    static std::vector<WeaponEconomy> recordsFor(const std::vector<WeaponData>& list);
    // Refreshes every record from the stored settings: ownership, next upgrades, statistics.
    static void refresh(std::vector<WeaponEconomy>& weapons);
    // Upgrades of type `u` bought so far for weapon `w`, 0..N (the stored next index, clamped).
    static int boughtCount(const WeaponEconomy& weapon, int w, UpgradeID u);

    static PurchaseResult buyWeapon(std::vector<WeaponEconomy>& weapons, int w);
    // Buys the next upgrade of type `u` for the owned weapon `w`.
    static PurchaseResult buyUpgrade(std::vector<WeaponEconomy>& weapons, int w, UpgradeID u);
    // Grants weapon `w` and every upgrade of it not bought yet (the bought ones are not added
    // again), then saves.
    static PurchaseResult unlockAllUpgrades(std::vector<WeaponEconomy>& weapons, int w);
    // Equips an owned weapon ("CURRENT_WEAPON_" and "equippedweapon").
    static PurchaseResult equip(const std::vector<WeaponEconomy>& weapons, int w);

    // Adds (or with a negative amount takes) coins, never wrapping, and saves at once. Returns the
    // new balance.
    static int addCoins(int amount);
};

}  // namespace Sniper

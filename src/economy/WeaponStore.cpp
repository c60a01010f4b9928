#include "economy/WeaponStore.hpp"

#include <algorithm>

#include "economy/Constants.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Image.hpp"
#include "util/Saturating.hpp"

using platform::StoredSettings;

namespace Sniper {

namespace {

constexpr UpgradeID kGrantOrder[] = {UpgradeID::Ammo, UpgradeID::Body, UpgradeID::Clip, UpgradeID::Muzzle,
                                     UpgradeID::Scope};

bool valid(const std::vector<WeaponEconomy>& weapons, int w) { return w >= 0 && w < static_cast<int>(weapons.size()); }

// Adds an upgrade's amounts to the stored statistics of weapon w.
void addToStats(int w, const Upgrade& u) {
    Constants::SetWeaponDamage(w, Constants::GetWeaponDamage(w) + u.damage);
    Constants::SetWeaponRange(w, Constants::GetWeaponRange(w) + u.range);
    Constants::SetWeaponStability(w, Constants::GetWeaponStability(w) + u.stability);
    Constants::SetWeaponMaxZoom(w, util::saturatingAdd(Constants::GetWeaponMaxZoom(w), u.maxZoom));
    Constants::SetWeaponMagazine(w, util::saturatingAdd(Constants::GetWeaponMagazine(w), u.magazineSize));
    Constants::SetWeaponReloadingTime(w, Constants::GetWeaponReloadingTime(w) + u.reloadingTime);
}

void commit(const char* what) {
    if (!StoredSettings::save() && StoredSettings::isOpen())
        platform::Log::warning(std::string("economy: ") + what + " could not be written to disk yet");
}

}  // namespace

const std::vector<std::pair<const char*, UpgradeProperty>>& enumNames(UpgradeProperty) {
    static const std::vector<std::pair<const char*, UpgradeProperty>> n{{"Replacement", UpgradeProperty::Replacement},
                                                                        {"Addition", UpgradeProperty::Addition}};
    return n;
}

const std::vector<std::pair<const char*, RewardType>>& enumNames(RewardType) {
    static const std::vector<std::pair<const char*, RewardType>> n{{"MoreArrows", RewardType::MoreArrows},
                                                                   {"DoubleCoins", RewardType::DoubleCoins},
                                                                   {"RevivePlayer", RewardType::RevivePlayer},
                                                                   {"Coins", RewardType::Coins},
                                                                   {"Energy", RewardType::Energy}};
    return n;
}

void ToggleButton::set(bool on) const {
    if (targetImage) targetImage->sprite = on ? onSpirte : offSprite;
}

void ToggleButton::describe(platform::TypeBuilder<ToggleButton>& t) {
    t.LS_FIELD(onSpirte).LS_FIELD(offSprite).LS_FIELD(targetImage);
}

const char* describe(PurchaseResult r) {
    switch (r) {
        case PurchaseResult::Bought:
            return "bought";
        case PurchaseResult::NotEnoughCoins:
            return "not enough coins";
        case PurchaseResult::AlreadyOwned:
            return "already owned";
        case PurchaseResult::NotOwned:
            return "weapon not owned";
        case PurchaseResult::NoSuchItem:
            return "no such item";
    }
    return "?";
}

Upgrade Upgrade::from(const WeaponUpgradeData& d, UpgradeID type) {
    Upgrade u;
    u.upgradeID = type;
    u.damage = d.damage;
    u.range = d.range;
    u.stability = d.stability;
    u.reloadingTime = d.reloadingTime;
    u.maxZoom = d.maxZoom;
    u.magazineSize = d.magazineSize;
    u.upgradeCost = d.upgradeCost;
    return u;
}

std::vector<Upgrade>& WeaponEconomy::upgrades(UpgradeID type) {
    return const_cast<std::vector<Upgrade>&>(static_cast<const WeaponEconomy&>(*this).upgrades(type));
}

const std::vector<Upgrade>& WeaponEconomy::upgrades(UpgradeID type) const { return upgradeListOf(*this, type); }

WeaponEconomy WeaponEconomy::from(const WeaponData& d) {
    WeaponEconomy e;
    e.weaponName = d.weaponName;
    e.shownName = d.shownName();
    e.damage = d.damage;
    e.range = d.range;
    e.stability = d.stability;
    e.reloadingTime = d.reloadingTime;
    e.maxZoom = d.maxZoom;
    e.magazineSize = d.magazineSize;
    e.unlockPrice = d.unlockPrice;
    for (int u = 0; u < kUpgradeTypeCount; ++u) {
        const UpgradeID type = static_cast<UpgradeID>(u);
        for (const WeaponUpgradeData& up : d.upgrades(type)) e.upgrades(type).push_back(Upgrade::from(up, type));
    }
    return e;
}

std::vector<WeaponEconomy> WeaponStore::recordsFor(const std::vector<WeaponData>& list) {
    std::vector<WeaponEconomy> out;
    out.reserve(list.size());
    for (const WeaponData& d : list) out.push_back(WeaponEconomy::from(d));
    return out;
}

int WeaponStore::boughtCount(const WeaponEconomy& weapon, int w, UpgradeID u) {
    const int n = static_cast<int>(weapon.upgrades(u).size());
    return std::clamp(Constants::GetWeaponNextUpgrade(static_cast<int>(u), w), 0, n);
}

void WeaponStore::refresh(std::vector<WeaponEconomy>& weapons) {
    for (size_t i = 0; i < weapons.size(); ++i) {
        const int w = static_cast<int>(i);
        WeaponEconomy& e = weapons[i];
        e.isUnlocked = Constants::GetWeaponLockStatus(0, w) == 1;
        for (int u = 0; u < kUpgradeTypeCount; ++u) {
            const UpgradeID type = static_cast<UpgradeID>(u);
            auto& ups = e.upgrades(type);
            const int n = static_cast<int>(ups.size());
            const int bought = boughtCount(e, w, type);
            // A type with no upgrades has nothing to offer: index 0, and it is complete.
            e.currentUpgradeIndex[static_cast<size_t>(u)] = n == 0 ? 0 : std::min(bought, n - 1);
            for (int k = 0; k < n; ++k)
                ups[static_cast<size_t>(k)].isUnlocked = k < bought || Constants::GetWeaponUpgradeStatus(u, w, k);
        }
        e.damage = Constants::GetWeaponDamage(w);
        e.range = Constants::GetWeaponRange(w);
        e.stability = Constants::GetWeaponStability(w);
        e.maxZoom = Constants::GetWeaponMaxZoom(w);
        e.magazineSize = Constants::GetWeaponMagazine(w);
        e.reloadingTime = Constants::GetWeaponReloadingTime(w);
    }
}

PurchaseResult WeaponStore::buyWeapon(std::vector<WeaponEconomy>& weapons, int w) {
    if (!valid(weapons, w)) return PurchaseResult::NoSuchItem;
    WeaponEconomy& e = weapons[static_cast<size_t>(w)];
    if (Constants::GetWeaponLockStatus(0, w) == 1) return PurchaseResult::AlreadyOwned;
    const int coins = Constants::GetCoins();
    if (coins < e.unlockPrice) return PurchaseResult::NotEnoughCoins;
    e.isUnlocked = true;
    Constants::SetWeapon(w, 1);
    Constants::SetCoins(util::saturatingAdd(coins, -static_cast<int64_t>(e.unlockPrice)));
    Constants::SetWeaponLockStatus(0, w, 1);
    commit("a weapon purchase");
    platform::Analytics::designEvent("Weapon_Buy_" + std::to_string(w + 1));
    return PurchaseResult::Bought;
}

PurchaseResult WeaponStore::buyUpgrade(std::vector<WeaponEconomy>& weapons, int w, UpgradeID type) {
    if (!valid(weapons, w)) return PurchaseResult::NoSuchItem;
    WeaponEconomy& e = weapons[static_cast<size_t>(w)];
    auto& ups = e.upgrades(type);
    if (ups.empty()) return PurchaseResult::NoSuchItem;
    if (Constants::GetWeaponLockStatus(0, w) != 1) return PurchaseResult::NotOwned;
    const int u = static_cast<int>(type);
    const int k = boughtCount(e, w, type);
    if (k >= static_cast<int>(ups.size())) return PurchaseResult::AlreadyOwned;
    Upgrade& up = ups[static_cast<size_t>(k)];
    const int coins = Constants::GetCoins();
    if (coins < up.upgradeCost) return PurchaseResult::NotEnoughCoins;
    Constants::SetCoins(util::saturatingAdd(coins, -static_cast<int64_t>(up.upgradeCost)));
    addToStats(w, up);
    Constants::SetWeaponUpgradeStatus(u, w, k);
    Constants::SetWeaponNextUpgrade(u, w, k + 1);
    commit("an upgrade purchase");
    up.isUnlocked = true;
    refresh(weapons);
    return PurchaseResult::Bought;
}

PurchaseResult WeaponStore::unlockAllUpgrades(std::vector<WeaponEconomy>& weapons, int w) {
    if (!valid(weapons, w)) return PurchaseResult::NoSuchItem;
    WeaponEconomy& e = weapons[static_cast<size_t>(w)];
    e.isUnlocked = true;
    Constants::SetWeapon(w, 1);
    Constants::SetWeaponLockStatus(0, w, 1);
    for (UpgradeID type : kGrantOrder) {
        const int u = static_cast<int>(type);
        const auto& ups = e.upgrades(type);
        const int n = static_cast<int>(ups.size());
        const int bought = boughtCount(e, w, type);
        for (int k = 0; k < n; ++k) {
            if (k < bought || Constants::GetWeaponUpgradeStatus(u, w, k)) continue;
            addToStats(w, ups[static_cast<size_t>(k)]);
            Constants::SetWeaponUpgradeStatus(u, w, k);
        }
        Constants::SetWeaponNextUpgrade(u, w, n);
    }
    commit("a weapon grant");
    refresh(weapons);
    return PurchaseResult::Bought;
}

PurchaseResult WeaponStore::equip(const std::vector<WeaponEconomy>& weapons, int w) {
    if (!valid(weapons, w)) return PurchaseResult::NoSuchItem;
    if (Constants::GetWeaponLockStatus(0, w) != 1) return PurchaseResult::NotOwned;
    Constants::SetCurrentWeapon(w);
    StoredSettings::setInt("equippedweapon", w);
    commit("the equipped weapon");
    return PurchaseResult::Bought;
}

int WeaponStore::addCoins(int amount) {
    const int balance = util::saturatingAdd(Constants::GetCoins(), amount);
    Constants::SetCoins(balance);
    commit("coins");
    return balance;
}

}  // namespace Sniper

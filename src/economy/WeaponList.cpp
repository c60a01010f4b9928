#include "economy/WeaponList.hpp"

#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "util/LoadedOnce.hpp"

namespace Sniper {

namespace {

LoadedOnce<WeaponList>& shared() {
    static LoadedOnce<WeaponList> slot;
    return slot;
}

bool finiteNonNegative(float v) { return std::isfinite(v) && v >= 0.0f; }

bool checkUpgrades(const std::vector<WeaponUpgradeData>& ups, const std::string& where, std::string& problem) {
    for (size_t k = 0; k < ups.size(); ++k) {
        const WeaponUpgradeData& u = ups[k];
        const std::string at = where + "[" + std::to_string(k) + "]";
        if (u.upgradeCost < 0) {
            problem = at + ".upgradeCost: a price cannot be negative";
            return false;
        }
        if (!finiteNonNegative(u.damage) || !finiteNonNegative(u.range) || !finiteNonNegative(u.stability) ||
            !std::isfinite(u.reloadingTime) || u.maxZoom < 0 || u.magazineSize < 0) {
            problem = at + ": an upgrade only adds (amounts must be 0 or more)";
            return false;
        }
    }
    return true;
}

}  // namespace

const WeaponData* WeaponList::at(int w) const {
    if (w < 0 || w >= count()) return nullptr;
    return &weapons[static_cast<size_t>(w)];
}

bool WeaponList::validate(const WeaponList& list, const std::string& file, std::string& error) {
    if (list.weapons.empty()) {
        error = file + ": weapons: the list needs at least one weapon";
        return false;
    }
    for (size_t i = 0; i < list.weapons.size(); ++i) {
        const WeaponData& d = list.weapons[i];
        const std::string at = "weapons[" + std::to_string(i) + "]";
        std::string problem;
        if (d.magazineSize < 1)
            problem = at + ".magazineSize: a magazine holds at least one round";
        else if (d.maxZoom < 1)
            problem = at + ".maxZoom: the maximum zoom is at least 1";
        else if (d.unlockPrice < 0)
            problem = at + ".unlockPrice: a price cannot be negative";
        else if (d.reserveAmmo < 0)
            problem = at + ".reserveAmmo: cannot be negative";
        else if (!(std::isfinite(d.fireRate) && d.fireRate > 0.0f))
            problem = at + ".fireRate: seconds between shots must be above 0";
        else if (!(std::isfinite(d.effectiveRange) && d.effectiveRange > 0.0f))
            problem = at + ".effectiveRange: must be above 0";
        else if (!finiteNonNegative(d.damage) || !finiteNonNegative(d.range) || !finiteNonNegative(d.stability) ||
                 !finiteNonNegative(d.reloadingTime))
            problem = at + ": statistics must be 0 or more";
        else if (!checkUpgrades(d.ammoUpgrades, at + ".ammoUpgrades", problem) ||
                 !checkUpgrades(d.bodyUpgrades, at + ".bodyUpgrades", problem) ||
                 !checkUpgrades(d.muzzleUpgrades, at + ".muzzleUpgrades", problem) ||
                 !checkUpgrades(d.scopeUpgrades, at + ".scopeUpgrades", problem) ||
                 !checkUpgrades(d.clipUpgrades, at + ".clipUpgrades", problem)) {
        }
        if (!problem.empty()) {
            error = file + ": " + problem;
            return false;
        }
    }
    return true;
}

std::shared_ptr<WeaponList> WeaponList::load(std::string& error, const std::string& name) {
    auto list = std::make_shared<WeaponList>();
    if (!platform::Resources::loadData(name, platform::Registry::describeStruct<WeaponList>(), list.get(), error))
        return nullptr;
    auto path = platform::Resources::resolve(name, {".json"});
    const std::string shown = path ? platform::Resources::displayPath(*path) : name;
    if (!validate(*list, shown, error)) return nullptr;
    return list;
}

const WeaponList* WeaponList::Instance() {
    return shared().get([](std::string& error) { return load(error); }, "Weapon list");
}

void WeaponList::setInstance(std::shared_ptr<WeaponList> list) { shared().set(std::move(list)); }

void WeaponList::describe(platform::TypeBuilder<WeaponList>& t) { t.LS_FIELD(weapons); }

}  // namespace Sniper

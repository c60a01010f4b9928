/*
 * Picks one rifle model and one part per upgrade list by switching objects on and off. Each
 * enabling, or a direct call, turns the session's selected gun into an index, shows that model
 * alone, then asks the constants for a body, a muzzle and a scope level and shows the matching
 * parts.
 */
#include "weapon/WeaponManagement.hpp"

#include <string>

#include "economy/Constants.hpp"
#include "economy/UpgradeID.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

namespace {

// Shows the part for `level` and hides the other levels' parts. A level the list has no part
// for leaves the list as the scene set it.
void showLevel(const std::vector<Ref<GameObject>>& parts, int level) {
    if (level < 0 || static_cast<size_t>(level) >= parts.size()) return;
    // With three parts and level 1, parts 0 and 2 go off and part 1 comes on; empty references are
    // skipped.
    for (size_t i = 0; i < parts.size(); ++i)
        if (GameObject* part = parts[i].get()) part->setActive(i == static_cast<size_t>(level));
}

}  // namespace

void WeaponManagement::Weapon::describe(TypeBuilder<Weapon>& t) {
    t.LS_FIELD(weaponObject).LS_FIELD(bodyUpgrades).LS_FIELD(muzzleUpgrades).LS_FIELD(scopeUpgrades);
}

void WeaponManagement::describe(TypeBuilder<WeaponManagement>& t) {
    t.LS_FIELD(weapons).method("dressSelectedWeapon", &WeaponManagement::dressSelectedWeapon);
}

void WeaponManagement::onEnable() { dressSelectedWeapon(); }

void WeaponManagement::dressSelectedWeapon() {
    // The session counts guns from 1 and the list from 0, so gun 3 is weapons[2]; a stored 0 gives
    // -1 and ends in the warning with no model changed.
    const int g = SessionManager::currentSelectedGunIndex - 1;
    if (g < 0 || static_cast<size_t>(g) >= weapons.size()) {
        Log::warning("WeaponManagement on '" + gameObject().name() + "': no weapon model for gun " + std::to_string(g) +
                     " (" + std::to_string(weapons.size()) + " models)");
        return;
    }
    // One rifle in the hands: the other guns' models stay hidden.
    for (size_t i = 0; i < weapons.size(); ++i)
        if (GameObject* model = weapons[i].weaponObject.get()) model->setActive(i == static_cast<size_t>(g));

    const Weapon& w = weapons[static_cast<size_t>(g)];
    using Sniper::UpgradeID;
    // The number returned serves directly as an index into the part list, so 0 shows the first
    // part.
    const int body = Sniper::Constants::GetWeaponNextUpgrade(static_cast<int>(UpgradeID::Body), g);
    const int muzzle = Sniper::Constants::GetWeaponNextUpgrade(static_cast<int>(UpgradeID::Muzzle), g);
    const int scope = Sniper::Constants::GetWeaponNextUpgrade(static_cast<int>(UpgradeID::Scope), g);
    showLevel(w.bodyUpgrades, body);
    showLevel(w.muzzleUpgrades, muzzle);
    showLevel(w.scopeUpgrades, scope);
}

/*
 * Picks the part to show each time the object is enabled, from the stored upgrade index of one
 * weapon and one upgrade type. It switches a single part on and hides none.
 */
#include "frontend/UpgradeHandlerGp.hpp"

#include <string>

#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void UpgradeHandlerGp::describe(TypeBuilder<UpgradeHandlerGp>& t) {
    t.LS_FIELD(Upgrades).LS_FIELD(obj).LS_FIELD(weapon);
}

GameObject* UpgradeHandlerGp::entry(int index) const {
    // The range is tested before the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= static_cast<int>(obj.size())) return nullptr;
    return obj[static_cast<size_t>(index)].get();
}

void UpgradeHandlerGp::onEnable() {
    // The run state counts guns from 1.
    const int w = weapon >= 0 ? weapon : SessionManager::currentSelectedGunIndex - 1;
    // A selected gun number of 0 gives -1 here, which names no weapon, so Id keeps its earlier
    // value.
    if (w < 0) return;
    Id = Sniper::Constants::GetWeaponNextUpgrade(static_cast<int>(Upgrades), w);
    if (GameObject* part = entry(Id)) {
        part->setActive(true);
        return;
    }
    // Stored data from another version may count further than this model has parts.
    Log::info("upgrade display: no part " + std::to_string(Id) + " for weapon " + std::to_string(w));
}

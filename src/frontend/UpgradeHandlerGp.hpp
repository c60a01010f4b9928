#pragma once
// Shows the part of one upgrade type that matches the upgrade index stored for a weapon: entry
// Id of `obj`, where Id is the weapon's next upgrade index of type `Upgrades`. An index with no
// entry (or an empty one) shows nothing.
#include <vector>

#include "economy/UpgradeID.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class UpgradeHandlerGp : public platform::Behaviour {
public:
    Sniper::UpgradeID Upgrades = Sniper::UpgradeID::Ammo;
    std::vector<platform::Ref<platform::GameObject>> obj;
    int Id = -1;
    // The weapon whose index is read; -1 for the run state's selected gun.
    int weapon = -1;

    static void describe(platform::TypeBuilder<UpgradeHandlerGp>& t);
    void onEnable() override;

    // The entry of `obj` to show for an upgrade index, or null when there is none.
    platform::GameObject* entry(int index) const;
};

#pragma once
// The first-person player's weapon holder. Weapons are numbered from 1: weaponOrder[n] is
// weapon n, and slot 0 is the empty-handed slot (it may be left empty). Only the selected
// weapon's object is active.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

class PlayerArsenal : public Behaviour {
public:
    int firstWeapon = 1;
    // A weapon change is under way (weapons wait for it before firing).
    bool switching = false;
    std::vector<Ref<GameObject>> weaponOrder;

    // Draws weapon n (1-based). A number with no weapon behind it falls back to the first weapon
    // that exists, with one log line. False when the holder has no weapon at all.
    bool selectWeapon(int n);
    int currentWeaponIndex() const { return current_; }
    GameObject* currentWeapon() const;
    // The weapon object of a number, or null.
    GameObject* weaponAt(int n) const;

    void start() override;

    static void describe(TypeBuilder<PlayerArsenal>& t);

private:
    int current_ = 0;
};

}  // namespace platform

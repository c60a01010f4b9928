#pragma once
// The first-person player's weapon holder. Weapons are numbered from 1: weaponOrder[n] is
// weapon n, and slot 0 is the empty-handed slot (it may be left empty). Only the selected
// weapon's object is active.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

// What the holder asks of a weapon it draws: get ready to be the one in hand.
class ArsenalWeapon {
public:
    virtual ~ArsenalWeapon() = default;
    virtual void InitializeWeapon() = 0;
};

class PlayerArsenal : public Behaviour {
public:
    int firstWeapon = 1;
    // A weapon change is under way (weapons wait for it before firing).
    bool switching = false;
    std::vector<Ref<GameObject>> weaponOrder;

    // Draws weapon n (1-based) and initialises it (every ArsenalWeapon on its object); a change
    // from another weapon counts as switching while the new one initialises. A number with no
    // weapon behind it falls back to the first weapon that exists, with one log line. False when
    // the holder has no weapon at all.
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

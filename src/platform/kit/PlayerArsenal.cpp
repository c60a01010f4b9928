/*
 * Keeps one weapon object active out of a numbered list. start draws firstWeapon through
 * selectWeapon, which settles on a valid number, toggles the objects and then initialises the
 * drawn one; weaponAt does the range and null checks for all lookups.
 */
#include "platform/kit/PlayerArsenal.hpp"

#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void PlayerArsenal::describe(TypeBuilder<PlayerArsenal>& t) {
    t.LS_FIELD(firstWeapon).LS_FIELD(weaponOrder).methodRaw("selectWeapon", [](PlayerArsenal& a, const Arg& arg) {
        a.selectWeapon(arg.i);
    });
}

GameObject* PlayerArsenal::weaponAt(int n) const {
    if (n < 0 || n >= static_cast<int>(weaponOrder.size())) return nullptr;
    return weaponOrder[static_cast<size_t>(n)].get();
}

GameObject* PlayerArsenal::currentWeapon() const { return weaponAt(current_); }

bool PlayerArsenal::selectWeapon(int n) {
    // Zero doubles as "nothing found", so asking for 0, a negative number or an empty slot starts
    // the search at 1: with weapons in 2 and 3, asking for 7 draws 2.
    int chosen = weaponAt(n) ? n : 0;
    if (!chosen) {
        for (int i = 1; i < static_cast<int>(weaponOrder.size()); ++i)
            if (weaponAt(i)) {
                chosen = i;
                break;
            }
        if (!chosen) {
            Log::warning("the weapon holder has no weapons");
            current_ = 0;
            return false;
        }
        Log::info("no weapon " + std::to_string(n) + " in the holder; drawing weapon " + std::to_string(chosen));
    }
    // The first draw, from 0, and redrawing the current weapon do not count as a change.
    const bool change = current_ != 0 && current_ != chosen;
    current_ = chosen;
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i)
        if (GameObject* w = weaponAt(i)) w->setActive(i == current_);
    if (GameObject* drawn = weaponAt(current_)) {
        switching = change;
        for (ArsenalWeapon* w : drawn->getComponents<ArsenalWeapon>()) w->InitializeWeapon();
        switching = false;
    }
    return true;
}

void PlayerArsenal::start() { selectWeapon(firstWeapon); }

}  // namespace platform

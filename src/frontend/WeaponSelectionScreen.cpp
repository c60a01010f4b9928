/*
 * Opening the panel shows the models, copies the stored weapon into the run state, hands the
 * economy a valid index and then changes to the weapon to display. Closing only hides the models.
 */
#include "frontend/WeaponSelectionScreen.hpp"

#include <algorithm>

#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "frontend/Menu.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void WeaponSelectionScreen::describe(TypeBuilder<WeaponSelectionScreen>& t) { t.LS_FIELD(WeaponModels); }

int WeaponSelectionScreen::weaponIndexFor(int selectedGunNumber, int weaponCount) {
    // An empty list must leave here, because std::clamp is undefined when its upper bound, -1, is
    // below its lower one.
    if (weaponCount <= 0) return 0;
    // With 5 weapons, gun 3 gives index 2, gun 0 gives 0 and gun 9 gives 4.
    return std::clamp(selectedGunNumber - 1, 0, weaponCount - 1);
}

void WeaponSelectionScreen::onEnable() {
    if (GameObject* m = WeaponModels.get()) m->setActive(true);
    Sniper::EconomyManager* eco = Sniper::EconomyManager::instance.get();
    if (!eco) return;
    // The run state counts guns from 1; the economy's weapons from 0.
    SessionManager::currentSelectedGunIndex = Sniper::Constants::GetCurrentWeapon() + 1;
    const int w = weaponIndexFor(SessionManager::currentSelectedGunIndex, static_cast<int>(eco->weaponEconomy.size()));
    eco->currentWeapon = w;
    eco->WeaponAndUpgrades(true);
    // A weapon requested through the menu wins over the equipped one; -1 stands for no request.
    const int requested = Sniper::Menu::instance ? Sniper::Menu::instance->takeRequestedWeapon() : -1;
    eco->ChangeWeapon(requested >= 0 ? requested : w);
}

void WeaponSelectionScreen::onDisable() {
    if (GameObject* m = WeaponModels.get()) m->setActive(false);
}

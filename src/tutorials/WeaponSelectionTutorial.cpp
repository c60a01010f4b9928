/*
 * Moves a pointer from one button to the next on the weapon screen. A routine from start brings up
 * the next weapon and the buy pointer after two waits. Then GunBought and GunEquipped, called by
 * name, each hide the current pointer and show the following one.
 */
#include "tutorials/WeaponSelectionTutorial.hpp"

#include "economy/EconomyManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

namespace Sniper {

namespace {
void setShown(const Ref<GameObject>& g, bool on) {
    if (GameObject* o = g.get()) o->setActive(on);
}
}  // namespace

void WeaponSelectionTutorial::describe(TypeBuilder<WeaponSelectionTutorial>& t) {
    t.LS_FIELD(selectGunImage)
        .LS_FIELD(buyGunImage)
        .LS_FIELD(equipGunImage)
        .LS_FIELD(playLevelImage)
        .method("SelectGun", &WeaponSelectionTutorial::SelectGun)
        .method("GunBought", &WeaponSelectionTutorial::GunBought)
        .method("GunEquipped", &WeaponSelectionTutorial::GunEquipped);
}

void WeaponSelectionTutorial::start() { startRoutine(showNextWeapon()); }

Routine WeaponSelectionTutorial::showNextWeapon() {
    co_await realSeconds(0.5f);
    setShown(selectGunImage, false);
    co_await seconds(1.0f);
    // Without an economy manager the weapon stays as it is, but the buy pointer still appears and
    // the walkthrough can go on.
    if (EconomyManager* eco = EconomyManager::instance.get()) eco->NextWeapon();
    setShown(buyGunImage, true);
}

void WeaponSelectionTutorial::SelectGun() { setShown(selectGunImage, true); }

// The screen's buttons call these on every visit; only the running walkthrough answers.
void WeaponSelectionTutorial::GunBought() {
    if (!isActiveAndEnabled()) return;
    setShown(buyGunImage, false);
    setShown(equipGunImage, true);
}

void WeaponSelectionTutorial::GunEquipped() {
    if (!isActiveAndEnabled()) return;
    setShown(equipGunImage, false);
    // Stored as soon as the gun is equipped, so the value does not depend on the player following
    // the play pointer.
    StoredSettings::setInt("level4weaponupgrade", 0);
    setShown(playLevelImage, true);
}

}  // namespace Sniper

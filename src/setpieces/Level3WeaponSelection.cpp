#include "setpieces/Level3WeaponSelection.hpp"

#include <algorithm>

#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/WeaponList.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"

using namespace platform;
using Sniper::Constants;

void Level3SpecialWeaponSelection::describe(TypeBuilder<Level3SpecialWeaponSelection>& t) {
    t.LS_FIELD(weapon1)
        .LS_FIELD(weapon2)
        .LS_FIELD(weapon3)
        .LS_FIELD(weapon4)
        .LS_FIELD(play)
        .LS_FIELD(previousArrow)
        .LS_FIELD(nextArrow)
        .LS_FIELD(backButton)
        .LS_FIELD(weaponTutorial)
        .method("OnBuy", &Level3SpecialWeaponSelection::OnBuy)
        .method("OnEquip", &Level3SpecialWeaponSelection::OnEquip)
        .method("SelectWeapon", &Level3SpecialWeaponSelection::SelectWeapon)
        .method("OnPlay", &Level3SpecialWeaponSelection::OnPlay);
}

int Level3SpecialWeaponSelection::coins() {
    if (auto* economy = Sniper::EconomyManager::instance.get()) return economy->currentCoins;
    return Constants::GetCoins();
}

void Level3SpecialWeaponSelection::onEnable() {
    running_ = false;
    if (StoredSettings::getInt(kStepKey, 0) != kStepPending) return;
    if (secondRifleOwned()) {
        // Bought already (for the fourth mission's own requirement): there is nothing to insist
        // on, and a PLAY locked until a purchase that cannot happen would trap the player. The
        // step is over, so the menu goes back to opening on the level cards.
        StoredSettings::setInt(kStepKey, 0);
        Log::info("second-rifle step: the rifle is owned already; nothing to do");
        return;
    }
    StoredSettings::setInt(kStepKey, kStepDone);
    running_ = true;
    for (Button* b : {weapon1.get(), weapon3.get(), weapon4.get(), previousArrow.get(), nextArrow.get()})
        if (b) b->setInteractable(false);
    startRoutine(setPlayLater(false));
    if (GameObject* back = backButton.get()) back->setActive(false);
    if (Behaviour* tutorial = weaponTutorial.get()) tutorial->setEnabled(true);
    grantShortfall();
}

bool Level3SpecialWeaponSelection::secondRifleOwned() {
    if (auto* economy = Sniper::EconomyManager::instance.get())
        if (static_cast<int>(economy->weaponEconomy.size()) > kSecondRifle)
            return economy->weaponEconomy[kSecondRifle].isUnlocked;
    return Constants::GetWeaponLockStatus(0, kSecondRifle) == 1;
}

void Level3SpecialWeaponSelection::grantShortfall() {
    // BACK is hidden and PLAY locked until the second rifle is bought: a player without the coins
    // would be stuck here, so they get the difference to its price.
    int price = kBuyThreshold;
    if (const Sniper::WeaponList* list = Sniper::WeaponList::Instance(); list && list->count() > kSecondRifle)
        price = std::max(list->weapons[kSecondRifle].unlockPrice, 0);
    const int have = coins();
    if (have >= price) return;
    granted_ = price - have;
    Constants::SetCoins(price);
    if (auto* economy = Sniper::EconomyManager::instance.get()) economy->currentCoins = price;
    Log::info("second-rifle step: granted " + std::to_string(granted_) + " coins towards the second weapon");
}

void Level3SpecialWeaponSelection::OnBuy() {
    if (!running_) return;
    if (coins() < kBuyThreshold) return;
    if (Button* b = weapon2.get()) b->setInteractable(false);
    startRoutine(setPlayLater(false));
}

void Level3SpecialWeaponSelection::OnEquip() {
    if (!running_) return;
    startRoutine(setPlayLater(true));
}

void Level3SpecialWeaponSelection::SelectWeapon() {
    if (!running_) return;
    if (Button* b = weapon2.get()) b->press();
    startRoutine(setPlayLater(false));
}

void Level3SpecialWeaponSelection::OnPlay() {}

Routine Level3SpecialWeaponSelection::setPlayLater(bool interactable) {
    co_await realSeconds(kAfterHandlersSeconds);
    if (Button* p = play.get()) p->setInteractable(interactable);
}

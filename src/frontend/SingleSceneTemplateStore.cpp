/*
 * Shows one weapon at a time and lets the player browse, buy and equip. Browsing goes through
 * step, which swaps the visible weapon and has checkifCurrentWeaponPurchasedAndEquiped redraw the
 * buttons; buying and equipping change the stored state and then call the same redraw. Ownership
 * is one stored flag per weapon, coins are read from the Coins setting, and the equipped weapon is
 * kept both in storage and in SessionManager.
 */
#include "frontend/SingleSceneTemplateStore.hpp"

#include <algorithm>

#include "audio/SoundManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace SingleSceneTemplate {

namespace {
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
// Ignores an index outside the list, so the weapon, info and highlight lists may differ in length.
void setAt(const std::vector<Ref<GameObject>>& list, int i, bool on) {
    if (i >= 0 && i < static_cast<int>(list.size())) setActive(list[static_cast<size_t>(i)], on);
}
std::string purchasedKey(int w) { return "KEY_WEAPON_PURCHASED" + std::to_string(w); }
int hudCoins() { return StoredSettings::getInt("Coins", 0); }
// Goes through the header when there is one; otherwise the total is written straight to the
// setting that hudCoins reads.
void setHudCoins(int value) {
    if (auto* header = HeaderFooter::Instance.get())
        header->TotalCoins(value);
    else
        StoredSettings::setInt("Coins", value);
}
}  // namespace

void Store::describe(TypeBuilder<Store>& t) {
    t.LS_FIELD(weaponsArray)
        .LS_FIELD(weaponInfo)
        .LS_FIELD(highlightedArr)
        .LS_FIELD(gunsCost)
        .LS_FIELD(buyButton)
        .LS_FIELD(equipButton)
        .LS_FIELD(equippedButton)
        .LS_FIELD(costImage)
        .LS_FIELD(costText)
        .LS_FIELD(buyCanvas)
        .LS_FIELD(notEnoughCoinsCanvas)
        .LS_FIELD(gunPurchasedCanvas)
        .LS_FIELD(nextButton)
        .LS_FIELD(previousButton)
        .method("NextButtonClicked", &Store::NextButtonClicked)
        .method("PreviousButtonClicked", &Store::PreviousButtonClicked)
        .method("JumpOnRequiredGun", &Store::JumpOnRequiredGun)
        .method("BuyClicked", &Store::BuyClicked)
        .method("BuyNoClicked", &Store::BuyNoClicked)
        .method("BuyYesClicked", &Store::BuyYesClicked)
        .method("EquipButtonAction", &Store::EquipButtonAction)
        .method("OkNotEnoughCoinsClicked", &Store::OkNotEnoughCoinsClicked)
        .method("OkPurchasedGunClicked", &Store::OkPurchasedGunClicked)
        .method("buttonClick", &Store::buttonClick);
}

// Returns -1 for a weapon without a price entry, which callers treat as not for sale. A negative
// entry becomes 0, a free weapon, and so cannot be mistaken for that.
int Store::priceOf(int w) const {
    if (w < 0 || w >= static_cast<int>(gunsCost.size())) return -1;
    return std::max(0, gunsCost[static_cast<size_t>(w)]);
}

void Store::start() {
    previousWeaponIndex = currentWeaponIndex = 0;
    equipedWeaponIndex = StoredSettings::getInt("equiepdWeapon", 0);
    StoredSettings::setInt(purchasedKey(0), 1);  // the first weapon is always owned
    // Everything is hidden first, whatever the scene left active, so that just weapon 0 is in view
    // afterwards.
    for (int w = 0; w < weaponCount(); ++w) showWeapon(w, false);
    for (size_t i = 0; i < highlightedArr.size(); ++i) setActive(highlightedArr[i], i == 0);
    showWeapon(0, true);
    checkifCurrentWeaponPurchasedAndEquiped();
}

void Store::showWeapon(int w, bool on) {
    setAt(weaponsArray, w, on);
    setAt(weaponInfo, w, on);
}

// An owned weapon shows either the equip or the equipped button; one not owned shows the buy
// button and cost if it has a price. The arrows disappear at the ends of the list.
void Store::checkifCurrentWeaponPurchasedAndEquiped() {
    const int w = currentWeaponIndex;
    const bool owned = StoredSettings::getInt(purchasedKey(w), 0) == 1;
    const int price = priceOf(w);
    setActive(buyButton, !owned && price >= 0);
    setActive(costImage, !owned && price >= 0);
    setActive(equippedButton, owned && w == equipedWeaponIndex);
    setActive(equipButton, owned && w != equipedWeaponIndex);
    if (!owned)
        if (Text* t = costText.get()) t->setText(price >= 0 ? std::to_string(price) : "");
    setActive(previousButton, w > 0);
    setActive(nextButton, w + 1 < weaponCount());
}

void Store::JumpOnRequiredGun(int index) {
    ::SoundManager::PlayFX(FX::ButtonClick);
    const int n = weaponCount();
    if (n == 0) return;
    // An index past either end goes to the nearest weapon: with 4 weapons, 9 becomes 3.
    const int target = std::clamp(index, 0, n - 1);
    // Moves by the same handlers as the arrow buttons, so each step does what a click would do.
    // From weapon 0 to 3 that is three Next clicks.
    while (currentWeaponIndex != target) {
        const int before = currentWeaponIndex;
        if (target > currentWeaponIndex)
            NextButtonClicked();
        else
            PreviousButtonClicked();
        if (currentWeaponIndex == before) break;  // a list that would not move
    }
}

void Store::step(int delta, bool moveHighlight) {
    const int n = weaponCount();
    if (n == 0) return;
    // With 3 weapons, a step of +1 from index 2 is clamped back to 2, and the next line leaves
    // without redrawing.
    const int next = std::clamp(currentWeaponIndex + delta, 0, n - 1);
    if (next == currentWeaponIndex) return;  // at an end: nothing to move to
    // Between steps previousWeaponIndex equals currentWeaponIndex, so this hides the weapon now in
    // view. It has to come before the new one is shown.
    showWeapon(previousWeaponIndex, false);
    if (moveHighlight) {
        setAt(highlightedArr, currentWeaponIndex, false);
        setAt(highlightedArr, next, true);
    }
    currentWeaponIndex = next;
    showWeapon(currentWeaponIndex, true);
    checkifCurrentWeaponPurchasedAndEquiped();
    previousWeaponIndex = currentWeaponIndex;
}

void Store::BuyClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    setActive(buyCanvas, true);
}

void Store::BuyNoClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    setActive(buyCanvas, false);
}

void Store::BuyYesClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    setActive(buyCanvas, false);
    const int w = currentWeaponIndex;
    const int price = priceOf(w);
    if (price < 0) {
        Log::warning("store: weapon " + std::to_string(w) + " has no price; it is not for sale");
        return;
    }
    // Having exactly the price is enough: 500 coins buy a weapon costing 500 and leave 0.
    if (hudCoins() < price) {
        setActive(notEnoughCoinsCanvas, true);
        return;
    }
    // The ownership flag and the new balance are both set before the save, so they are written
    // together.
    StoredSettings::setInt(purchasedKey(w), 1);
    setHudCoins(hudCoins() - price);
    StoredSettings::save();
    // Buying does not equip: the redraw now offers the equip button.
    checkifCurrentWeaponPurchasedAndEquiped();
    setActive(gunPurchasedCanvas, true);
}

void Store::EquipButtonAction() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    equipedWeaponIndex = currentWeaponIndex;
    // The run state counts guns from 1 while the store counts from 0: the third weapon is stored
    // as 2 and passed on as 3. LevelSelection takes the 1 off again when it compares with the
    // required gun.
    SessionManager::currentSelectedGunIndex = currentWeaponIndex + 1;
    StoredSettings::setInt("equiepdWeapon", equipedWeaponIndex);
    checkifCurrentWeaponPurchasedAndEquiped();
}

void Store::OkNotEnoughCoinsClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    setActive(notEnoughCoinsCanvas, false);
}

void Store::OkPurchasedGunClicked() {
    ::SoundManager::PlayFX(FX::ButtonClick);
    setActive(gunPurchasedCanvas, false);
}

// Passes the index on unchanged; the screen router decides whether it means play, store or back.
void Store::buttonClick(int index) {
    if (onSTbuttonclick.hasSubscribers()) onSTbuttonclick.raise(index);
}

}  // namespace SingleSceneTemplate

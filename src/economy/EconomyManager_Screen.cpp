// The weapon screen of the main menu: browsing, the statistic bars, buy / equip buttons and the
// upgrade view with its parts on the model.
#include <algorithm>

#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "frontend/CameraTweener.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "tutorials/WeaponTutorial.hpp"

using namespace platform;

namespace Sniper {

namespace {
// Paired by position with the button array in SetUpgradeUI, so a change of order or length here
// has to be made there too.
constexpr UpgradeID kScreenTypes[] = {UpgradeID::Ammo, UpgradeID::Body, UpgradeID::Muzzle, UpgradeID::Scope};

// An unset widget is skipped, so a scene may leave out parts of the screen without checks at each
// call.
void show(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
void show(const Ref<Button>& b, bool on) {
    if (b) b->gameObject().setActive(on);
}
// The earlier tween on the image is dropped first; otherwise, when weapons are changed faster than
// the bars fill, two tweens would pull the same bar towards different values. The target is
// clamped, so a ratio such as 1.2 ends as a full bar.
void fillTo(const Ref<Image>& image, float to, float seconds) {
    if (!image) return;
    Tweens::kill(*image);
    Tweens::fillAmount(*image, std::clamp(to, 0.0f, 1.0f), seconds);
}
// These strings are the middle part of the object names that upgradePart looks up on the model, so
// renaming one here means renaming the scene objects as well.
const char* partTypeName(UpgradeID u) {
    switch (u) {
        case UpgradeID::Ammo:
            return "Ammo";
        case UpgradeID::Body:
            return "Body";
        case UpgradeID::Muzzle:
            return "Muzzle";
        case UpgradeID::Scope:
            return "Scope";
        case UpgradeID::Clip:
            return "Clip";
        default:
            return "";
    }
}
void clickSound() {
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
}
}  // namespace

// With three weapons and index 2, Left is shown and Right is hidden. With an empty list and index
// 0 both are hidden.
void EconomyManager::UpdateArrows() {
    const int n = static_cast<int>(weaponEconomy.size());
    show(economyUI.Left, currentGunIndex > 0);
    show(economyUI.Right, currentGunIndex + 1 < n);
}

void EconomyManager::NextWeapon() {
    if (WeaponTutorial::instance) return;  // no browsing while the tutorial runs
    const int n = static_cast<int>(weaponEconomy.size());
    if (currentGunIndex + 1 >= n) return;  // the arrow is hidden there; a stray tap does nothing
    ++currentGunIndex;
    ChangeWeapon(currentGunIndex);
}

void EconomyManager::PreviousWeapon() {
    if (WeaponTutorial::instance || currentGunIndex <= 0) return;
    --currentGunIndex;
    ChangeWeapon(currentGunIndex);
}

// Every change of the weapon in view ends here: the arrows, the next screen's selection indices,
// the action buttons and, through WeaponUIManager, the bars and pictures. An index outside
// weaponEconomy leaves the screen as it was.
void EconomyManager::ChangeWeapon(int weaponID) {
    // Event names count weapons from 1, so index 0 is sent as Weapon_Selected_1.
    Analytics::designEvent("Weapon_Selected_" + std::to_string(weaponID + 1));
    if (weaponID < 0 || weaponID >= static_cast<int>(weaponEconomy.size())) return;
    currentGunIndex = weaponID;
    UpdateArrows();
    startRoutine(selectorsLater(weaponID));
    clickSound();
    const WeaponEconomy& e = weaponEconomy[static_cast<size_t>(weaponID)];
    // Marker and equip button are both cleared first, then at most one comes back: the marker when
    // this weapon is the equipped one, the equip button when it is owned but not equipped. A
    // locked weapon gets the buy button alone.
    show(economyUI.equippedMarker, false);
    show(economyUI.weaponEquipButton, false);
    show(economyUI.weaponBuyButton, !e.isUnlocked);
    if (e.isUnlocked) {
        if (Constants::GetCurrentWeapon() == weaponID)
            show(economyUI.equippedMarker, true);
        else
            show(economyUI.weaponEquipButton, true);
    }
    // The price label is taken to be the first child of the buy button. If the button, that child
    // or its Text is absent, the price is skipped.
    if (Button* buy = economyUI.weaponBuyButton.get())
        if (Transform* price = buy->transform().child(0))
            if (auto* t = price->gameObject().getComponent<Text>()) t->setText(std::to_string(e.unlockPrice));
    // Both must be set before WeaponUIManager runs: it reads selectedWeaponID, while the upgrade
    // methods work on currentWeapon.
    selectedWeaponID = currentWeapon = weaponID;
    WeaponUIManager();
}

// The index is taken by value because the routine goes on after the wait, when the caller's
// variables are gone.
Routine EconomyManager::selectorsLater(int weaponID) {
    co_await realSeconds(0.2f);
    for (size_t i = 0; i < weaponViews.size(); ++i) weaponViews[i].weaponButton.set(static_cast<int>(i) == weaponID);
}

void EconomyManager::WeaponUIManager() {
    if (selectedWeaponID < 0 || selectedWeaponID >= static_cast<int>(weaponEconomy.size())) return;
    const WeaponEconomy& r = weaponEconomy[static_cast<size_t>(selectedWeaponID)];
    const float d = economyUI.fillAmountDuration;
    fillTo(economyUI.damageFiller, r.damage, d);
    fillTo(economyUI.stabilityFiller, r.stability, d);
    // Zoom and magazine are stored as plain amounts and scaled to a bar here: zoom 6 fills 6 / 15
    // = 0.4, and a magazine of 5 fills half. The other statistics go in unscaled, so their records
    // must already hold values from 0 to 1.
    fillTo(economyUI.maxZoomFiller, static_cast<float>(r.maxZoom) / 15.0f, d);
    fillTo(economyUI.magazineFiller, static_cast<float>(r.magazineSize) / 10.0f, d);
    fillTo(economyUI.rangeFiller, r.range, d);
    fillTo(economyUI.reloadingTimeFiller, r.reloadingTime, d);
    if (Text* t = economyUI.weaponNameText.get()) t->setText(r.shownName);
    WeaponManagement();
}

void EconomyManager::WeaponManagement() {
    for (size_t i = 0; i < weaponViews.size(); ++i) {
        show(weaponViews[i].weaponImage, static_cast<int>(i) == selectedWeaponID);
        weaponViews[i].weaponButton.set(static_cast<int>(i) == selectedWeaponID);
    }
    // The loop above runs over weaponViews but ownership comes from weaponEconomy, so the index is
    // checked against that list before use. A selection outside it counts as not owned and
    // disables the upgrade button.
    const bool owned = selectedWeaponID >= 0 && selectedWeaponID < static_cast<int>(weaponEconomy.size()) &&
                       weaponEconomy[static_cast<size_t>(selectedWeaponID)].isUnlocked;
    if (Button* up = economyUI.weaponSelectionUpgradeButton.get()) up->setInteractable(owned);
}

// Switches between browsing (true) and the upgrade view (false). Passing true while already
// browsing refreshes the type buttons and the visible groups but leaves the camera, the model and
// the weapon alone.
void EconomyManager::WeaponAndUpgrades(bool isWeaponSelection) {
    SetUpgradeUI();
    UpdateUpgradeButtonUI(UpgradeID::Default);
    // Has to be worked out before upgradeView_ is overwritten below, since it depends on the view
    // being left.
    const bool leavingUpgrades = isWeaponSelection && upgradeView_;
    if (leavingUpgrades) {
        UpgradeManager(0);
        // No part has the type Default, so this hides every part, including a previewed one that
        // was not bought. SetCurrentUpgrades below then shows the bought ones again; in the
        // reverse order they would end up hidden.
        UpgradeObjectsManager(UpgradeID::Default, -1);
        defaultUpgradeID = UpgradeID::Default;
        show(economyUI.weaponUpgradeButton, false);
        SetCurrentUpgrades(true, UpgradeID::Default);
    }
    upgradeView_ = !isWeaponSelection;
    show(economyUI.weaponSelectionButtons, isWeaponSelection);
    show(economyUI.weaponUpgradeButtons, !isWeaponSelection);
    if (!isWeaponSelection) {
        show(economyUI.weaponUpgradeButton, false);
        SetCurrentUpgrades(true, UpgradeID::Default);
        // No upgrade type is picked yet on entry, so a cost left from an earlier visit is cleared
        // until ShowWeaponUpgrade writes a new one.
        if (Text* t = economyUI.weaponCostText.get()) t->setText("");
    } else if (leavingUpgrades) {
        // Restores the buy, equip and marker state and the bars for the weapon just upgraded. It
        // is kept to a real return from the upgrade view because ChangeWeapon also logs a
        // selection event and plays the click sound.
        ChangeWeapon(currentWeapon);
    }
}

void EconomyManager::WeaponSelectionAndUpgrades(bool isWeaponSelection) {
    clickSound();
    WeaponTutorial* tutorial = WeaponTutorial::instance.get();
    if (!tutorial) {
        WeaponAndUpgrades(isWeaponSelection);
        return;
    }
    // During the tutorial a press counts only at its own step: TapBack for returning to the
    // weapons, TapUpgrade for opening the upgrades. The view is switched before AssignTask is
    // called, so the tutorial moves on with the new view in place.
    const bool expected = isWeaponSelection ? WeaponTutorial::at(WeaponTutorialEnum::TapBack)
                                            : WeaponTutorial::at(WeaponTutorialEnum::TapUpgrade);
    if (!expected) return;
    WeaponAndUpgrades(isWeaponSelection);
    tutorial->AssignTask();
}

void EconomyManager::UpgradeUIManager(GameObject* upgradeTypeButton) {
    const UpgradeType* type = upgradeTypeButton ? upgradeTypeButton->getComponent<UpgradeType>() : nullptr;
    if (!type) {
        Log::warning("economy: an upgrade button without an UpgradeType was pressed");
        return;
    }
    UpgradeUIManager(*type);
}

void EconomyManager::UpgradeUIManager(const UpgradeType& upgradeType) {
    const int u = static_cast<int>(upgradeType.upgradeID);
    WeaponTutorial* tutorial = WeaponTutorial::instance.get();
    if (!tutorial) {
        UpgradeHandler(upgradeType);
        return;
    }
    clickSound();
    // Indexed by the numeric value of UpgradeID, so the entries must stay in the order Ammo, Body,
    // Muzzle, Scope (0 to 3). The range test below comes first in its condition so that other
    // values never reach the table.
    static constexpr WeaponTutorialEnum kStepFor[] = {WeaponTutorialEnum::TapAmmo, WeaponTutorialEnum::TapBody,
                                                      WeaponTutorialEnum::TapMuzzle, WeaponTutorialEnum::TapScope};
    if (u < 0 || u >= 4 || !WeaponTutorial::at(kStepFor[u])) return;
    UpgradeHandler(upgradeType);
    tutorial->AssignTask();
}

void EconomyManager::UpgradeHandler(const UpgradeType& upgradeType) {
    clickSound();
    const int u = static_cast<int>(upgradeType.upgradeID);
    if (u < 0 || u >= 4) return;  // Clip has no button
    defaultUpgradeID = upgradeType.upgradeID;
    // A part that adds to the model leaves the fitted one of its type in place; one that
    // replaces it hides the fitted one while the next is previewed.
    SetCurrentUpgrades(upgradeType.upgradeProperty == UpgradeProperty::Addition, defaultUpgradeID);
    ShowWeaponUpgrade(defaultUpgradeID);
}

void EconomyManager::UpgradeManager(int index) {
    if (CameraTweener* rig = CameraTweener::instance.get()) rig->ChangeCamera(index);
}

// Previews the upgrade at the type's current index on the model and offers it for sale. Default
// clears the type highlight and hides the buy button but does not move the camera.
void EconomyManager::ShowWeaponUpgrade(UpgradeID u) {
    if (u != UpgradeID::Default) UpgradeManager(static_cast<int>(u) + 1);  // views 1..5 are Ammo..Clip
    UpdateUpgradeButtonUI(u);
    // Hidden up front so that the early returns below leave nothing to buy on screen.
    show(economyUI.weaponUpgradeButton, false);
    currentUpgradeType = u;
    const int w = currentWeapon;
    if (w < 0 || w >= static_cast<int>(weaponEconomy.size()) || u == UpgradeID::Default) return;
    WeaponEconomy& r = weaponEconomy[static_cast<size_t>(w)];
    const auto& list = r.upgrades(u);
    const int count = static_cast<int>(list.size());
    int n = r.currentUpgradeIndex[static_cast<size_t>(u)];
    // The index can stand one past the end: with three upgrades and index 3, the last one (2) is
    // shown. An empty list gives -1 and stops at the next check.
    if (n >= count) n = count - 1;
    if (n < 0) return;
    UpgradeObjectsManager(u, n);
    const Upgrade& up = list[static_cast<size_t>(n)];
    show(economyUI.weaponUpgradeButton, !up.isUnlocked);
    if (Text* t = economyUI.weaponCostText.get()) t->setText(up.isUnlocked ? "OWNED" : std::to_string(up.upgradeCost));
}

// Scope with index 2 is searched as "Parts/Scope2" under the weapon's weaponImage object. Null
// covers a weapon without a view, an unset image and a model that lacks the part, so callers must
// test the result.
GameObject* EconomyManager::upgradePart(int w, UpgradeID type, int index) const {
    if (w < 0 || w >= static_cast<int>(weaponViews.size())) return nullptr;
    GameObject* model = weaponViews[static_cast<size_t>(w)].weaponImage.get();
    if (!model) return nullptr;
    Transform* t = model->transform().find(std::string("Parts/") + partTypeName(type) + std::to_string(index));
    return t ? &t->gameObject() : nullptr;
}

// Sets every listed part of the current weapon, bought or not, so that at most the one matching
// both type and index stays active.
void EconomyManager::UpgradeObjectsManager(UpgradeID type, int index) {
    const int w = currentWeapon;
    if (w < 0 || w >= static_cast<int>(weaponEconomy.size())) return;
    const WeaponEconomy& r = weaponEconomy[static_cast<size_t>(w)];
    for (UpgradeID t : {UpgradeID::Ammo, UpgradeID::Body, UpgradeID::Muzzle, UpgradeID::Scope, UpgradeID::Clip})
        for (int i = 0; i < static_cast<int>(r.upgrades(t).size()); ++i)
            if (GameObject* part = upgradePart(w, t, i)) part->setActive(t == type && i == index);
}

// Acts on the last bought part of each type and leaves the other parts untouched. With isOn true
// all of these are shown; with false, the one of upgradeID is hidden and the rest are shown, or
// all are hidden when upgradeID is Default.
void EconomyManager::SetCurrentUpgrades(bool isOn, UpgradeID upgradeID) {
    const int w = currentWeapon;
    if (w < 0 || w >= static_cast<int>(weaponEconomy.size())) return;
    const WeaponEconomy& r = weaponEconomy[static_cast<size_t>(w)];
    for (UpgradeID t : {UpgradeID::Ammo, UpgradeID::Body, UpgradeID::Muzzle, UpgradeID::Scope, UpgradeID::Clip}) {
        const int bought = WeaponStore::boughtCount(r, w, t);
        if (bought <= 0) continue;
        // Parts are numbered from 0, so with two bought the fitted one is index 1. Nothing bought
        // was skipped above, which keeps the index from becoming -1.
        GameObject* part = upgradePart(w, t, bought - 1);
        if (!part) continue;
        part->setActive(isOn || (upgradeID != UpgradeID::Default && t != upgradeID));
    }
}

// At most one of the four is set. Default matches none of them and so clears the whole row.
void EconomyManager::UpdateUpgradeButtonUI(UpgradeID upgradeID) {
    economyUI.ammoToggleButton.set(upgradeID == UpgradeID::Ammo);
    economyUI.bodyToggleButton.set(upgradeID == UpgradeID::Body);
    economyUI.muzzleToggleButton.set(upgradeID == UpgradeID::Muzzle);
    economyUI.scopeToggleButton.set(upgradeID == UpgradeID::Scope);
}

void EconomyManager::SetUpgradeUI() {
    const int w = currentWeapon;
    if (w < 0 || w >= static_cast<int>(weaponEconomy.size())) return;
    const WeaponEconomy& r = weaponEconomy[static_cast<size_t>(w)];
    const Ref<Button>* buttons[] = {&economyUI.ammoButton, &economyUI.bodyButton, &economyUI.muzzleButton,
                                    &economyUI.scopeButton};
    for (int i = 0; i < 4; ++i) {
        Button* b = buttons[i]->get();
        if (!b) continue;
        const UpgradeID t = kScreenTypes[i];
        const auto& list = r.upgrades(t);
        const int n = r.currentUpgradeIndex[static_cast<size_t>(t)];
        // A type can be pressed while its current index points at an upgrade that is still locked.
        // With three upgrades, index 1 and that one locked, the button is enabled; index 3 is past
        // the end and disables it, as does an empty list. The bounds are tested before the element
        // is read.
        b->setInteractable(n >= 0 && n < static_cast<int>(list.size()) && !list[static_cast<size_t>(n)].isUnlocked);
    }
}

}  // namespace Sniper

/*
 * Runs the shop, coin display, rewarded videos, energy display and level selection. Purchases go
 * through WeaponStore on the shared weaponEconomy records; after a success the stored values are
 * read again and the widgets updated. Coin payments are stored first and then counted up on
 * screen, so displayedCoins_ can trail currentCoins. videoPending_ remembers that this manager
 * started a video, and without it no reward is paid. Level selection needs RefreshLevelCardData()
 * before a card is chosen, because unlockedLevels starts as zeros and decides whether a card can
 * be played.
 */
#include "economy/EconomyManager.hpp"

#include <algorithm>

#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "economy/TimeManagement.hpp"
#include "economy/WeaponList.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "tutorials/WeaponTutorial.hpp"

using namespace platform;

namespace Sniper {

namespace {
// Sent with each video request and compared when a video completes, so a completion for another
// placement pays nothing.
constexpr int kRewardedPlacement = 0;
constexpr int kVideoCoins = 100;

// References to scene objects may be empty. This helper and setText skip those, so callers need no
// check of their own.
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
void setText(const Ref<Text>& t, const std::string& s) {
    if (t) t->setText(s);
}
}  // namespace

// --- Descriptions ---------------------------------------------------------------------------------

void EconomyUI::describe(TypeBuilder<EconomyUI>& t) {
    t.LS_FIELD(coinsText)
        .LS_FIELD(coinsToAddText)
        .LS_FIELD(gemsText)
        .LS_FIELD(gemsToAddText)
        .LS_FIELD(userPowerFiller)
        .LS_FIELD(userPowerBatteryText)
        .LS_FIELD(powerTimerText)
        .LS_FIELD(levelCardEmptyStarSprite)
        .LS_FIELD(levelCardFilledStarSprite)
        .LS_FIELD(levelLabelText)
        .LS_FIELD(levelCashRewardsText)
        .LS_FIELD(levelGoldRewardsText)
        .LS_FIELD(userLevelRewardsText)
        .LS_FIELD(levelSelectionPlayButton)
        .LS_FIELD(chapterPlayButton)
        .LS_FIELD(chapterSideBar)
        .LS_FIELD(notEnoughCoinsDialog)
        .LS_FIELD(weaponPurchaseDialog)
        .LS_FIELD(weaponUnlockedCaption)
        .LS_FIELD(weaponUpgradedCaption)
        .LS_FIELD(weaponShine)
        .LS_FIELD(energyDialog)
        .LS_FIELD(fullPowerFeedback)
        .LS_FIELD(weaponPurchaseDialogText)
        .LS_FIELD(damageFiller)
        .LS_FIELD(rangeFiller)
        .LS_FIELD(stabilityFiller)
        .LS_FIELD(maxZoomFiller)
        .LS_FIELD(magazineFiller)
        .LS_FIELD(reloadingTimeFiller)
        .LS_FIELD(weaponNameText)
        .LS_FIELD(weaponCostText)
        .LS_FIELD(weaponSelectionUpgradeButton)
        .LS_FIELD(weaponUpgradeButton)
        .LS_FIELD(weaponBuyButton)
        .LS_FIELD(weaponEquipButton)
        .LS_FIELD(Right)
        .LS_FIELD(Left)
        .LS_FIELD(ammoButton)
        .LS_FIELD(bodyButton)
        .LS_FIELD(muzzleButton)
        .LS_FIELD(scopeButton)
        .LS_FIELD(ammoToggleButton)
        .LS_FIELD(bodyToggleButton)
        .LS_FIELD(muzzleToggleButton)
        .LS_FIELD(scopeToggleButton)
        .LS_FIELD(equippedMarker)
        .LS_FIELD(weaponSelectionButtons)
        .LS_FIELD(weaponUpgradeButtons)
        .LS_FIELD(fillAmountDuration);
}

void WeaponView::describe(TypeBuilder<WeaponView>& t) {
    t.LS_FIELD(weaponButton).LS_FIELD(weaponImage).LS_FIELD(weaponImageRequiredWeaponDialog);
}

void UpgradeType::describe(TypeBuilder<UpgradeType>& t) { t.LS_FIELD(upgradeID).LS_FIELD(upgradeProperty); }

// Copies the stored level and points into the component; maxUserPower is left as it was.
void PlayerData::Refresh() {
    userLevel = Constants::GetUserLevel();
    userLevelProgress = Constants::GetUserLevelProgress();
}

void PlayerData::describe(TypeBuilder<PlayerData>& t) {
    t.LS_FIELD(userLevel).LS_FIELD(userLevelProgress).LS_FIELD(maxUserPower);
}

void EconomyManager::describe(TypeBuilder<EconomyManager>& t) {
    // The cast at UpgradeUIManager fixes which signature is registered, since the bare name of an
    // overloaded method does not identify one function.
    t.LS_FIELD(playerData)
        .LS_FIELD(economyUI)
        .LS_FIELD(weaponViews)
        .LS_FIELD(weaponTutorialObject)
        .LS_FIELD(cashAnimationSeconds)
        .LS_FIELD(coinAnimationSeconds)
        .LS_FIELD(chaptersList)
        .method("BuyWeapon", &EconomyManager::BuyWeapon)
        .method("EquipWeapon", &EconomyManager::EquipWeapon)
        .method("BuyWeaponUpgrade", &EconomyManager::BuyWeaponUpgrade)
        .method("UnlockAllUpgrades", &EconomyManager::UnlockAllUpgrades)
        .method("AddCashAnimation", &EconomyManager::AddCashAnimation)
        .method("AddCoinsAnimation", &EconomyManager::AddCoinsAnimation)
        .method("WatchVideoToGetCoins", &EconomyManager::WatchVideoToGetCoins)
        .method("WatchVideoToGetUserPower", &EconomyManager::WatchVideoToGetUserPower)
        .method("OpenLevelSelectionScene", &EconomyManager::OpenLevelSelectionScene)
        .method("ChangeLevelCard", &EconomyManager::ChangeLevelCard)
        .method("ChangeChapter", &EconomyManager::ChangeChapter)
        .method("ChapterUIManager", &EconomyManager::ChapterUIManager)
        .method("ResetLevelSelection", &EconomyManager::ResetLevelSelection)
        .method("NextWeapon", &EconomyManager::NextWeapon)
        .method("PreviousWeapon", &EconomyManager::PreviousWeapon)
        .method("ChangeWeapon", &EconomyManager::ChangeWeapon)
        .method("WeaponAndUpgrades", &EconomyManager::WeaponAndUpgrades)
        .method("UpgradeUIManager",
                static_cast<void (EconomyManager::*)(GameObject*)>(&EconomyManager::UpgradeUIManager))
        .method("WeaponSelectionAndUpgrades", &EconomyManager::WeaponSelectionAndUpgrades);
}

// --- Life -----------------------------------------------------------------------------------------

void EconomyManager::onEnable() {
    // Stays set while the component is disabled; onDestroy() is what clears it.
    instance = Ref<EconomyManager>(this);
    const WeaponList* list = WeaponList::Instance();
    if (list) {
        // Runs before the records are built, so on a fresh install they are made after the weapon
        // statistics have been seeded.
        Constants::SetFirstTimePreferences(list->weapons);
        // The key's stored default names weapon 1, which would equip that weapon the moment it is
        // bought; a fresh install has weapon 0 in hand, so say so.
        if (!StoredSettings::hasKey(Constants::CURRENT_WEAPON)) Constants::SetCurrentWeapon(0);
        weaponEconomy = WeaponStore::recordsFor(list->weapons);
    } else {
        weaponEconomy.clear();
    }
    DataRefreshManager();
    // Zeros until RefreshLevelCardData() loads the stored counts. Until then the side bar treats
    // each card as locked, because no index is below 0.
    unlockedLevels.assign(chaptersList.size(), 0);
    // The subscription is followed by one direct call with the present energy, so the display does
    // not have to wait for a change. If TimeManagement does not exist yet, the first event fills
    // it in.
    energySub_ = TimeManagement::onEnergyChanged.subscribe([this](const EnergyState& s) { showEnergy(s); });
    if (TimeManagement* tm = TimeManagement::instance.get()) showEnergy(tm->energy());
    videoDone_ = AdService::onRewardedVideoCompleted.subscribe([this](int placement) {
        if (placement == kRewardedPlacement && videoPending_) WatchVideoReward();
    });
    // A video that ends any other way pays nothing, now or later.
    videoClosed_ = AdService::onRewardedVideoClosed.subscribe([this](int) { videoPending_ = false; });
    videoFailed_ = AdService::onRewardedVideoFailed.subscribe([this](int) { videoPending_ = false; });
}

void EconomyManager::onDisable() {
    energySub_.reset();
    videoDone_.reset();
    videoClosed_.reset();
    videoFailed_.reset();
    // A video still running when the screen is disabled must not pay after it is enabled again, so
    // the claim is dropped together with the subscriptions.
    videoPending_ = false;
    // The counter's steps stop with the screen; the balance was stored before they began.
    displayedCoins_ = currentCoins;
}

void EconomyManager::onDestroy() {
    // Another manager may have taken over the reference in its own onEnable() before this one is
    // destroyed; that reference must be kept.
    if (instance.get() == this) instance = nullptr;
}

// --- Weapons --------------------------------------------------------------------------------------

void EconomyManager::DataRefreshManager() {
    currentCoins = Constants::GetCoins();
    currentEquippedWeapon = Constants::GetCurrentWeapon();
    if (playerData) playerData->Refresh();
    UpdateWeaponStoredSettings();
    for (size_t i = 0; i < weaponViews.size(); ++i)
        weaponViews[i].weaponButton.set(static_cast<int>(i) == selectedWeaponID);
    // A running count-up writes the text itself. Showing the final balance here would make the
    // number jump ahead and then fall back at the next step.
    if (!counter_ || !Engine::current().routines().isRunning(counter_)) showCoins(currentCoins);
}

void EconomyManager::UpdateWeaponStoredSettings() { WeaponStore::refresh(weaponEconomy); }

// The event is raised for refusals as well as purchases, so subscribers must look at the result.
// The dialog is opened for a lack of coins, while other refusals are only logged and raised.
void EconomyManager::report(PurchaseResult r, const std::string& what) {
    Log::info("economy: " + what + ": " + Sniper::describe(r));
    if (r == PurchaseResult::NotEnoughCoins) setActive(economyUI.notEnoughCoinsDialog, true);
    if (onPurchase.hasSubscribers()) onPurchase.raise(r);
}

void EconomyManager::BuyWeapon() {
    if (auto* sm = SoundManager::instance.get()) sm->WeaponUnlockSound(false);
    // Copied once so that the purchase, the dialog, the redraw and the report all name the same
    // weapon, even if the selection changes on the way.
    const int w = selectedWeaponID;
    const PurchaseResult r = WeaponStore::buyWeapon(weaponEconomy, w);
    if (r == PurchaseResult::Bought) {
        DataRefreshManager();
        // The index is used unchecked, which relies on buyWeapon() returning Bought only for a
        // weapon in the records.
        const WeaponEconomy& e = weaponEconomy[static_cast<size_t>(w)];
        setText(economyUI.weaponPurchaseDialogText, e.shownName + "\nUNLOCKED\nSUCCESSFULLY");
        setActive(economyUI.weaponUnlockedCaption, true);
        setActive(economyUI.weaponUpgradedCaption, false);
        setActive(economyUI.weaponPurchaseDialog, true);
        ChangeWeapon(w);
    }
    report(r, "weapon " + std::to_string(w));
}

void EconomyManager::EquipWeapon() {
    if (auto* sm = SoundManager::instance.get()) sm->WeaponUnlockSound(false);
    // A refusal is reported and leaves currentWeapon alone. After a success SetCurrentWeapon()
    // raises onPurchase itself, so report() is not called here and subscribers get one event.
    const PurchaseResult r = WeaponStore::equip(weaponEconomy, selectedWeaponID);
    if (r != PurchaseResult::Bought) {
        report(r, "equip weapon " + std::to_string(selectedWeaponID));
        return;
    }
    currentWeapon = equipedWeaponID = selectedWeaponID;
    SetCurrentWeapon();
    ChangeWeapon(currentWeapon);
}

// Equips currentWeapon, not selectedWeaponID, so a caller must set it first, as EquipWeapon()
// does. A refused equip ends without an event. The equipped index is then read back through
// Constants, which reports a weapon that is not owned as 0.
void EconomyManager::SetCurrentWeapon() {
    if (auto* sm = SoundManager::instance.get()) sm->WeaponEquipSound(false);
    if (WeaponStore::equip(weaponEconomy, currentWeapon) != PurchaseResult::Bought) return;
    currentEquippedWeapon = Constants::GetCurrentWeapon();
    if (onPurchase.hasSubscribers()) onPurchase.raise(PurchaseResult::Bought);
}

void EconomyManager::BuyWeaponUpgrade() {
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
    WeaponTutorial* tutorial = WeaponTutorial::instance.get();
    // While a walkthrough exists the button works only on its TapBuy step. Without one the press
    // goes straight to the purchase.
    if (tutorial && !WeaponTutorial::at(WeaponTutorialEnum::TapBuy)) return;
    WeaponUpgradeMechanism();
    // The walkthrough moves on either way: a player short of coins is not held on this step.
    if (tutorial) tutorial->AssignTask();
}

// Upgrades currentWeapon, which can differ from the weapon selected in the shop. Coins, records
// and dialogs change only after a success, but the result is reported and returned in either case.
PurchaseResult EconomyManager::WeaponUpgradeMechanism() {
    const int w = currentWeapon;
    const PurchaseResult r = WeaponStore::buyUpgrade(weaponEconomy, w, currentUpgradeType);
    if (r == PurchaseResult::Bought) {
        if (economyUI.weaponShine) {
            economyUI.weaponShine->setActive(true);
            startRoutine(hideShineLater());
        }
        // The refresh comes before the panel calls below, so they run after the records and the
        // balance have been updated.
        DataRefreshManager();
        for (size_t i = 0; i < weaponViews.size(); ++i) setActive(weaponViews[i].weaponImage, static_cast<int>(i) == w);
        setActive(economyUI.weaponUnlockedCaption, false);
        setActive(economyUI.weaponUpgradedCaption, true);
        setActive(economyUI.weaponPurchaseDialog, true);
        SetUpgradeUI();
        SetCurrentUpgrades(true, UpgradeID::Default);
        ShowWeaponUpgrade(currentUpgradeType);
    }
    report(r, "upgrade " + std::to_string(static_cast<int>(currentUpgradeType)) + " of weapon " + std::to_string(w));
    return r;
}

// The daily bonus grants its weapon days through this method. currentWeapon moves to the granted
// weapon only on success, so a refusal leaves later upgrades acting on the weapon they had.
void EconomyManager::UnlockAllUpgrades(int weaponID) {
    const PurchaseResult r = WeaponStore::unlockAllUpgrades(weaponEconomy, weaponID);
    if (r == PurchaseResult::Bought) {
        currentWeapon = weaponID;
        DataRefreshManager();
        for (size_t i = 0; i < weaponViews.size(); ++i)
            setActive(weaponViews[i].weaponImage, static_cast<int>(i) == weaponID);
        setActive(economyUI.weaponPurchaseDialog, true);
    }
    report(r, "all upgrades of weapon " + std::to_string(weaponID));
}

// --- Coins ----------------------------------------------------------------------------------------

void EconomyManager::showCoins(int value) {
    displayedCoins_ = value;
    setText(economyUI.coinsText, std::to_string(value));
    setText(economyUI.gemsText, std::to_string(value));
}

void EconomyManager::AddCashAnimation(int amount) {
    setText(economyUI.coinsToAddText, std::to_string(amount));
    // Taken from the screen, so a payment during a count-up continues from the visible number. If
    // the balance is 600 but the screen has reached 540, paying 50 counts from 540 to 650.
    const int from = displayedCoins_;
    currentCoins = WeaponStore::addCoins(amount);
    // An amount of zero or less raises no event and plays no sound, yet the display still moves to
    // the balance that addCoins() returned.
    if (amount > 0 && onCoinsPaid.hasSubscribers()) onCoinsPaid.raise(amount);
    if (amount > 0)
        if (auto* sm = SoundManager::instance.get()) sm->CashAddSound(cashAnimationSeconds, false);
    // Two counters would overwrite each other's numbers. Stopping the old one loses nothing,
    // because the new one ends at a balance that already includes the earlier payment.
    if (counter_) stopRoutine(counter_);
    counter_ = startRoutine(countCoins(from, currentCoins, cashAnimationSeconds, 0.2f));
}

void EconomyManager::AddCoinsAnimation(int amount) {
    setText(economyUI.gemsToAddText, std::to_string(amount));
    const int from = displayedCoins_;
    currentCoins = WeaponStore::addCoins(amount);
    if (amount > 0 && onCoinsPaid.hasSubscribers()) onCoinsPaid.raise(amount);
    if (counter_) stopRoutine(counter_);
    // A step of 0 skips the counting loop, so after the delay the text goes to the new balance in
    // one move.
    counter_ = startRoutine(countCoins(from, currentCoins, coinAnimationSeconds, 0.0f));
}

Routine EconomyManager::countCoins(int from, int to, float delay, float step) {
    co_await realSeconds(delay);
    if (step > 0.0f && to > from) {
        // From 500 to 525 the loop shows 500, 510 and 520, and the line after it shows 525. The
        // 64-bit counter keeps the last += 10 from overflowing when the balance is close to the
        // int limit. A balance that fell or stayed equal never enters the loop.
        for (int64_t shown = from; shown < to; shown += 10) {  // steps of 10, then the exact balance
            co_await seconds(step);
            showCoins(static_cast<int>(shown));
        }
    }
    showCoins(to);
}

// --- Rewarded videos ------------------------------------------------------------------------------

void EconomyManager::requestVideo(RewardType type) {
    rewardType = type;
    // Without an engine the request ends here, before the ad service is touched.
    if (!Engine::currentOrNull()) return;
    AdService& ads = AdService::instance();
    if (ads.card().showing) return;  // someone else's video is up
    ads.showRewardedVideo(kRewardedPlacement);
    // Read back from the ad service instead of assumed: if no rewarded video came up, the flag is
    // false and a later completion cannot pay for this request.
    videoPending_ = ads.card().showing && ads.card().kind == AdKind::RewardedVideo;
}

void EconomyManager::WatchVideoToGetCoins() {
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
    requestVideo(RewardType::Coins);
}

void EconomyManager::WatchVideoToGetUserPower() {
    rewardType = RewardType::Energy;
    TimeManagement* tm = TimeManagement::instance.get();
    // With full energy only the feedback object appears and no video is requested. A missing
    // TimeManagement counts as not full.
    if (tm && tm->IsFull()) {
        setActive(economyUI.fullPowerFeedback, true);
        return;
    }
    requestVideo(RewardType::Energy);
}

void EconomyManager::WatchVideoReward() {
    if (!videoPending_) return;
    // Cleared before paying, so one video pays once even if its completion is signalled again.
    videoPending_ = false;
    switch (rewardType) {
        case RewardType::Energy:
            if (TimeManagement* tm = TimeManagement::instance.get()) tm->AddUserPowerBars(1, false);
            break;
        case RewardType::Coins:
            AddCoinsAnimation(kVideoCoins);
            break;
        default:
            break;
    }
}

void EconomyManager::showEnergy(const EnergyState& s) {
    // 6 of 8 bars give a fill of 0.75. The lower limit of 1 prevents a division by zero when the
    // maximum is 0.
    if (economyUI.userPowerFiller)
        economyUI.userPowerFiller->fillAmount = static_cast<float>(s.bars) / static_cast<float>(std::max(1, s.maxBars));
    setText(economyUI.userPowerBatteryText, std::to_string(s.bars));
    setText(economyUI.powerTimerText, EnergyRules::countdownText(s));
    // Full energy closes the dialog, but dropping below full does not open it.
    if (s.full()) setActive(economyUI.energyDialog, false);
}

// --- Chapters and level cards -----------------------------------------------------------------------

Chapter* EconomyManager::chapter(int c) const {
    if (c < 0 || c >= static_cast<int>(chaptersList.size())) return nullptr;
    return chaptersList[static_cast<size_t>(c)].get();
}

// Works in two passes. The first loads a chapter's unlocked level count and then fills its cards,
// in that order because SetLevelCard() reads unlockedLevels. The second sets the chapter buttons
// from the stored chapter count.
void EconomyManager::RefreshLevelCardData() {
    const int stored = Constants::GetUnlockedChapters();
    unlockedLevels.assign(chaptersList.size(), 0);
    std::vector<bool> comingSoon;
    for (size_t c = 0; c < chaptersList.size(); ++c) {
        unlockedLevels[c] = Constants::GetUnlockedLevels(static_cast<int>(c));
        Chapter* ch = chaptersList[c].get();
        // An empty slot still adds an entry, as not coming soon, so that positions in this list
        // keep matching chapter indices.
        comingSoon.push_back(ch && ch->isComingSoon);
        if (!ch) continue;
        for (size_t l = 0; l < ch->levelCards.size(); ++l)
            if (LevelCard* card = ch->levelCards[l].get())
                SetLevelCard(*card, static_cast<int>(c), static_cast<int>(l));
    }
    for (size_t i = 0; i < chaptersList.size(); ++i) {
        Chapter* ch = chaptersList[i].get();
        // A coming-soon chapter has its button disabled whatever the stored count says.
        if (!ch || ch->isComingSoon) {
            if (ch && ch->chapterButton) ch->chapterButton->setInteractable(false);
            continue;
        }
        // The stored value is a count and i an index: a count of 2 opens chapters 0 and 1.
        ch->chapterUnlocked = static_cast<int>(i) < stored;
        if (ch->chapterButton) ch->chapterButton->setInteractable(ch->chapterUnlocked);
    }
    // The count is worked out again with the coming-soon flags and written back, so merely opening
    // level selection can change the stored value.
    unlockedChapters = ChapterRules::countUnlocked(comingSoon, stored);
    Constants::SetUnlockedChapters(unlockedChapters);
}

// Fills one card from the settings and from a fixed child order: 0 is the lock, 1 holds the three
// stars, 3 is the background and the last child is the path. Reordering a card's children in the
// scene would make this code change the wrong objects.
void EconomyManager::SetLevelCard(LevelCard& card, int c, int l) {
    // The counts already loaded are preferred; storage is asked only for a chapter index outside
    // them.
    const int unlocked = c >= 0 && c < static_cast<int>(unlockedLevels.size()) ? unlockedLevels[static_cast<size_t>(c)]
                                                                               : Constants::GetUnlockedLevels(c);
    // Storage could hold a number outside the three stars; a stored 5 becomes 3 and a negative
    // number becomes 0.
    card.starsEarned = std::clamp(Constants::GetLevelCardEarnedStars(c, l), 0, 3);
    card.levelStatus = Constants::GetLevelCardLevelStatus(c, l) == 1;
    card.oneStarLevelObjectiveStatus = Constants::GetLevelObjectiveNumberStatus(c, l, 0) == 1;
    card.twoStarLevelObjectiveStatus = Constants::GetLevelObjectiveNumberStatus(c, l, 1) == 1;
    card.threeStarLevelObjectiveStatus = Constants::GetLevelObjectiveNumberStatus(c, l, 2) == 1;
    card.levelLabel = ChapterRules::levelLabel(l);
    card.LevelCardObject = Ref<Transform>(&card.transform());
    auto imageOf = [](GameObject* g) { return g ? Ref<Image>(g->getComponent<Image>()) : Ref<Image>(); };
    card.levelStatusImage = imageOf(card.child(0));
    if (GameObject* stars = card.child(1)) {
        Transform& st = stars->transform();
        card.firstStarImage = imageOf(st.child(0) ? &st.child(0)->gameObject() : nullptr);
        card.secondStarImage = imageOf(st.child(1) ? &st.child(1)->gameObject() : nullptr);
        card.thirdStarImage = imageOf(st.child(2) ? &st.child(2)->gameObject() : nullptr);
    }
    const ChapterRules::CardLook look = ChapterRules::cardLook(l, unlocked);
    if (GameObject* lock = card.child(0)) lock->setActive(look.locked);
    if (GameObject* bg = card.child(3)) bg->setActive(false);
    // With four children or fewer, the last child would be one of the fixed slots, for example the
    // background at 3, so it is not taken for the path.
    if (GameObject* path = card.lastChild(); path && card.transform().childCount() > 4) {
        path->setActive(look.passed);
        if (auto* img = path->getComponent<Image>()) {
            // The pulse loops without end. If the old tween were not stopped first, each refresh
            // would add another, and they would go on changing the fill after it is set back to 1.
            Tweens::kill(*img);
            img->fillAmount = 1.0f;
            if (look.pulsing) Tweens::fillAmount(*img, 0.0f, 1.0f).setLoops(-1, LoopType::Restart);
        }
    }
    const Ref<Image> stars[] = {card.firstStarImage, card.secondStarImage, card.thirdStarImage};
    // With two stars earned, 2 > 0 and 2 > 1 fill the first two images, and 2 > 2 fails, so the
    // third stays empty.
    for (int i = 0; i < 3; ++i)
        if (stars[i])
            stars[i]->sprite =
                card.starsEarned > i ? economyUI.levelCardFilledStarSprite : economyUI.levelCardEmptyStarSprite;
}

void EconomyManager::OpenLevelSelectionScene() {
    // Must come first: it loads the unlocked count that the choice of card below depends on.
    RefreshLevelCardData();
    UpdateLevelCardBG();
    Chapter* ch = chapter(currentChapter);
    const int unlocked = currentChapter < static_cast<int>(unlockedLevels.size()) && currentChapter >= 0
                             ? unlockedLevels[static_cast<size_t>(currentChapter)]
                             : 0;
    // When there is no card to select, currentLevel becomes -1, which LevelSideBarDataRefresher()
    // rejects, so the side bar keeps its previous contents.
    const auto card = ChapterRules::selectionOnOpen(unlocked, ch ? ch->cardCount() : 0);
    if (card)
        ChangeLevelCard(*card);
    else
        currentLevel = -1;
}

// Changes only the transparency of the current chapter's card backgrounds. Whether they are active
// is a separate matter: SetLevelCard() switches them off.
void EconomyManager::UpdateLevelCardBG() {
    Chapter* ch = chapter(currentChapter);
    if (!ch) return;
    for (auto& ref : ch->levelCards)
        if (LevelCard* card = ref.get())
            if (GameObject* bg = card->child(3))
                if (auto* img = bg->getComponent<Image>()) img->setAlpha(0.5f);
}

void EconomyManager::ChangeLevelCard(int cardID) {
    Chapter* ch = chapter(currentChapter);
    if (!ch || cardID < 0 || cardID >= ch->cardCount()) return;  // not a card of this chapter
    // The old index can be -1 when nothing was selected, hence the range check. The old card loses
    // its highlight before the new one gains it, so choosing the same card again leaves it
    // highlighted.
    if (currentLevel >= 0 && currentLevel < ch->cardCount())
        if (LevelCard* prev = ch->levelCards[static_cast<size_t>(currentLevel)].get()) prev->setHighlighted(false);
    currentLevel = cardID;
    if (LevelCard* card = ch->levelCards[static_cast<size_t>(cardID)].get()) card->setHighlighted(true);
    startRoutine(sideBarLater());
}

Routine EconomyManager::hideShineLater() {
    co_await seconds(0.35f);
    setActive(economyUI.weaponShine, false);
}

// The card is looked up after the wait, not at the press. Pressing card 1 and then card 3 within
// half a second refreshes the side bar twice, both times with card 3.
Routine EconomyManager::sideBarLater() {
    co_await seconds(0.5f);
    LevelSideBarDataRefresher();
}

void EconomyManager::LevelSideBarDataRefresher() {
    Chapter* ch = chapter(currentChapter);
    // Checked again because the chapter or the card may have changed during the half-second wait.
    if (!ch || currentLevel < 0 || currentLevel >= ch->cardCount()) return;
    LevelCard* card = ch->levelCards[static_cast<size_t>(currentLevel)].get();
    if (!card) return;
    setText(economyUI.levelLabelText, card->levelLabel);
    setText(economyUI.levelCashRewardsText, std::to_string(card->coinsReward));
    setText(economyUI.levelGoldRewardsText, std::to_string(card->gemsReward));
    setText(economyUI.userLevelRewardsText, std::to_string(card->userLevelReward));
    // currentChapter cannot be negative here, since chapter() would have returned null, so only
    // the upper bound is tested. A chapter without a loaded count is treated as having 0 unlocked
    // levels.
    const int unlocked = currentChapter < static_cast<int>(unlockedLevels.size())
                             ? unlockedLevels[static_cast<size_t>(currentChapter)]
                             : 0;
    // A count is compared with an index: with 3 levels unlocked, cards 0 to 2 can be played and
    // card 3 cannot.
    if (economyUI.levelSelectionPlayButton)
        economyUI.levelSelectionPlayButton->setInteractable(currentLevel < unlocked);
}

// An index without a chapter changes nothing. A valid one moves the selection to card 0 but
// neither highlights it nor fills the side bar; OpenLevelSelectionScene() does that when it finds
// a card to select.
void EconomyManager::ChangeChapter(int chapterIndex) {
    if (!chapter(chapterIndex)) return;
    currentChapter = chapterIndex;
    currentLevel = 0;
    Constants::SetCurrentChapter(chapterIndex);
}

// Shows currentChapter, so ChangeChapter() has to run first for the panel to match the chosen
// chapter. A coming-soon chapter still gets its side bar picture, but its play button is disabled.
void EconomyManager::ChapterUIManager() {
    Chapter* ch = chapter(currentChapter);
    if (!ch) return;
    if (economyUI.chapterPlayButton) economyUI.chapterPlayButton->setInteractable(!ch->isComingSoon);
    if (economyUI.chapterSideBar) economyUI.chapterSideBar->sprite = ch->chapterSideBar;
}

// Returns every chapter to full size and opacity. Images keep their tint because only the alpha is
// set, while texts lose their colour and become white. Card backgrounds below a chapter object
// also lose the half transparency from UpdateLevelCardBG(), so the order of the two calls matters.
void EconomyManager::ResetLevelSelection() {
    for (auto& ref : chaptersList) {
        Chapter* ch = ref.get();
        if (!ch) continue;
        ch->transform().setLocalScale(Vec3(1.0f));
        for (Image* img : ch->gameObject().getComponentsInChildren<Image>(true)) img->setAlpha(1.0f);
        for (Text* t : ch->gameObject().getComponentsInChildren<Text>(true)) t->color = Color::white();
    }
}

}  // namespace Sniper

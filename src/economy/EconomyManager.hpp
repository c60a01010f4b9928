#pragma once
// The main menu's economy: weapons, upgrades, coins and the chapter list. The rules live in
// WeaponStore and ChapterRules; this component holds the records for the screens, binds their
// widgets (EconomyUI) and turns button presses into those rules.
#include <array>
#include <string>
#include <vector>

#include "economy/Chapter.hpp"
#include "economy/EnergyRules.hpp"
#include "economy/WeaponStore.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace Sniper {

// The widgets the economy writes to; any may be unset.
struct EconomyUI {
    platform::Ref<platform::Text> coinsText, coinsToAddText, gemsText, gemsToAddText;
    platform::Ref<platform::Image> userPowerFiller;
    platform::Ref<platform::Text> userPowerBatteryText, powerTimerText;
    std::string levelCardEmptyStarSprite, levelCardFilledStarSprite;
    platform::Ref<platform::Text> levelLabelText, levelCashRewardsText, levelGoldRewardsText, userLevelRewardsText;
    platform::Ref<platform::Button> levelSelectionPlayButton, chapterPlayButton;
    platform::Ref<platform::Image> chapterSideBar;
    platform::Ref<platform::GameObject> notEnoughCoinsDialog, weaponPurchaseDialog, weaponUnlockedCaption,
        weaponUpgradedCaption, weaponShine, energyDialog, fullPowerFeedback;
    platform::Ref<platform::Text> weaponPurchaseDialogText;

    // The weapon screen.
    platform::Ref<platform::Image> damageFiller, rangeFiller, stabilityFiller, maxZoomFiller, magazineFiller,
        reloadingTimeFiller;
    platform::Ref<platform::Text> weaponNameText, weaponCostText;
    platform::Ref<platform::Button> weaponSelectionUpgradeButton, weaponUpgradeButton, weaponBuyButton,
        weaponEquipButton, Right, Left;
    platform::Ref<platform::Button> ammoButton, bodyButton, muzzleButton, scopeButton;
    ToggleButton ammoToggleButton, bodyToggleButton, muzzleToggleButton, scopeToggleButton;
    platform::Ref<platform::GameObject> equippedMarker, weaponSelectionButtons, weaponUpgradeButtons;
    float fillAmountDuration = 0.5f;

    static void describe(platform::TypeBuilder<EconomyUI>& t);
};

// The scene side of one weapon of the list (same position): its selector and pictures.
struct WeaponView {
    ToggleButton weaponButton;
    platform::Ref<platform::GameObject> weaponImage;
    platform::Ref<platform::GameObject> weaponImageRequiredWeaponDialog;

    static void describe(platform::TypeBuilder<WeaponView>& t);
};

// The upgrade-type button of the weapon screen.
class UpgradeType : public platform::Behaviour {
public:
    UpgradeID upgradeID = UpgradeID::Default;
    UpgradeProperty upgradeProperty = UpgradeProperty::Replacement;

    UpgradeType() = default;
    explicit UpgradeType(UpgradeID id) : upgradeID(id) {}
    static void describe(platform::TypeBuilder<UpgradeType>& t);
};

class PlayerData : public platform::Behaviour {
public:
    int userLevel = 1;
    int userLevelProgress = 0;
    int maxUserPower = 8;

    void Refresh();
    static void describe(platform::TypeBuilder<PlayerData>& t);
};

class EconomyManager : public platform::Behaviour {
public:
    static inline platform::Ref<EconomyManager> instance;

    platform::Ref<PlayerData> playerData;
    EconomyUI economyUI;
    std::vector<WeaponEconomy> weaponEconomy;  // from the weapon list, refreshed from the store
    std::vector<WeaponView> weaponViews;
    platform::Ref<platform::GameObject> weaponTutorialObject;
    float cashAnimationSeconds = 1.0f;  // length of the menu's cash animation
    float coinAnimationSeconds = 1.0f;  // and of its coin animation

    // Chapters (the chapter and level-card screens).
    std::vector<platform::Ref<Chapter>> chaptersList;
    std::vector<int> unlockedLevels;
    int unlockedChapters = 0;
    int currentChapter = 0;
    int currentLevel = -1;  // selected card of the current chapter; -1: none

    // Weapons.
    UpgradeID currentUpgradeType = UpgradeID::Default;  // the type the buy button would buy next
    UpgradeID defaultUpgradeID = UpgradeID::Default;
    UpgradeID requiredUpgrade = UpgradeID::Default;
    int currentWeapon = 0;
    int currentCoins = 0;
    int currentEquippedWeapon = 0;
    int equipedWeaponID = 0;
    int selectedWeaponID = 0;
    int currentGunIndex = 0;
    RewardType rewardType = RewardType::Coins;

    // Raised after a purchase, a grant or an equip, with what happened (the screens listen).
    static inline platform::Event<PurchaseResult> onPurchase;
    // Raised with the amount once coins are stored (the header's coin flights listen).
    static inline platform::Event<int> onCoinsPaid;

    static void describe(platform::TypeBuilder<EconomyManager>& t);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void DataRefreshManager();
    void UpdateWeaponStoredSettings();
    void BuyWeapon();
    void EquipWeapon();
    void SetCurrentWeapon();
    void BuyWeaponUpgrade();
    PurchaseResult WeaponUpgradeMechanism();
    void UnlockAllUpgrades(int weaponID);
    // The coins are stored at once; only the counter is animated, and it ends on the balance.
    void AddCashAnimation(int amount);
    void AddCoinsAnimation(int amount);
    void WatchVideoToGetCoins();
    void WatchVideoToGetUserPower();
    void WatchVideoReward();
    // The balance the coin counter shows right now.
    int displayedCoins() const { return displayedCoins_; }
    bool videoPending() const { return videoPending_; }

    // The weapon screen (EconomyManager_Screen.cpp).
    void NextWeapon();
    void PreviousWeapon();
    void ChangeWeapon(int weaponID);
    void WeaponUIManager();
    void WeaponManagement();
    void WeaponAndUpgrades(bool isWeaponSelection);
    // The buttons' way in: gated by the weapon tutorial while it runs.
    void WeaponSelectionAndUpgrades(bool isWeaponSelection);
    // An upgrade-type button: the UpgradeType on the pressed button's object says which type.
    void UpgradeUIManager(platform::GameObject* upgradeTypeButton);
    void UpgradeUIManager(const UpgradeType& upgradeType);
    void UpgradeHandler(const UpgradeType& upgradeType);
    void ShowWeaponUpgrade(UpgradeID u);
    void UpgradeObjectsManager(UpgradeID type, int index);
    void SetCurrentUpgrades(bool isOn, UpgradeID upgradeID);
    void UpdateUpgradeButtonUI(UpgradeID upgradeID);
    void SetUpgradeUI();
    // Moves the menu camera to view `index` (0 the whole weapon, 1..5 Ammo..Clip).
    void UpgradeManager(int index);
    // The arrows shown for the weapon in view: none past either end.
    void UpdateArrows();
    // The part object of upgrade `index` of a type on weapon w's model ("Parts/Ammo0"), or null.
    platform::GameObject* upgradePart(int w, UpgradeID type, int index) const;
    bool upgradeView() const { return upgradeView_; }

    void RefreshLevelCardData();
    void SetLevelCard(LevelCard& card, int chapterIndex, int levelIndex);
    void OpenLevelSelectionScene();
    void UpdateLevelCardBG();
    void ChangeLevelCard(int cardID);
    void LevelSideBarDataRefresher();
    void ChangeChapter(int chapterIndex);
    void ChapterUIManager();
    void ResetLevelSelection();
    Chapter* chapter(int c) const;

private:
    platform::Routine countCoins(int from, int to, float delay, float step);
    platform::Routine sideBarLater();
    platform::Routine hideShineLater();
    void showCoins(int value);
    void showEnergy(const EnergyState& s);
    void requestVideo(RewardType type);
    void report(PurchaseResult r, const std::string& what);

    platform::Routine selectorsLater(int weaponID);

    int displayedCoins_ = 0;
    bool videoPending_ = false;
    bool upgradeView_ = false;
    platform::RoutineHandle counter_;
    platform::Subscription energySub_, videoDone_, videoClosed_, videoFailed_;
};

}  // namespace Sniper

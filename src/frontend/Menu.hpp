#pragma once
// The main menu's coordinator: on opening it applies the requests the gameplay scene left,
// before a mission it checks energy and the level's required weapon, and it launches the
// gameplay scene through the loading scene.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Image;
class Text;
}  // namespace platform
class MainMenuFlow;

namespace Sniper {

enum class ScreenType { MainMenu = 0, WeaponSelection = 1, Upgrades = 2, ChapterSelection = 3, Store = 4, Power = 5 };

class Menu : public platform::Behaviour {
public:
    static inline platform::Ref<Menu> instance;
    static inline bool AdOnlyonce = true;
    static inline bool firstTimeWeaponSet = true;

    platform::Ref<platform::GameObject> DailyRewardScript, MainMenu_, ChapterSelection, LevelSelection_, Upgrades,
        Settings, Loading, weaponModels, UserPowerUI, storeDialog, fullPowerFeedback;
    platform::Ref<platform::GameObject> requiredWeaponDialog;
    // The three-button rate dialog, offered on every third visit of the menu.
    platform::Ref<platform::GameObject> rateUsDialog;
    // The special weapon step after the fourth mission: its notice, the screen it runs on and the
    // component on that screen that locks everything but the second rifle.
    platform::Ref<platform::GameObject> level3weaponselectiondialog, Level3WeaponSelectionScreen;
    platform::Ref<platform::Behaviour> specialWeaponSelection;
    platform::Ref<platform::Text> requiredWeaponHeading, requiredWeaponBody;
    platform::Ref<platform::Image> fadeInOut;
    platform::Ref<MainMenuFlow> mainMenuFlow;
    std::string fullPowerString = "POWER IS ALREADY FULL";
    std::string insufficientCoinsStrings = "YOU HAVE INSUFFICIENT COINS";
    int currentID = 0;
    ScreenType screenFlow = ScreenType::MainMenu;

    static void describe(platform::TypeBuilder<Menu>& t);

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDestroy() override;

    // Stores "LEVELS_IN_CHAPTER" + c for every chapter of the level catalogue.
    static void StoreChapterSizes();
    // The two texts of the required-weapon dialog for a weapon's display name.
    static std::string requiredWeaponHeadingFor(bool isWeaponUpgrade);
    static std::string requiredWeaponBodyFor(const std::string& weaponName, bool isWeaponUpgrade);
    // The required gun of the level selected in the economy, or 0 when none is.
    static int requiredGunOfSelection();

    void PlayTheGame();
    void LoadTheGameplay();
    void ShowRequiredWeaponDialog(bool isWeaponUpgrade);
    void Ignore();
    void GoToUpgradeFromRequiredWeaponDialog();
    void GoToSpecialCaseUpgradeFromLevel4WeaponUpgradeDialog();
    // PLAY on the weapon screen: the chosen card's mission when a card is chosen (the special
    // step, the required-weapon dialog), the chapter cards otherwise.
    void PlayFromWeaponScreen();
    // The first card of the chapter not yet won: the newest unlocked one, within the chapter.
    static int nextUnplayedCard(int chapter);
    void GoToUpgrades();
    void GoToChapterSelection();
    void GoBackToMainMenu();
    void PowerUIManager();
    void ObjectEnabler(platform::GameObject* object);
    void ObjectDisabler(platform::GameObject* object);
    void PlayFadingAnimation(int index);

    bool launching() const { return launching_; }
    // The weapon the weapon screen should open on instead of the equipped one (the required-
    // weapon dialog's way there), once; -1 when none.
    int takeRequestedWeapon();

private:
    platform::Routine fadeThen(int index);
    platform::Routine powerDialogLater();
    platform::Routine energyBarLater();
    void perform(int index);
    bool launching_ = false;
    int requestedWeapon_ = -1;
};

}  // namespace Sniper

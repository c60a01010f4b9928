/*
 * Runs the main menu from its opening to the launch of a mission. Each onEnable() resets the
 * launch state and decides where the menu opens: a guided weapon step, the upgrade walkthrough,
 * the level cards or the panel already showing. Buttons then move between panels through
 * MainMenuFlow, while screenFlow records the place. PlayTheGame() checks energy and weapon,
 * LoadTheGameplay() pays the energy and stores the selection, and fadeThen() hands over to the
 * loading scene. The chosen chapter and level live in EconomyManager, and progress flags live in
 * Constants and StoredSettings.
 */
#include "frontend/Menu.hpp"

#include <algorithm>
#include <cctype>

#include "ads/RateSystem.hpp"
#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/TimeManagement.hpp"
#include "economy/WeaponList.hpp"
#include "frontend/MainMenuFlow.hpp"
#include "mission/LevelData.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "setpieces/Level3WeaponSelection.hpp"

using namespace platform;

namespace Sniper {

namespace {
const std::string kWeaponBuyTutorialKey = "Weapon_Buy_Tutorial";
// Read here in three states: 0 lets the menu open on the level cards, 1 is written when the step
// begins, and 2 found at an opening means the step was cut short. This class writes only 0 and 1.
const std::string kSpecialStepKey = "level4weaponupgrade";

void clickSound() {
    if (auto* sm = SoundManager::instance.get()) sm->buttonClickSound();
}
// A reference left unset is skipped, so callers need not test each panel.
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void Menu::describe(TypeBuilder<Menu>& t) {
    t.LS_FIELD(DailyRewardScript)
        .LS_FIELD(MainMenu_)
        .LS_FIELD(ChapterSelection)
        .LS_FIELD(LevelSelection_)
        .LS_FIELD(Upgrades)
        .LS_FIELD(Settings)
        .LS_FIELD(Loading)
        .LS_FIELD(weaponModels)
        .LS_FIELD(UserPowerUI)
        .LS_FIELD(storeDialog)
        .LS_FIELD(fullPowerFeedback)
        .LS_FIELD(requiredWeaponDialog)
        .LS_FIELD(rateUsDialog)
        .LS_FIELD(level3weaponselectiondialog)
        .LS_FIELD(Level3WeaponSelectionScreen)
        .LS_FIELD(specialWeaponSelection)
        .LS_FIELD(requiredWeaponHeading)
        .LS_FIELD(requiredWeaponBody)
        .LS_FIELD(fadeInOut)
        .LS_FIELD(mainMenuFlow)
        .LS_FIELD(fullPowerString)
        .LS_FIELD(insufficientCoinsStrings)
        .method("PlayTheGame", &Menu::PlayTheGame)
        .method("Ignore", &Menu::Ignore)
        .method("GoToUpgradeFromRequiredWeaponDialog", &Menu::GoToUpgradeFromRequiredWeaponDialog)
        .method("GoToSpecialCaseUpgradeFromLevel4WeaponUpgradeDialog",
                &Menu::GoToSpecialCaseUpgradeFromLevel4WeaponUpgradeDialog)
        .method("PlayFromWeaponScreen", &Menu::PlayFromWeaponScreen)
        .method("GoToUpgrades", &Menu::GoToUpgrades)
        .method("GoToChapterSelection", &Menu::GoToChapterSelection)
        .method("GoBackToMainMenu", &Menu::GoBackToMainMenu)
        .method("PowerUIManager", &Menu::PowerUIManager)
        .method("ObjectEnabler", &Menu::ObjectEnabler)
        .method("ObjectDisabler", &Menu::ObjectDisabler)
        .method("PlayFadingAnimation", &Menu::PlayFadingAnimation);
}

// The first menu to wake keeps the shared instance; a later one does not replace it.
void Menu::awake() {
    if (!instance) instance = Ref<Menu>(this);
}

// Clears the shared reference only if it is this menu, so destroying a second one leaves the first
// reachable.
void Menu::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void Menu::StoreChapterSizes() {
    const LevelData* data = LevelData::Instance();
    if (!data) {
        Log::warning("menu: no level catalogue; chapter sizes left as they are");
        return;
    }
    for (int c = 0; c < data->chapterCount(); ++c)
        Constants::SetLevelsInChapter(c, static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size()));
}

void Menu::start() {
    TimeManagement* tm = TimeManagement::instance.get();
    // The daily bonus decides for itself whether a day is on offer; it shows its panel then.
    if (tm) tm->EnableDailyBonus = true;
    // The object comes on in both cases: the flag was set just above, and true is the default
    // without a TimeManagement.
    setActive(DailyRewardScript, tm ? tm->EnableDailyBonus : true);
    AdService::instance().showBanner(BannerPosition::Bottom);
    // Each opening of the menu is one visit; the dialog sits above the daily bonus.
    if (rateUsDialog && RateUs::visitDue()) rateUsDialog->setActive(true);
}

// The order matters: chapter sizes and time settings come first, then the stored flags are
// resolved, and only then is a screen chosen. The weapon step wins over the upgrade walkthrough,
// which wins over the level cards.
void Menu::onEnable() {
    Analytics::designEvent("User_Entered_MainMenu");
    StoreChapterSizes();
    Time::setTimeScale(1.0f);
    // A step of 0.02 s gives 50 fixed updates per second.
    if (Clock* clock = Clock::current()) clock->setFixedDeltaTime(0.02f);
    currentID = 0;
    // A launch leaves this set; clearing it here lets PLAY work again when the menu is next
    // enabled.
    launching_ = false;
    if (auto* sm = SoundManager::instance.get()) {
        sm->set_AudioListinerMusic(1.0f, Constants::GetMusicStatus() != 1);
        if (sm->MM) sm->playMusic_Sound(sm->MM);
    }
    if (Constants::GetGoToPowerDialog() == 1) {
        // Cleared before the routine starts, so one request opens the dialog at one opening only.
        Constants::SetGoToPowerDialog(0);
        startRoutine(powerDialogLater());
    }
    // After the fourth mission the weapon screen insists on the second rifle once.
    bool weaponBuyStep = StoredSettings::getInt(kWeaponBuyTutorialKey, 0) == 1;
    // A step cut short (the game closed before the rifle was equipped) would otherwise keep the
    // menu from ever opening on the level cards again: it starts over.
    if (StoredSettings::getInt(kSpecialStepKey, 0) == 2) {
        Log::info("menu: the special weapon step was not finished; it starts again");
        StoredSettings::setInt(kSpecialStepKey, 0);
        // Forces the step even though its own key was already set back to 0 when it first began.
        weaponBuyStep = true;
    }
    if (weaponBuyStep && Level3SpecialWeaponSelection::secondRifleOwned()) {
        // Bought for the fourth mission already: nothing to insist on, the cards come up as usual.
        StoredSettings::setInt(kWeaponBuyTutorialKey, 0);
        weaponBuyStep = false;
    }
    if (weaponBuyStep) {
        // The request is used up and the step marked as begun, then both are saved at once, so
        // closing the game now does not bring the same request back.
        StoredSettings::setInt(kWeaponBuyTutorialKey, 0);
        StoredSettings::setInt(kSpecialStepKey, 1);
        StoredSettings::save();
        if (Behaviour* step = specialWeaponSelection.get()) step->setEnabled(true);
        GoToUpgrades();
        setActive(level3weaponselectiondialog, true);
    }
    // The weapon-upgrade walkthrough is switched on once, after the first completed mission.
    if (!StoredSettings::hasKey(Constants::WEAPON_TUTORIAL) && !Constants::GetTutorialseen() &&
        Constants::GetUnlockedLevels(0) >= 2) {
        // Unlocked levels count open cards, so 2 in chapter 0 means the first mission has been
        // won. The hasKey() test keeps a walkthrough that was switched on and later set to 0 from
        // starting again.
        Constants::SetWeaponTutorial(1);
        StoredSettings::save();
    }
    if (weaponBuyStep) {
        // The upgrade walkthrough waits for the next opening: one guided screen at a time.
    } else if (Constants::GetWeaponTutorial()) {
        GoToUpgrades();
        if (EconomyManager* eco = EconomyManager::instance.get()) setActive(eco->weaponTutorialObject, true);
    } else if (Constants::GetGoToLevelSelection() && StoredSettings::getInt(kSpecialStepKey, 0) == 0) {
        // The flag is cleared only when the cards really open. If a guided screen takes this
        // opening, it stays set for a later one.
        Constants::SetGoToLevelSelection(0);
        // The chapter is set before the panel is requested, so the level screen comes up for the
        // current chapter.
        if (EconomyManager* eco = EconomyManager::instance.get()) eco->ChangeChapter(Constants::GetCurrentChapter());
        if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(MenuScreen::LevelSelection));
    }
    startRoutine(energyBarLater());
}

// The wait is in scaled time; it runs out because onEnable() has set the time scale to 1.
Routine Menu::powerDialogLater() {
    co_await seconds(1.0f);
    PowerUIManager();
}

// Looks up both managers after the wait, not before it. The fill is a fraction: 3 bars of 5 give
// 0.6. The casts avoid integer division, and max(1, ...) keeps a maximum of 0 from dividing by
// zero.
Routine Menu::energyBarLater() {
    co_await realSeconds(0.25f);
    TimeManagement* tm = TimeManagement::instance.get();
    EconomyManager* eco = EconomyManager::instance.get();
    if (tm && eco)
        if (Image* fill = eco->economyUI.userPowerFiller.get())
            fill->fillAmount =
                static_cast<float>(tm->energy().bars) / static_cast<float>(std::max(1, tm->energy().maxBars));
}

// Returns a zero-based weapon index. 0 also covers a missing manager, catalogue or level, and so
// lets the first weapon pass.
int Menu::requiredGunOfSelection() {
    const EconomyManager* eco = EconomyManager::instance.get();
    const LevelData* data = LevelData::Instance();
    if (!eco || !data) return 0;
    const Level* level = data->levelAt(eco->currentChapter, eco->currentLevel);
    return level ? level->requiredGun : 0;
}

// Checks in order: launch already running, card chosen, energy, weapon. Nothing is paid here;
// LoadTheGameplay() does that once the way is clear.
void Menu::PlayTheGame() {
    clickSound();
    if (launching_) return;
    TimeManagement* tm = TimeManagement::instance.get();
    EconomyManager* eco = EconomyManager::instance.get();
    if (!eco || eco->currentLevel < 0) return;  // no card chosen
    // With a cost of 2, 1 bar opens the power dialog and 2 bars go on to the weapon check.
    if (tm && tm->energy().bars < tm->levelPlayingCost) {
        PowerUIManager();
        return;
    }
    // Weapons compare by index, so a later one also satisfies the level: with gun 2 required,
    // weapon 3 passes and weapon 1 brings up the dialog. Tutorial mode skips the check.
    if (Constants::GetTutorialMode() || Constants::GetCurrentWeapon() >= requiredGunOfSelection()) {
        LoadTheGameplay();
        return;
    }
    ShowRequiredWeaponDialog(eco->requiredUpgrade != UpgradeID::Default);
}

// Repeats the launch and energy checks because Ignore() comes here without passing through
// PlayTheGame().
void Menu::LoadTheGameplay() {
    if (launching_) return;
    TimeManagement* tm = TimeManagement::instance.get();
    EconomyManager* eco = EconomyManager::instance.get();
    if (!eco) return;
    if (tm && !tm->SpendLevelPlayingCost()) {
        PowerUIManager();
        return;
    }
    // Set only after the cost is paid, so a refusal for lack of energy leaves PLAY usable. From
    // here until the next onEnable() further taps launch nothing and cost nothing.
    launching_ = true;
    AdOnlyonce = !AdOnlyonce;
    // The selection is stored and saved before the fade starts, so it is in place by the time the
    // scene changes.
    Constants::SetCurrentChapter(eco->currentChapter);
    Constants::SetCurrentLevelSelected(eco->currentLevel);
    StoredSettings::save();
    Log::info("menu: launching chapter " + std::to_string(eco->currentChapter) + " level " +
              std::to_string(eco->currentLevel));
    PlayFadingAnimation(2);
}

std::string Menu::requiredWeaponHeadingFor(bool isWeaponUpgrade) {
    return isWeaponUpgrade ? "REQUIRED WEAPON UPGRADE" : "REQUIRED WEAPON";
}

std::string Menu::requiredWeaponBodyFor(const std::string& weaponName, bool isWeaponUpgrade) {
    const std::string name = upper(weaponName);
    if (isWeaponUpgrade) return "AN UPGRADE IS REQUIRED FOR " + name + "\n" + "TO SUCCESSFULLY COMPLETE THIS LEVEL.";
    return name + "\nIS REQUIRED " + "TO SUCCESSFULLY COMPLETE THIS LEVEL.";
}

// The name falls back to a number counted from 1, so gun index 2 without a list entry reads
// "WEAPON 3".
void Menu::ShowRequiredWeaponDialog(bool isWeaponUpgrade) {
    const int gun = requiredGunOfSelection();
    std::string name = "WEAPON " + std::to_string(gun + 1);
    if (const WeaponList* list = WeaponList::Instance())
        if (gun >= 0 && gun < list->count()) name = list->weapons[static_cast<size_t>(gun)].shownName();
    if (Text* t = requiredWeaponHeading.get()) t->setText(requiredWeaponHeadingFor(isWeaponUpgrade));
    if (Text* t = requiredWeaponBody.get()) t->setText(requiredWeaponBodyFor(name, isWeaponUpgrade));
    setActive(requiredWeaponDialog, true);
    if (auto* sm = SoundManager::instance.get()) sm->DialogueSound(false);
}

// Lets the player start with a weaker weapon: it passes over the weapon check, but the energy cost
// still applies.
void Menu::Ignore() {
    clickSound();
    setActive(requiredWeaponDialog, false);
    LoadTheGameplay();
}

void Menu::GoToUpgradeFromRequiredWeaponDialog() {
    clickSound();
    setActive(requiredWeaponDialog, false);
    currentID = 1;
    screenFlow = ScreenType::WeaponSelection;
    // Kept for takeRequestedWeapon(), so that the weapon screen can learn which gun the level
    // asked for.
    requestedWeapon_ = requiredGunOfSelection();
    if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(MenuScreen::WeaponSelection));
}

// Gives a zero-based card index: with 10 levels and 4 unlocked it is 3, the fourth card. The clamp
// turns 0 unlocked into 0 and 11 unlocked into 9.
int Menu::nextUnplayedCard(int chapter) {
    const LevelData* data = LevelData::Instance();
    const int size = data ? data->levelsInChapter(chapter) : 0;
    // An empty or unknown chapter must leave here, because std::clamp is undefined when its upper
    // bound, here -1, is below the lower one.
    if (size <= 0) return 0;
    // "Unlocked levels" counts the open cards: the newest open one is the one not yet won.
    return std::clamp(Constants::GetUnlockedLevels(chapter) - 1, 0, size - 1);
}

void Menu::GoToSpecialCaseUpgradeFromLevel4WeaponUpgradeDialog() {
    clickSound();
    StoredSettings::setInt(kSpecialStepKey, 1);
    if (EconomyManager* eco = EconomyManager::instance.get()) {
        // The mission after the fourth: the next card the player has not won yet (not the one
        // after it), so that PLAY on the weapon screen goes on where the player left off.
        eco->currentChapter = Constants::GetCurrentChapter();
        eco->currentLevel = nextUnplayedCard(eco->currentChapter);
    }
    // These panels are switched directly, without MainMenuFlow and so without its fade.
    setActive(MainMenu_, false);
    setActive(ChapterSelection, false);
    setActive(LevelSelection_, false);
    setActive(level3weaponselectiondialog, false);
    setActive(Level3WeaponSelectionScreen, true);
}

// With a card already chosen this acts as PLAY, and PlayTheGame() makes the click sound. Otherwise
// the player is sent to pick a chapter, and the click is played here.
void Menu::PlayFromWeaponScreen() {
    const EconomyManager* eco = EconomyManager::instance.get();
    if (eco && eco->currentLevel >= 0) {
        PlayTheGame();
        return;
    }
    clickSound();
    GoToChapterSelection();
}

void Menu::GoToUpgrades() {
    currentID = 0;
    screenFlow = ScreenType::WeaponSelection;
    // Drops a gun left over from an earlier required-weapon dialog, since this way in asks for
    // none.
    requestedWeapon_ = -1;
    if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(MenuScreen::WeaponSelection));
}

// Reading the request also clears it, so it is served once; -1 means that none is waiting.
int Menu::takeRequestedWeapon() {
    const int w = requestedWeapon_;
    requestedWeapon_ = -1;
    return w;
}

void Menu::GoToChapterSelection() {
    screenFlow = ScreenType::ChapterSelection;
    if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(MenuScreen::ChapterSelection));
}

void Menu::GoBackToMainMenu() {
    currentID = 0;
    screenFlow = ScreenType::MainMenu;
    if (MainMenuFlow* flow = mainMenuFlow.get()) flow->GoToScreen(static_cast<int>(MenuScreen::MainMenu));
}

// Full energy gets a notice and no click; otherwise the power dialog opens. Besides being a button
// method, it is called when energy is too low to play and by powerDialogLater().
void Menu::PowerUIManager() {
    TimeManagement* tm = TimeManagement::instance.get();
    if (tm && tm->IsFull()) {
        Log::info("menu: " + fullPowerString);
        setActive(fullPowerFeedback, true);
        return;
    }
    clickSound();
    setActive(UserPowerUI, true);
}

void Menu::ObjectEnabler(GameObject* object) {
    clickSound();
    if (object) object->setActive(true);
}

void Menu::ObjectDisabler(GameObject* object) {
    clickSound();
    if (object) object->setActive(false);
}

void Menu::PlayFadingAnimation(int index) { startRoutine(fadeThen(index)); }

// Covers the screen, performs the action and uncovers it again. The waits use real seconds, so
// they pass even if game time is stopped.
Routine Menu::fadeThen(int index) {
    if (Image* fade = fadeInOut.get()) {
        fade->gameObject().setActive(true);
        Tweens::kill(*fade);
        Tweens::fade(*fade, 1.0f, 0.1f).setUpdate(true);
        co_await realSeconds(0.1f);
    }
    perform(index);
    if (index == 2) {
        // Must be set before the scene change, because LoadingScene::start() reads it to choose
        // the scene to open.
        SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
        co_await realSeconds(0.1f);
        SceneManager::current().loadScene("LoadingScene");
        // Leaves before the fade back, so the cover stays up until the loading scene takes over.
        co_return;
    }
    if (Image* fade = fadeInOut.get()) {
        Tweens::fade(*fade, 0.0f, 0.1f).setUpdate(true);
        co_await realSeconds(0.1f);
        fade->gameObject().setActive(false);
    }
}

// These indices are not MenuScreen values: 0 is the weapon screen here but the main panel there. 3
// and other numbers change nothing, though the fade around them still plays.
void Menu::perform(int index) {
    switch (index) {
        case 0:
            GoToUpgrades();
            break;
        case 1:
            GoToChapterSelection();
            break;
        case 2:
            setActive(Loading, true);
            break;
        case 4:
            GoBackToMainMenu();
            break;
        default:
            break;
    }
}

}  // namespace Sniper

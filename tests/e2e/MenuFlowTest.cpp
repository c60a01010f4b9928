// The main menu played from a fresh install with taps where a finger would press: the daily
// bonus, a chapter and a level card, PLAY, the mission won by the bot, HOME back to the menu;
// the energy and required-weapon dialogs; the weapon screen; options; the exit dialog; the rate
// dialog of every third opening and the card for another game.
#include <functional>

#include "BotTest_Support.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/TimeManagement.hpp"
#include "frontend/Menu.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Device.hpp"
#include "platform/services/WallClock.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

// On a wall clock that stands still (the fixture's).
struct MenuFlow : bottest::ClockedBotFixture {
    // The game as it starts: the loading scene, which opens the menu.
    void startGame() {
        ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
        ASSERT_TRUE(inScene("MainMenu"));
        engine->run(2);
    }
    void collectBonus() {
        ASSERT_TRUE(runUntil([&] { return shown("Dialogs/DailyBonus"); }, 3.0)) << "no daily bonus on a fresh install";
        press("Dialogs/DailyBonus/Panel/Day1/Ring");
        EXPECT_FALSE(shown("Dialogs/DailyBonus"));
    }
    void chooseLevel(int chapterButton, int card) {
        press("UI/MainPanel/PlayButton");
        press("UI/ChapterPanel/Chapter" + std::to_string(chapterButton));
        ASSERT_TRUE(runUntil([&] { return shown("UI/LevelPanel"); }, 2.0));
        press("UI/LevelPanel/Chapters/Chapter" + std::to_string(chapterButton - 1) + "/Card" + std::to_string(card));
    }
    // After the first completed mission the menu opens on the weapon tutorial: follow its markers.
    void followWeaponTutorial() {
        static const char* const kButtons[] = {"UI/WeaponPanel/SelectionButtons/UpgradesButton",
                                               "UI/WeaponPanel/UpgradeButtons/Ammo",
                                               "UI/WeaponPanel/UpgradeButtons/Body",
                                               "UI/WeaponPanel/UpgradeButtons/Muzzle",
                                               "UI/WeaponPanel/UpgradeButtons/Scope",
                                               "UI/WeaponPanel/UpgradeButtons/BuyUpgradeButton",
                                               "UI/WeaponPanel/UpgradeButtons/Back"};
        for (const char* b : kButtons) {
            const std::string pointer = std::string(b) + "/Pointer";
            ASSERT_TRUE(runUntil([&] { return shown(pointer); }, 4.0)) << pointer;
            press(b);
            if (shown("Dialogs/Purchase")) press("Dialogs/Purchase/Panel/OkButton");
        }
        EXPECT_FALSE(shown("Dialogs/WeaponTutorial"));
        press("UI/WeaponPanel/BackButton");
    }
    // HOME from a won mission, back on the main panel.
    void home() {
        press("UI/LevelComplete/Panel/Buttons/HomeButton");
        ASSERT_TRUE(inScene("MainMenu"));
        engine->runFor(1.5);
        if (shown("Dialogs/RateUs")) press("Dialogs/RateUs/Panel/NotNowButton");  // every third visit
        if (runUntil([&] { return shown("Dialogs/WeaponTutorial"); }, 0.5)) followWeaponTutorial();
        ASSERT_TRUE(runUntil([&] { return shown("UI/MainPanel"); }, 2.0));
    }
    int bars() const { return Sniper::TimeManagement::instance ? Sniper::TimeManagement::instance->energy().bars : -1; }
    std::string coinsShown() const {
        GameObject* g = find("UI/Header/Coins/Value");
        auto* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
    // A later opening of the game on the same data folder: one more visit of the menu.
    void restart() {
        newEngine();
        startGame();
        engine->runFor(1.5);
    }
};

}  // namespace

TEST_F(MenuFlow, FreshInstallBonusChapterCardPlayWinAndHome) {
    startGame();
    const int start = Constants::GetCoins();
    collectBonus();
    engine->runFor(4.0);
    EXPECT_EQ(Constants::GetCoins(), start + 100);
    EXPECT_EQ(coinsShown(), std::to_string(start + 100));

    chooseLevel(1, 0);
    EXPECT_TRUE(shown("UI/LevelPanel/Chapters/Chapter0/Card0/Highlight"));
    EXPECT_FALSE(shown("UI/LevelPanel/Chapters/Chapter0/Card0/Lock"));
    EXPECT_TRUE(shown("UI/LevelPanel/Chapters/Chapter0/Card1/Lock"));
    EXPECT_EQ(StoredSettings::getInt("LEVELS_IN_CHAPTER0", 0), 6);
    const int before = bars();
    press("UI/LevelPanel/SideBar/PlayButton");
    EXPECT_EQ(bars(), before - 1);
    ASSERT_TRUE(inMission());
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 0);
    engine->run(2);

    bot = std::make_unique<longshot::LevelBot>(*engine);
    const longshot::BotResult r = bot->play();
    ASSERT_TRUE(r.won) << r.failText;
    const int earned = Constants::GetCoins();
    EXPECT_GT(earned, start + 100);
    press("UI/LevelComplete/Panel/Buttons/HomeButton");
    ASSERT_TRUE(inScene("MainMenu"));
    engine->runFor(1.5);
    EXPECT_EQ(coinsShown(), std::to_string(earned));

    // The first completed mission switches the weapon tutorial on: the menu opens on it, and
    // while it waits for one step every other control is ignored.
    ASSERT_TRUE(runUntil([&] { return shown("UI/WeaponPanel/SelectionButtons/UpgradesButton/Pointer"); }, 4.0));
    EXPECT_FALSE(shown("UI/WeaponPanel/BackButton"));
    press("UI/WeaponPanel/Right");
    EXPECT_TRUE(shown("Stage/Weapons/Weapon0"));  // no browsing during the tutorial
    press("UI/WeaponPanel/SelectionButtons/UpgradesButton");
    ASSERT_TRUE(runUntil([&] { return shown("UI/WeaponPanel/UpgradeButtons/Ammo/Pointer"); }, 2.0));
    press("UI/WeaponPanel/UpgradeButtons/Body");
    EXPECT_TRUE(shown("UI/WeaponPanel/UpgradeButtons/Ammo/Pointer"));  // the wrong type does nothing
    EXPECT_FALSE(shown("Stage/Weapons/Weapon0/Parts/Body0"));
    press("UI/WeaponPanel/UpgradeButtons/Ammo");
    EXPECT_TRUE(shown("UI/WeaponPanel/UpgradeButtons/Body/Pointer"));
    static const char* const kRest[] = {"Body", "Muzzle", "Scope", "BuyUpgradeButton", "Back"};
    for (const char* b : kRest) {
        press(std::string("UI/WeaponPanel/UpgradeButtons/") + b);
        if (shown("Dialogs/Purchase")) press("Dialogs/Purchase/Panel/OkButton");
    }
    EXPECT_FALSE(shown("Dialogs/WeaponTutorial"));
    EXPECT_FALSE(Constants::GetWeaponTutorial());
    EXPECT_TRUE(shown("UI/WeaponPanel/BackButton"));
    press("UI/WeaponPanel/BackButton");
    EXPECT_TRUE(shown("UI/MainPanel"));

    // The won level passed; the next card is open now.
    chooseLevel(1, 1);
    EXPECT_FALSE(shown("UI/LevelPanel/Chapters/Chapter0/Card1/Lock"));
}

TEST_F(MenuFlow, EnergyBelowTheCostOpensTheEnergyDialogAndLoadsNothing) {
    startGame();
    collectBonus();
    // Spend every bar the way a player would: a mission started, then the game closed (the first
    // mission is the training one, which has no pause menu to leave it by).
    while (bars() > 0) {
        const int before = bars();
        chooseLevel(1, 0);
        press("UI/LevelPanel/SideBar/PlayButton");
        ASSERT_EQ(bars(), before - 1);
        ASSERT_TRUE(inMission());
        engine->run(2);
        SessionManager::ResetForTests();  // a new process starts with a fresh run state
        newEngine();
        startGame();
        engine->runFor(1.5);
        if (shown("Dialogs/RateUs")) press("Dialogs/RateUs/Panel/NotNowButton");  // every third opening
        if (shown("Dialogs/DailyBonus")) press("Dialogs/DailyBonus/Panel/Close");
    }
    chooseLevel(1, 0);
    press("UI/LevelPanel/SideBar/PlayButton");
    EXPECT_TRUE(shown("Dialogs/EnergyDialog"));
    engine->runFor(4.0);
    EXPECT_EQ(scenes().activeSceneName(), "MainMenu");
    EXPECT_FALSE(shown("Dialogs/Loading"));
    press("Dialogs/EnergyDialog/Panel/CloseButton");
    EXPECT_FALSE(shown("Dialogs/EnergyDialog"));
}

TEST_F(MenuFlow, ALevelThatNeedsABetterWeaponSaysSo) {
    // The shipped campaign sells the second rifle before any level asks for it; this catalogue
    // asks for it on the second card, which a fresh install reaches with the first rifle only.
    auto catalogue = std::make_shared<LevelData>(*LevelData::Instance());
    const int target = 1;
    catalogue->chapters.at(0).levels.at(target).requiredGun = 1;
    LevelData::setInstance(catalogue);
    const LevelData* data = catalogue.get();
    startGame();
    collectBonus();
    for (int l = 0; l < target; ++l) {
        chooseLevel(1, l);
        press("UI/LevelPanel/SideBar/PlayButton");
        ASSERT_TRUE(inMission());
        engine->run(2);
        bot = std::make_unique<longshot::LevelBot>(*engine);
        ASSERT_TRUE(bot->play().won) << "level " << l;
        home();
    }
    chooseLevel(1, target);
    const int before = bars();
    press("UI/LevelPanel/SideBar/PlayButton");
    ASSERT_TRUE(shown("Dialogs/RequiredWeapon"));
    EXPECT_EQ(bars(), before);
    const std::string body = find("Dialogs/RequiredWeapon/Panel/Body")->getComponent<Text>()->text;
    EXPECT_NE(body.find("IS REQUIRED TO SUCCESSFULLY COMPLETE THIS LEVEL."), std::string::npos) << body;
    engine->runFor(3.0);
    EXPECT_EQ(scenes().activeSceneName(), "MainMenu");

    // GET WEAPON opens the weapon screen on the weapon the level asks for.
    press("Dialogs/RequiredWeapon/Panel/WeaponsButton");
    const int gun = data->chapters[0].levels[static_cast<size_t>(target)].requiredGun;
    ASSERT_TRUE(runUntil([&] { return shown("UI/WeaponPanel"); }, 2.0));
    EXPECT_TRUE(shown("Stage/Weapons/Weapon" + std::to_string(gun)));
    EXPECT_TRUE(shown("UI/WeaponPanel/SelectionButtons/BuyButton"));
}

TEST(MenuTexts, RequiredWeaponDialog) {
    EXPECT_EQ(Sniper::Menu::requiredWeaponBodyFor("VSS_Vintorez", false),
              "VSS_VINTOREZ\nIS REQUIRED TO SUCCESSFULLY COMPLETE THIS LEVEL.");
    EXPECT_EQ(Sniper::Menu::requiredWeaponBodyFor("Whisper", true),
              "AN UPGRADE IS REQUIRED FOR WHISPER\nTO SUCCESSFULLY COMPLETE THIS LEVEL.");
    EXPECT_EQ(Sniper::Menu::requiredWeaponHeadingFor(true), "REQUIRED WEAPON UPGRADE");
}

TEST_F(MenuFlow, BuyAndEquipAWeaponAndBuyAnUpgrade) {
    startGame();
    collectBonus();
    Sniper::EconomyManager* eco = Sniper::EconomyManager::instance.get();
    ASSERT_NE(eco, nullptr);
    press("UI/MainPanel/WeaponsButton");
    EXPECT_TRUE(shown("Stage/Weapons/Weapon0"));
    EXPECT_TRUE(shown("UI/WeaponPanel/SelectionButtons/Equipped"));
    EXPECT_FALSE(shown("UI/WeaponPanel/Left"));  // no arrow past the first weapon

    // An upgrade of the equipped weapon: ammo, 150 coins.
    press("UI/WeaponPanel/SelectionButtons/UpgradesButton");
    press("UI/WeaponPanel/UpgradeButtons/Ammo");
    EXPECT_TRUE(shown("Stage/Weapons/Weapon0/Parts/Ammo0"));
    engine->runFor(1.0);  // the camera glides to the ammo view
    EXPECT_LT(glm::distance(find("Stage/MenuCamera")->transform().position(),
                            find("Stage/Views/Ammo")->transform().position()),
              0.01f);
    const int coins = Constants::GetCoins();
    press("UI/WeaponPanel/UpgradeButtons/BuyUpgradeButton");
    EXPECT_EQ(Constants::GetCoins(), coins - 150);
    EXPECT_EQ(StoredSettings::getInt("WEAPON_NEXT_UPGRADE_INDEX_0_0", 0), 1);
    press("Dialogs/Purchase/Panel/OkButton");
    press("UI/WeaponPanel/UpgradeButtons/Back");
    engine->runFor(1.0);
    EXPECT_LT(glm::distance(find("Stage/MenuCamera")->transform().position(),
                            find("Stage/Views/Normal")->transform().position()),
              0.01f);

    // The next weapon costs more than a fresh install has: not enough coins, nothing taken.
    press("UI/WeaponPanel/Right");
    EXPECT_TRUE(shown("Stage/Weapons/Weapon1"));
    EXPECT_FALSE(shown("Stage/Weapons/Weapon0"));
    press("UI/WeaponPanel/SelectionButtons/BuyButton");
    EXPECT_TRUE(shown("Dialogs/NotEnoughCoins"));
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 1), 0);
    press("Dialogs/NotEnoughCoins/Panel/OkButton");

    // Coins from rewarded videos until the price is there, then buy and equip.
    const int price = eco->weaponEconomy[1].unlockPrice;
    press("UI/Header/Coins/StoreButton");
    for (int videos = 0; videos < 30 && Constants::GetCoins() < price; ++videos) {
        const int had = Constants::GetCoins();
        press("Dialogs/Store/Panel/CoinsCard/VideoButton");
        ASSERT_TRUE(runUntil([&] { return !AdService::instance().card().showing; }, 40.0));
        engine->runFor(1.5);
        ASSERT_EQ(Constants::GetCoins(), had + 100);
    }
    press("Dialogs/Store/Panel/CloseButton");
    ASSERT_GE(Constants::GetCoins(), price);
    if (!shown("Stage/Weapons/Weapon1")) press("UI/WeaponPanel/Right");
    press("UI/WeaponPanel/SelectionButtons/BuyButton");
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 1), 1);
    EXPECT_FALSE(shown("UI/WeaponPanel/SelectionButtons/BuyButton"));
    EXPECT_TRUE(shown("Dialogs/Purchase"));
    EXPECT_EQ(eco->selectedWeaponID, 1);
    press("Dialogs/Purchase/Panel/OkButton");
    press("UI/WeaponPanel/SelectionButtons/EquipButton");
    EXPECT_EQ(Constants::GetCurrentWeapon(), 1);
    EXPECT_TRUE(shown("UI/WeaponPanel/SelectionButtons/Equipped"));
}

TEST_F(MenuFlow, OptionsSurviveARestartAndEscOpensAndClosesTheExitDialog) {
    startGame();
    collectBonus();
    press("UI/MainPanel/OptionsButton");
    press("Dialogs/Options/Panel/Low");
    EXPECT_TRUE(shown("Dialogs/Options/Panel/Applying"));
    engine->runFor(6.0);
    EXPECT_FALSE(shown("Dialogs/Options/Panel/Applying"));
    EXPECT_EQ(Device::qualityLevel(), 0);
    press("Dialogs/Options/Panel/Sound");
    press("Dialogs/Options/Panel/Music");
    EXPECT_EQ(Constants::GetSoundStatus(), 0);
    EXPECT_EQ(Constants::GetMusicStatus(), 0);
    EXPECT_EQ(StoredSettings::getInt("SOUND", 1), 0);  // the gameplay scene's switches follow
    EXPECT_EQ(StoredSettings::getInt("MUSIC", 1), 0);
    press("Dialogs/Options/Panel/CloseButton");

    // A restart: a new engine on the same data folder.
    newEngine();
    startGame();
    press("UI/MainPanel/OptionsButton");
    EXPECT_EQ(Constants::GetQualtyIndex(), 0);
    EXPECT_EQ(Device::qualityLevel(), 0);
    EXPECT_FALSE(find("Dialogs/Options/Panel/Sound")->getComponent<Toggle>()->isOn);
    EXPECT_FALSE(find("Dialogs/Options/Panel/Music")->getComponent<Toggle>()->isOn);
    press("Dialogs/Options/Panel/CloseButton");

    // The privacy link opens the configured page through the device.
    std::string opened;
    Device::setUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    press("UI/MainPanel/PrivacyButton");
    Device::setUrlOpener(nullptr);
    EXPECT_EQ(opened, Device::links().at("privacyPolicy"));

    Input::pressBack();
    engine->run(2);
    EXPECT_TRUE(shown("Dialogs/Exit/Dialog"));
    Input::pressBack();
    engine->run(2);
    EXPECT_FALSE(shown("Dialogs/Exit/Dialog"));
    Input::pressBack();
    engine->run(2);
    press("Dialogs/Exit/Dialog/Panel/NoButton");
    EXPECT_FALSE(shown("Dialogs/Exit/Dialog"));
    EXPECT_FALSE(engine->quitRequested());
}

// After the fourth mission, won with a fresh install's rifle, the menu insists on the second one:
// its notice picks the next card, BACK is gone, the arrows and PLAY are locked until the rifle
// is bought (the missing coins are given) and equipped, and PLAY then starts that card.
TEST_F(MenuFlow, TheFourthMissionLeadsToTheSecondRifleAndOnToTheNextCard) {
    startGame();
    collectBonus();
    chooseLevel(1, 0);
    press("UI/LevelPanel/SideBar/PlayButton");
    ASSERT_TRUE(inMission());
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE("level card " + std::to_string(l));
        engine->run(2);
        bot = std::make_unique<longshot::LevelBot>(*engine);
        const longshot::BotResult r = bot->play();
        ASSERT_TRUE(r.won) << longshot::describeResult(0, l, r);
        // NEXT goes straight on, also to the fourth card, whose rifle the player does not have.
        press("UI/LevelComplete/Panel/Buttons/NextButton");
        if (l < 3) {
            ASSERT_TRUE(inMission());
        }
    }
    ASSERT_TRUE(inScene("MainMenu"));
    ASSERT_TRUE(runUntil([&] { return shown("Dialogs/SpecialWeapon"); }, 2.0));
    ASSERT_TRUE(runUntil([&] { return shown("UI/WeaponPanel"); }, 2.0));
    engine->runFor(0.5);  // the panels' fade takes no taps
    EXPECT_FALSE(shown("UI/LevelPanel")) << "the level cards wait until the step is done";
    EXPECT_FALSE(shown("UI/WeaponPanel/BackButton"));
    EXPECT_EQ(StoredSettings::getInt("Weapon_Buy_Tutorial", -1), 0);

    press("Dialogs/SpecialWeapon/Panel/ChooseButton");
    EXPECT_FALSE(shown("Dialogs/SpecialWeapon"));
    auto* eco = Sniper::EconomyManager::instance.get();
    ASSERT_NE(eco, nullptr);
    EXPECT_EQ(eco->currentLevel, 4) << "the next card not yet won, not the one after it";
    auto button = [&](const std::string& path) { return find(path)->getComponent<Button>(); };
    EXPECT_FALSE(button("UI/WeaponPanel/Left")->interactable);
    EXPECT_FALSE(button("UI/WeaponPanel/Right")->interactable);

    // The walkthrough turns to the second rifle and points at BUY; the coins it needs are given.
    const std::string buy = "UI/WeaponPanel/SelectionButtons/BuyButton";
    ASSERT_TRUE(runUntil([&] { return shown(buy + "/Pointer"); }, 4.0));
    EXPECT_EQ(eco->selectedWeaponID, 1);
    EXPECT_FALSE(button("UI/WeaponPanel/SelectionButtons/PlayButton")->interactable);
    EXPECT_GE(Constants::GetCoins(), eco->weaponEconomy[1].unlockPrice);
    press(buy);
    if (shown("Dialogs/Purchase")) press("Dialogs/Purchase/Panel/OkButton");
    EXPECT_EQ(Constants::GetWeaponLockStatus(0, 1), 1);
    EXPECT_FALSE(button("UI/WeaponPanel/SelectionButtons/PlayButton")->interactable);

    const std::string equip = "UI/WeaponPanel/SelectionButtons/EquipButton";
    ASSERT_TRUE(runUntil([&] { return shown(equip + "/Pointer"); }, 2.0));
    press(equip);
    EXPECT_EQ(Constants::GetCurrentWeapon(), 1);
    EXPECT_TRUE(shown("UI/WeaponPanel/SelectionButtons/PlayButton/Pointer"));
    EXPECT_TRUE(button("UI/WeaponPanel/SelectionButtons/PlayButton")->interactable);
    EXPECT_EQ(StoredSettings::getInt("level4weaponupgrade", -1), 0);

    press("UI/WeaponPanel/SelectionButtons/PlayButton");
    ASSERT_TRUE(inMission());
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 4);
    EXPECT_EQ(SessionManager::currentLevelNumber, 4);
}

// The rate dialog asks on the third and sixth opening of the menu; NOT NOW lets it come back,
// NEVER keeps it away and keeps the level-complete panel's rating away too.
TEST_F(MenuFlow, TheRateDialogAsksEveryThirdVisitAndNeverSilencesBothRatings) {
    startGame();
    collectBonus();
    EXPECT_FALSE(shown("Dialogs/RateUs"));
    restart();
    EXPECT_FALSE(shown("Dialogs/RateUs"));
    restart();
    ASSERT_TRUE(shown("Dialogs/RateUs")) << "the third visit asks for a rating";
    press("Dialogs/RateUs/Panel/NotNowButton");
    EXPECT_FALSE(shown("Dialogs/RateUs"));
    press("UI/MainPanel/PlayButton");  // the menu answers again once the dialog is gone
    EXPECT_TRUE(shown("UI/ChapterPanel"));

    restart();
    restart();
    EXPECT_FALSE(shown("Dialogs/RateUs"));
    restart();
    ASSERT_TRUE(shown("Dialogs/RateUs")) << "not now asks again three visits later";
    std::string opened;
    Device::setUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    press("Dialogs/RateUs/Panel/NeverButton");
    Device::setUrlOpener(nullptr);
    EXPECT_FALSE(shown("Dialogs/RateUs"));
    EXPECT_EQ(opened, "") << "never opens no store page";
    for (int v = 0; v < 3; ++v) {
        restart();
        EXPECT_FALSE(shown("Dialogs/RateUs")) << "visit " << 7 + v;
    }

    // The third level completed, where the level-complete panel would ask: it does not now.
    openLevelPastTraining(0, 2);
    const longshot::BotResult r = bot->play();
    ASSERT_TRUE(r.won) << r.failText;
    ASSERT_TRUE(panelIn("UI/LevelComplete"));
    ASSERT_TRUE(runUntil([&] { return !AdService::instance().card().showing; }, 10.0));
    engine->runFor(1.0);
    EXPECT_FALSE(shown("UI/RateDialog"));
}

TEST_F(MenuFlow, TheRateDialogsRateButtonOpensTheStorePageOnce) {
    startGame();
    collectBonus();
    restart();
    restart();
    std::string opened;
    Device::setUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    press("Dialogs/RateUs/Panel/RateButton");
    Device::setUrlOpener(nullptr);
    EXPECT_EQ(opened, Device::links().at("rateGame"));
    EXPECT_FALSE(shown("Dialogs/RateUs"));
    for (int v = 0; v < 3; ++v) {
        restart();
        EXPECT_FALSE(shown("Dialogs/RateUs")) << "rated: never asked again";
    }
}

// The card on the main panel shows one of the three games; a tap opens that game's page from the
// game's own links and tells analytics which game it was.
TEST_F(MenuFlow, TheCrossPromotionCardOpensTheGameItShows) {
    startGame();
    collectBonus();
    ASSERT_TRUE(shown("UI/MainPanel/PromoCard/Card"));
    const std::string sprite = find("UI/MainPanel/PromoCard/Card")->getComponent<Image>()->sprite;
    ASSERT_TRUE(sprite == "1" || sprite == "2" || sprite == "3") << sprite;
    std::string opened;
    Device::setUrlOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    Analytics::clear();
    press("UI/MainPanel/PromoCard/Card");
    Device::setUrlOpener(nullptr);
    EXPECT_EQ(opened, Device::links().at("promoGame" + sprite));
    bool logged = false;
    for (const AnalyticsEvent& e : Analytics::events()) logged |= e.name == "IconAdClicked_Game" + sprite;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(shown("UI/MainPanel")) << "the menu stays where it was";
}

// RATE US on the main panel opens the store page and from then on shows a filled star: the look
// is one way, a second press opens the page again and keeps the star.
TEST_F(MenuFlow, TheRateUsButtonKeepsTheRatedStarOncePressed) {
    startGame();
    collectBonus();
    const std::string button = "UI/MainPanel/RateButton";
    ASSERT_TRUE(shown(button));
    Image* look = find(button)->getComponent<Image>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->sprite, "ring_thin");
    std::vector<std::string> opened;
    Device::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    press(button);
    EXPECT_EQ(look->sprite, "star");
    // The words beside the ring are part of the button: a tap on them presses it too.
    press(button + "/Label");
    Device::setUrlOpener(nullptr);
    EXPECT_EQ(look->sprite, "star") << "the rated look is not taken back";
    ASSERT_EQ(opened.size(), 2u) << "each press opens the store page, the label's too";
    EXPECT_EQ(opened[0], Device::links().at("rateGame"));
}

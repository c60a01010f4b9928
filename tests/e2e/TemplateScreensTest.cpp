// The extras of the main menu played from a fresh install with taps where a finger would press:
// EXTRAS opens the template's screens over the menu, each screen and its BACK (and the back key)
// lead back, the weapon store buys and equips with the coins of play, the coin dialog closes, and
// the menu's coin video pays once and only for a video it asked for.
#include <functional>

#include "BotTest_Support.hpp"
#include "economy/Constants.hpp"
#include "platform/services/AdService.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

struct TemplateScreens : bottest::ClockedBotFixture {
    void backKey() {
        Input::pressBack();
        engine->run(2);
        engine->runFor(0.3);
    }
    // The game as it starts from a fresh install, the daily bonus closed.
    void startGame() {
        openMenuAndCollectBonus();
        engine->runFor(4.0);  // the bonus counter runs up
    }
    std::string textOf(const std::string& path) const {
        GameObject* g = find(path);
        auto* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
    bool interactable(const std::string& path) const {
        GameObject* g = find(path);
        auto* b = g ? g->getComponent<Button>() : nullptr;
        return b && b->interactable;
    }
    // The first mission won by the bot from the menu, HOME, and the weapon walkthrough that the
    // first win brings followed: the coins of play of one win are in the header.
    void winTheFirstMission() {
        playFirstLevelFromMenu();
        ASSERT_FALSE(HasFatalFailure());
        bot = std::make_unique<longshot::LevelBot>(*engine);
        const longshot::BotResult r = bot->play();
        ASSERT_TRUE(r.won) << r.failText;
        press("UI/LevelComplete/Panel/Buttons/HomeButton");
        ASSERT_TRUE(inScene("MainMenu"));
        engine->runFor(1.5);
        static const char* const kSteps[] = {"UI/WeaponPanel/SelectionButtons/UpgradesButton",
                                             "UI/WeaponPanel/UpgradeButtons/Ammo",
                                             "UI/WeaponPanel/UpgradeButtons/Body",
                                             "UI/WeaponPanel/UpgradeButtons/Muzzle",
                                             "UI/WeaponPanel/UpgradeButtons/Scope",
                                             "UI/WeaponPanel/UpgradeButtons/BuyUpgradeButton",
                                             "UI/WeaponPanel/UpgradeButtons/Back"};
        for (const char* b : kSteps) {
            ASSERT_TRUE(runUntil([&] { return shown(std::string(b) + "/Pointer"); }, 4.0))
                << b << " main " << shown("UI/MainPanel") << " weapons " << shown("UI/WeaponPanel") << " rate "
                << shown("Dialogs/RateUs") << " tutorial " << shown("Dialogs/WeaponTutorial");
            engine->runFor(0.5);  // the walkthrough's marker fades in before the step is taken
            press(b);
            if (shown("Dialogs/Purchase")) press("Dialogs/Purchase/Panel/OkButton");
        }
        press("UI/WeaponPanel/BackButton");
        ASSERT_TRUE(runUntil([&] { return shown("UI/MainPanel"); }, 2.0));
    }
    void watchToTheEnd() {
        ASSERT_TRUE(AdService::instance().card().showing) << "no video came up";
        runUntil([] { return !AdService::instance().card().showing; }, 60.0);
        engine->runFor(0.5);
    }
};

}  // namespace

TEST_F(TemplateScreens, ExtrasLeadToEveryScreenAndBackToTheMenu) {
    SessionManager::screenNo = 1;  // as a mission's NEXT leaves it: the menu must not open on it
    startGame();
    EXPECT_FALSE(shown("Template"));
    EXPECT_TRUE(shown("UI/MainPanel"));

    press("UI/MainPanel/ExtrasButton");
    EXPECT_TRUE(shown("Template/Main"));
    EXPECT_TRUE(shown("Template/Header/Screen0"));
    EXPECT_FALSE(shown("Template/Levels"));

    // The level list: the first level open and marked, the rest locked.
    press("Template/Main/LevelsButton");
    EXPECT_FALSE(shown("Template/Main"));
    EXPECT_TRUE(shown("Template/Levels"));
    EXPECT_TRUE(shown("Template/Header/Screen1"));
    EXPECT_FALSE(shown("Template/Header/Screen0"));
    EXPECT_TRUE(interactable("Template/Levels/List/Content/Level0"));
    EXPECT_FALSE(interactable("Template/Levels/List/Content/Level1"));
    EXPECT_TRUE(shown("Template/Levels/List/Content/Level0/Marker"));
    EXPECT_FALSE(shown("Template/Levels/List/Content/Level0/Lock"));
    EXPECT_FALSE(interactable("Template/Levels/PlayButton")) << "no level chosen yet";
    press("Template/Levels/List/Content/Level1/Lock");
    EXPECT_TRUE(shown("Template/LevelLocked"));
    press("Template/LevelLocked/Panel/OkButton");
    EXPECT_FALSE(shown("Template/LevelLocked"));
    press("Template/Levels/List/Content/Level0");
    EXPECT_TRUE(shown("Template/Levels/Info"));
    EXPECT_TRUE(interactable("Template/Levels/PlayButton"));

    // The store and back to the list, by its button and by the back key.
    press("Template/Levels/StoreButton");
    EXPECT_TRUE(shown("Template/Store"));
    EXPECT_FALSE(shown("Template/Levels"));
    press("Template/Store/BackButton");
    EXPECT_TRUE(shown("Template/Levels"));
    press("Template/Levels/StoreButton");
    backKey();
    EXPECT_TRUE(shown("Template/Levels"));
    EXPECT_FALSE(shown("Template/Store"));

    // Back to the template main menu, the about page and back.
    backKey();
    EXPECT_TRUE(shown("Template/Main"));
    press("Template/Main/AboutButton");
    EXPECT_TRUE(shown("Template/About"));
    EXPECT_TRUE(shown("Template/Header/Screen3"));
    press("Template/About/BackButton");
    EXPECT_FALSE(shown("Template/About"));
    press("Template/Main/AboutButton");
    backKey();
    EXPECT_FALSE(shown("Template/About"));
    EXPECT_TRUE(shown("Template")) << "one press of the back key goes back one screen";

    // The coin dialog of the header closes.
    press("Template/TopBar/Coins/MoreButton");
    EXPECT_TRUE(shown("Template/CoinDialog"));
    press("Template/CoinDialog/Panel/CloseButton");
    EXPECT_FALSE(shown("Template/CoinDialog"));

    // BACK leaves the layer; the menu's exit dialog stays shut on the way out.
    press("Template/Main/BackButton");
    EXPECT_FALSE(shown("Template"));
    EXPECT_TRUE(shown("UI/MainPanel"));
    press("UI/MainPanel/ExtrasButton");
    EXPECT_TRUE(shown("Template/Main"));
    engine->runFor(1.2);  // the template menu takes the back key once a second
    backKey();
    EXPECT_FALSE(shown("Template"));
    EXPECT_FALSE(shown("Dialogs/Exit/Dialog")) << "the back key that closed the layer opened the exit dialog";
    backKey();
    EXPECT_TRUE(shown("Dialogs/Exit/Dialog")) << "the menu's own back key works again";
}

TEST_F(TemplateScreens, TheStoreBuysAndEquipsWithTheCoinsOfPlay) {
    startGame();
    winTheFirstMission();
    ASSERT_EQ(StoredSettings::getInt("Coins", 0), 100) << "the first win pays 100 coins of play";
    press("UI/MainPanel/ExtrasButton");
    press("Template/Main/LevelsButton");
    press("Template/Levels/StoreButton");
    EXPECT_EQ(textOf("Template/TopBar/Coins/Value"), "100");
    EXPECT_TRUE(shown("Template/Store/Weapons/Weapon0"));
    EXPECT_TRUE(shown("Template/Store/Equipped")) << "a fresh install carries the first rifle";
    EXPECT_FALSE(shown("Template/Store/Previous"));

    press("Template/Store/Next");
    EXPECT_TRUE(shown("Template/Store/Weapons/Weapon1"));
    EXPECT_FALSE(shown("Template/Store/Weapons/Weapon0"));
    EXPECT_TRUE(shown("Template/Store/Dots/Dot1/On"));
    EXPECT_TRUE(shown("Template/Store/BuyButton"));
    EXPECT_EQ(textOf("Template/Store/Cost/Value"), "100");
    press("Template/Store/BuyButton");
    press("Template/BuyConfirm/Panel/NoButton");
    EXPECT_EQ(StoredSettings::getInt("KEY_WEAPON_PURCHASED1", 0), 0);
    press("Template/Store/BuyButton");
    press("Template/BuyConfirm/Panel/YesButton");
    EXPECT_TRUE(shown("Template/Purchased"));
    EXPECT_EQ(StoredSettings::getInt("Coins", -1), 0) << "bought for exactly the balance";
    EXPECT_EQ(textOf("Template/TopBar/Coins/Value"), "0");
    press("Template/Purchased/Panel/OkButton");
    EXPECT_TRUE(shown("Template/Store/EquipButton"));
    press("Template/Store/EquipButton");
    EXPECT_TRUE(shown("Template/Store/Equipped"));
    EXPECT_EQ(StoredSettings::getInt("equiepdWeapon", -1), 1);
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 2);

    // The next rifle is dearer than what is left.
    press("Template/Store/Next");
    press("Template/Store/BuyButton");
    press("Template/BuyConfirm/Panel/YesButton");
    EXPECT_TRUE(shown("Template/NotEnoughCoins"));
    EXPECT_EQ(StoredSettings::getInt("KEY_WEAPON_PURCHASED2", 0), 0);
    backKey();
    EXPECT_FALSE(shown("Template/NotEnoughCoins")) << "the back key closes the dialog first";
    EXPECT_TRUE(shown("Template/Store"));
    press("Template/Store/Next");
    EXPECT_FALSE(shown("Template/Store/Next")) << "no next past the last rifle";
}

TEST_F(TemplateScreens, TheMenuCoinVideoPaysOnceAndOnlyForItsOwnRequest) {
    startGame();
    const int start = Constants::GetCoins();

    // The store's video is the economy's: 100 coins, and the menu video pays nothing for it.
    press("UI/Header/Coins/StoreButton");
    press("Dialogs/Store/Panel/CoinsCard/VideoButton");
    watchToTheEnd();
    EXPECT_EQ(Constants::GetCoins(), start + 100);
    EXPECT_FALSE(shown("Dialogs/CoinsReward"));
    press("Dialogs/Store/Panel/CloseButton");

    // The main panel's video: 500, once, with its notice.
    press("UI/MainPanel/VideoCoinsButton");
    watchToTheEnd();
    EXPECT_EQ(Constants::GetCoins(), start + 600);
    EXPECT_TRUE(shown("Dialogs/CoinsReward"));
    EXPECT_EQ(textOf("UI/Header/Coins/Value"), std::to_string(start + 600));
    press("Dialogs/CoinsReward/Panel/CloseButton");
    EXPECT_FALSE(shown("Dialogs/CoinsReward"));

    // A video shown by someone else afterwards pays the menu video nothing.
    AdService::instance().showRewardedVideo(0);
    watchToTheEnd();
    EXPECT_EQ(Constants::GetCoins(), start + 600);

    // A video closed early pays nothing.
    press("UI/MainPanel/VideoCoinsButton");
    AdService::instance().closeCard();
    engine->runFor(0.5);
    EXPECT_EQ(Constants::GetCoins(), start + 600);
    EXPECT_FALSE(shown("Dialogs/CoinsReward"));
}

// The store's dots take the player straight to a rifle; each time the store opens it shows the
// rifle the menu has equipped (the first, on a fresh install), wherever the last visit left it.
TEST_F(TemplateScreens, TheStoreOpensOnTheMenusRifleAndItsDotsBrowse) {
    startGame();
    press("UI/MainPanel/ExtrasButton");
    press("Template/Main/LevelsButton");
    press("Template/Levels/StoreButton");
    engine->run(2);
    EXPECT_TRUE(shown("Template/Store/Weapons/Weapon0"));
    press("Template/Store/Dots/Dot2/Hit");
    EXPECT_TRUE(shown("Template/Store/Weapons/Weapon2"));
    EXPECT_FALSE(shown("Template/Store/Weapons/Weapon0"));
    EXPECT_TRUE(shown("Template/Store/Dots/Dot2/On"));
    EXPECT_FALSE(shown("Template/Store/Dots/Dot0/On"));
    EXPECT_TRUE(shown("Template/Store/BuyButton"));

    press("Template/Store/BackButton");
    press("Template/Levels/StoreButton");
    engine->run(2);
    EXPECT_TRUE(shown("Template/Store/Weapons/Weapon0")) << "the store opens on the menu's equipped rifle";
    EXPECT_FALSE(shown("Template/Store/Weapons/Weapon2"));
    EXPECT_TRUE(shown("Template/Store/Dots/Dot0/On"));
}

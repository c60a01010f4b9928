// Rules of the menu screens that sit below the taps: index conversions, stored values out of
// range, text layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "frontend/LevelSelectionScreen.hpp"
#include "frontend/Options.hpp"
#include "frontend/WeaponSelectionScreen.hpp"
#include "frontend/weaponSelectionCanvas.hpp"
#include "mission/LevelData.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

TEST(MenuWeaponScreen, OpensOnTheZeroBasedWeaponOfTheOneBasedGunNumber) {
    struct Case {
        int gunNumber, count, expected;
    };
    for (const Case c :
         {Case{1, 4, 0}, Case{2, 4, 1}, Case{4, 4, 3}, Case{5, 4, 3}, Case{0, 4, 0}, Case{-3, 4, 0}, Case{2, 0, 0}})
        EXPECT_EQ(WeaponSelectionScreen::weaponIndexFor(c.gunNumber, c.count), c.expected)
            << "gun " << c.gunNumber << " of " << c.count;
}

TEST(MenuWeaponButtons, OnlyAnEquippedWeaponWithAButtonIsSelected) {
    EXPECT_EQ(weaponSelectionCanvas::buttonFor(0), 0);
    EXPECT_EQ(weaponSelectionCanvas::buttonFor(3), 3);
    EXPECT_EQ(weaponSelectionCanvas::buttonFor(7), -1);  // not re-equipped as weapon 0
    EXPECT_EQ(weaponSelectionCanvas::buttonFor(-1), -1);
}

struct MenuSettings : missiontest::MissionFixture {};

TEST_F(MenuSettings, AStoredQualityOutOfRangeReadsAsTheNearestLevel) {
    struct Case {
        int stored, read;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-4, 0}}) {
        Sniper::Constants::SetQualityIndex(c.stored);
        EXPECT_EQ(Options::storedQuality(), c.read) << c.stored;
    }
}

TEST(MenuOptions, ApplyingTextCyclesItsDots) {
    EXPECT_EQ(Options::applyingText(0.0f), "APPLYING CHANGES .");
    EXPECT_EQ(Options::applyingText(1.5f), "APPLYING CHANGES ..");
    EXPECT_EQ(Options::applyingText(2.0f), "APPLYING CHANGES ...");
    EXPECT_EQ(Options::applyingText(3.2f), "APPLYING CHANGES .");
}

TEST(MenuLevelSideBar, ObjectivesWrapAtSpacesToTheWidth) {
    const std::string text = "Eliminate the man in the red jacket smoking by the cross street";
    const std::string wrapped = LevelSelectionScreen::wrap(text, 38, 540.0f);
    EXPECT_NE(wrapped.find('\n'), std::string::npos);
    std::string joined = wrapped;
    for (char& c : joined)
        if (c == '\n') c = ' ';
    EXPECT_EQ(joined, text);  // nothing lost, only spaces turned into breaks
    size_t from = 0;
    while (from <= wrapped.size()) {
        const size_t end = std::min(wrapped.find('\n', from), wrapped.size());
        EXPECT_LE(Text::measure(wrapped.substr(from, end - from), 38, FontStyle::Normal).x, 540.0f);
        from = end + 1;
    }
    EXPECT_EQ(LevelSelectionScreen::wrap("Averyveryverylongwordthatcannotbreak", 38, 50.0f),
              "Averyveryverylongwordthatcannotbreak");
    EXPECT_EQ(LevelSelectionScreen::wrap("", 38, 100.0f), "");
}

#include "ads/RateSystem.hpp"

TEST_F(MenuSettings, RatePromptsShowOnCompletionOnlyAndNeverInEitherDialogSilencesBoth) {
    EXPECT_TRUE(Sniper::RatePrompt::mayShow(true));
    EXPECT_FALSE(Sniper::RatePrompt::mayShow(false));  // a failed level never asks
    Sniper::RatePrompt::silence();
    EXPECT_FALSE(Sniper::RatePrompt::mayShow(true));
    EXPECT_EQ(StoredSettings::getInt("RatedByUser", 0), 1);  // the level-end panels read this one
    EXPECT_EQ(StoredSettings::getInt("RateUs", 0), 1);       // the template menu reads this one
    EXPECT_FALSE(Sniper::RateSystem::opensStore(3));
    EXPECT_TRUE(Sniper::RateSystem::opensStore(4));
}

// The menu's rate dialog counts visits from a fresh install: the third, the sixth, ... ask, until
// the player rates or says never; visits after that are not counted.
TEST_F(MenuSettings, TheMenuRateDialogComesOnEveryThirdVisitUntilSilenced) {
    std::string due;
    for (int v = 0; v < 7; ++v) due += Sniper::RateUs::visitDue() ? 'y' : '.';
    EXPECT_EQ(due, "..y..y.");
    Sniper::RatePrompt::silence();
    const int counted = StoredSettings::getInt("RateCount", 1);
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(Sniper::RateUs::visitDue());
    EXPECT_EQ(StoredSettings::getInt("RateCount", 1), counted);
    // A damaged count starts over rather than asking on every visit.
    StoredSettings::deleteKey("RatedByUser");
    StoredSettings::deleteKey("RateUs");
    StoredSettings::setInt("RateCount", -7);
    EXPECT_FALSE(Sniper::RateUs::visitDue());
    EXPECT_FALSE(Sniper::RateUs::visitDue());
    EXPECT_TRUE(Sniper::RateUs::visitDue());
}

#include "frontend/SingleSceneTemplateLevelSelection.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Button.hpp"

TEST_F(MenuSettings, TemplateLevelListPlaysTheClickedLevelAndSkipsMissingPictures) {
    // A list of two level buttons (marker, lock) and a recommended-weapon panel with one picture.
    GameObject& list = engine->createObject("List");
    auto& ls = list.addComponent<SingleSceneTemplate::LevelSelection>();
    GameObject& content = engine->createObject("Content");
    for (int i = 0; i < 2; ++i) {
        GameObject& b = engine->createObject("Level" + std::to_string(i));
        b.transform().setParent(&content.transform(), false);
        engine->createObject("Marker").transform().setParent(&b.transform(), false);
        engine->createObject("Lock").transform().setParent(&b.transform(), false);
    }
    GameObject& weapons = engine->createObject("Weapons");
    engine->createObject("Gun0").transform().setParent(&weapons.transform(), false);
    ls.levelsContent = &content;
    ls.recommendedWeapon = &weapons;
    ls.onEnable();  // more catalogue levels than buttons: no reads past the list

    StoredSettings::setInt("LevelsUnlocked", 4);
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    ls.LevelClicked(3);  // level 4 asks for weapon 1: the panel has no picture for it
    EXPECT_EQ(SessionManager::currentLevelNumber, 3);
    SessionManager::currentSelectedGunIndex = 2;  // weapon 1 in hand
    int raised = -1;
    auto sub = SingleSceneTemplate::LevelSelection::onLSbuttonclick.subscribe([&](int i) { raised = i; });
    ls.buttonClick(0);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Sniper::Constants::GetCurrentChapter(), 0);
    EXPECT_EQ(Sniper::Constants::GetCurrentLevelSelected(), 3);  // the clicked level, not the stored one

    // A level past the unlocked ones only shows the locked notice.
    GameObject& locked = engine->createObject("Locked");
    locked.setActive(false);
    ls.levelLocked = &locked;
    ls.LevelClicked(5);
    EXPECT_TRUE(locked.activeSelf());
    EXPECT_EQ(SessionManager::currentLevelNumber, 3);
}

#include "frontend/SingleSceneTemplateStore.hpp"

TEST_F(MenuSettings, TemplateStoreBrowsingStopsAtTheEndsAndPricesAreLookedUpInRange) {
    GameObject& root = engine->createObject("Store");
    auto& store = root.addComponent<SingleSceneTemplate::Store>();
    for (int i = 0; i < 3; ++i) store.weaponsArray.push_back(&engine->createObject("Gun" + std::to_string(i)));
    store.gunsCost = {0, 300};  // no price for the third weapon
    store.nextButton = &engine->createObject("Next");
    store.previousButton = &engine->createObject("Prev");
    store.buyButton = &engine->createObject("Buy");
    store.notEnoughCoinsCanvas = &engine->createObject("NotEnough");
    store.gunPurchasedCanvas = &engine->createObject("Bought");
    store.start();
    EXPECT_FALSE(store.previousButton->activeSelf());  // no previous on the first weapon
    store.PreviousButtonClicked();
    EXPECT_EQ(store.currentWeaponIndex, 0);
    store.NextButtonClicked();
    store.NextButtonClicked();
    store.NextButtonClicked();
    EXPECT_EQ(store.currentWeaponIndex, 2);
    EXPECT_FALSE(store.nextButton->activeSelf());
    EXPECT_FALSE(store.buyButton->activeSelf());  // not for sale: no price entry
    StoredSettings::setInt("Coins", 1000);
    store.BuyYesClicked();
    EXPECT_EQ(StoredSettings::getInt("Coins", 0), 1000);
    EXPECT_EQ(StoredSettings::getInt("KEY_WEAPON_PURCHASED2", 0), 0);

    store.PreviousButtonClicked();
    StoredSettings::setInt("Coins", 300);
    store.BuyYesClicked();  // exactly the price
    EXPECT_EQ(StoredSettings::getInt("Coins", -1), 0);
    EXPECT_EQ(StoredSettings::getInt("KEY_WEAPON_PURCHASED1", 0), 1);
    EXPECT_TRUE(store.gunPurchasedCanvas->activeSelf());
}

#include "ads/CrossPromoCards.hpp"
#include "platform/services/Device.hpp"

TEST(MenuCrossPromo, DrawsPickTheirListAndOnlyKnownCardsOpenAGame) {
    Sniper::CrossPromoCards cards;
    cards.CardSourceImage1 = {"1"};
    cards.CardSourceImage2 = {"2"};
    cards.CardSourceImage3 = {"3"};
    EXPECT_EQ(cards.spriteFor(9), "1");
    EXPECT_EQ(cards.spriteFor(7), "1");
    EXPECT_EQ(cards.spriteFor(6), "2");
    EXPECT_EQ(cards.spriteFor(4), "2");
    EXPECT_EQ(cards.spriteFor(3), "3");
    EXPECT_EQ(cards.spriteFor(0), "3");
    for (const char* sprite : {"1", "2", "3"}) {
        SCOPED_TRACE(sprite);
        const std::string link = Sniper::CrossPromoCards::gameFor(sprite).first;
        EXPECT_EQ(platform::Device::links().count(link), 1u) << "each card opens one of the game's own links";
    }
    EXPECT_NE(Sniper::CrossPromoCards::gameFor("1"), Sniper::CrossPromoCards::gameFor("3"));
    EXPECT_TRUE(Sniper::CrossPromoCards::gameFor("rounded").first.empty());
    cards.CardSourceImage2.clear();
    EXPECT_EQ(cards.spriteFor(5), "");  // an empty list puts nothing on
}

// The special weapon step's stored state as the menu finds it on opening: requested, cut short
// by closing the game mid-way, or asked for when the rifle is owned already.
TEST_F(MenuSettings, TheSpecialWeaponStepOpensOnlyWhileItHasSomethingToDo) {
    struct Case {
        const char* what;
        int buyTutorial, step;
        bool owned;
        bool dialogShown;
        int stepAfter;
    };
    const Case cases[] = {
        {"requested after the fourth mission", 1, 0, false, true, 2},
        {"cut short before the rifle was equipped", 0, 2, false, true, 2},
        {"requested with the rifle owned already", 1, 0, true, false, 0},
        {"nothing requested", 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoredSettings::deleteAll();
        StoredSettings::setInt("Weapon_Buy_Tutorial", c.buyTutorial);
        StoredSettings::setInt("level4weaponupgrade", c.step);
        StoredSettings::setInt("WEAPON_TUTORIAL_", 0);  // the upgrade walkthrough seen already
        if (c.owned) Sniper::Constants::SetWeaponLockStatus(0, 1, 1);
        newEngine();
        ASSERT_TRUE(scenes().loadSceneNow("MainMenu").ok);
        engine->runFor(1.0);
        EXPECT_EQ(find("Dialogs/SpecialWeapon")->activeSelf(), c.dialogShown);
        EXPECT_EQ(StoredSettings::getInt("Weapon_Buy_Tutorial", -1), 0);
        EXPECT_EQ(StoredSettings::getInt("level4weaponupgrade", -1), c.stepAfter);
        if (c.dialogShown) {
            EXPECT_FALSE(find("UI/WeaponPanel/BackButton")->activeSelf());
        }
    }
}

// A chapter card says the chapter's name and size as the catalogue has them (the cards once
// promised "4 LEVELS" of chapters that hold 7, and a chapter the catalogue calls Highway Run).
TEST_F(MenuSettings, ChapterCardsSayWhatTheCatalogueHolds) {
    newEngine();
    ASSERT_TRUE(scenes().loadSceneNow("MainMenu").ok);
    const LevelData* data = LevelData::Instance();
    ASSERT_TRUE(data);
    for (int c = 0; c < data->chapterCount(); ++c) {
        const std::string card = "UI/ChapterPanel/Chapter" + std::to_string(c + 1);
        GameObject* name = find(card + "/Name");
        GameObject* levels = find(card + "/Levels");
        ASSERT_TRUE(name && levels) << card;
        std::string shown = name->getComponent<Text>()->text;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        std::string expected = data->chapters[static_cast<size_t>(c)].name;
        std::transform(expected.begin(), expected.end(), expected.begin(),
                       [](unsigned char ch) { return std::toupper(ch); });
        EXPECT_EQ(shown, expected) << card;
        EXPECT_EQ(levels->getComponent<Text>()->text,
                  std::to_string(data->chapters[static_cast<size_t>(c)].levels.size()) + " LEVELS")
            << card;
    }
}

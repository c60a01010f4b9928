/*
 * Checks the rules that decide which chapters and level cards are open, then the same behaviour on
 * a live economy manager. The first two tests call the rules as plain functions on numbers, with
 * no engine. The scene test builds chapters out of card objects, changes chapter, opens the level
 * selection and reads the result back from currentLevel and from which card children are active.
 */
#include <gtest/gtest.h>

#include "EconomyTest_Support.hpp"
#include "economy/Chapter.hpp"
#include "economy/EconomyManager.hpp"
#include "platform/ui/Button.hpp"

using namespace platform;
using Sniper::ChapterRules;

namespace {

TEST(ChapterRulesTest, ChaptersOpenByTheFirstLevelUnlocked) {
    // The first levels of these chapters are numbered 0, 6, 14 and 22, the running sum of the
    // sizes before each. A chapter opens once levelsUnlocked reaches its number: chapter 1 is
    // closed at 5 and open at 6. Chapters 4 and -1 do not exist and stay closed even at 99.
    const std::vector<int> sizes = {6, 8, 8, 6};
    struct Case {
        int chapter;
        int levelsUnlocked;
        bool open;
    };
    const Case cases[] = {{0, 0, true},   {1, 5, false}, {1, 6, true},   {2, 14, true},
                          {3, 14, false}, {3, 22, true}, {4, 99, false}, {-1, 99, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ChapterRules::chapterOpen(c.chapter, c.levelsUnlocked, sizes), c.open)
            << "chapter " << c.chapter << " at " << c.levelsUnlocked;
    EXPECT_EQ(ChapterRules::firstGlobalLevel(3, sizes), 22);
}

TEST(ChapterRulesTest, CardsLocksPathsAndSelection) {
    struct Case {
        int card, unlocked;
        bool locked, passed, pulsing;
    };
    // With 3 unlocked, cards 0 and 1 are passed, card 2 is the newest and card 3 is locked. Only
    // card 1 pulses, the one just before the newest; with 1 unlocked there is no such card.
    const Case cases[] = {
        {0, 1, false, false, false}, {1, 1, true, false, false},  {0, 3, false, true, false},
        {1, 3, false, true, true},   {2, 3, false, false, false}, {3, 3, true, false, false},
    };
    for (const Case& c : cases) {
        const auto look = ChapterRules::cardLook(c.card, c.unlocked);
        EXPECT_EQ(look.locked, c.locked) << c.card << "/" << c.unlocked;
        EXPECT_EQ(look.passed, c.passed) << c.card << "/" << c.unlocked;
        EXPECT_EQ(look.pulsing, c.pulsing) << c.card << "/" << c.unlocked;
    }
    // Here the first argument is a count, so 3 unlocked selects index 2, and 9 is capped to the
    // last of 6 cards.
    EXPECT_EQ(ChapterRules::selectionOnOpen(3, 6), 2);
    EXPECT_EQ(ChapterRules::selectionOnOpen(9, 6), 5);
    EXPECT_EQ(ChapterRules::selectionOnOpen(1, 0), std::nullopt) << "an empty chapter selects nothing";
    EXPECT_EQ(ChapterRules::selectionOnOpen(0, 6), std::nullopt);
    EXPECT_EQ(ChapterRules::levelLabel(0), "LEVEL 01");
    EXPECT_EQ(ChapterRules::levelLabel(9), "LEVEL 10");
    EXPECT_EQ(ChapterRules::countUnlocked({false, false, true, false}, 4), 3) << "coming soon is never counted";
    // Unlike selectionOnOpen, the number is used as an index as it stands: 3 gives button 3, 40 is
    // capped to 33, and no buttons give -1.
    EXPECT_EQ(Sniper::LevelUnlock::newestButton(3, 10), 3);
    EXPECT_EQ(Sniper::LevelUnlock::newestButton(40, 34), 33);
    EXPECT_EQ(Sniper::LevelUnlock::newestButton(0, 0), -1);
}

struct ChapterScene : economytest::EconomyTest {
    Engine engine;
    // A chapter with `cards` level cards, each with the children a card has.
    Sniper::Chapter& chapter(int cards) {
        auto& ch = engine.createObject("Chapter").addComponent<Sniper::Chapter>();
        for (int l = 0; l < cards; ++l) {
            GameObject& card = engine.createObject("Card" + std::to_string(l), &ch.transform());
            // The order is part of the setup: the test looks children up by index, 0 for Lock and
            // 2 for Highlight. Highlight starts off so that selecting a card visibly turns it on.
            for (const char* part : {"Lock", "Stars", "Highlight", "Background", "Path"}) {
                GameObject& p = engine.createObject(part, &card.transform());
                if (std::string(part) == "Highlight") p.setActive(false);
            }
            ch.levelCards.push_back(Ref<Sniper::LevelCard>(&card.addComponent<Sniper::LevelCard>()));
        }
        return ch;
    }
};

TEST_F(ChapterScene, AnEmptyChapterSelectsNoCardAndStrayCardIdsAreIgnored) {
    auto& economy = spawn<Sniper::EconomyManager>(engine, "Economy", [&](Sniper::EconomyManager& e) {
        e.chaptersList = {Ref<Sniper::Chapter>(&chapter(3)), Ref<Sniper::Chapter>(&chapter(0))};
    });
    economy.ChangeChapter(1);
    economy.OpenLevelSelectionScene();
    EXPECT_EQ(economy.currentLevel, -1);
    economy.ChangeLevelCard(0);
    economy.ChangeLevelCard(-1);
    EXPECT_EQ(economy.currentLevel, -1);
    live(engine, 1.0);

    economy.ChangeChapter(0);
    economy.OpenLevelSelectionScene();
    EXPECT_EQ(economy.currentLevel, 0) << "a fresh install selects card 0";
    Sniper::Chapter* ch = economy.chapter(0);
    EXPECT_TRUE(ch->levelCards[0]->child(2)->activeSelf());
    EXPECT_FALSE(ch->levelCards[0]->child(0)->activeSelf()) << "card 0 unlocked";
    EXPECT_TRUE(ch->levelCards[1]->child(0)->activeSelf()) << "card 1 locked";
    // The chapter has cards 0 to 2, so id 7 must leave the selection where it was.
    economy.ChangeLevelCard(7);
    EXPECT_EQ(economy.currentLevel, 0);
    EXPECT_EQ(ch->levelCards[0]->levelLabel, "LEVEL 01");
    live(engine, 1.0);
}

}  // namespace

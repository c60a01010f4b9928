// The bot and the --level launch choose a level without writing the player's save: a fresh
// folder stays as the game itself leaves it, and a player's own selection survives the run.
#include "BotTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/LevelScript.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

struct BotFreshSave : bottest::BotFixture {};

TEST_F(BotFreshSave, OpeningALevelStoresNoSelectionAndLeavesTheTutorialOn) {
    const std::string why = longshot::openLevel(*engine, *LevelData::Instance(), 0, 3);
    ASSERT_EQ(why, "");
    ASSERT_NE(GamePlayManager::instance.get(), nullptr);
    EXPECT_EQ(SessionManager::currentLevelNumber, 3);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 3);
    StoredSettings::save();
    for (const char* key : {"CURRENT_CHAPTER_", "CURRENT_LEVEL_SELECTED_", "TUTORIAL_TIME_"})
        EXPECT_FALSE(StoredSettings::hasKey(key)) << key << " was written by the bot";
    // What start-up writes, the game wrote itself: the rifles' statistics and the chapter sizes.
    EXPECT_GT(Constants::GetWeaponMagazine(0), 0);
    EXPECT_EQ(Constants::GetLevelsInChapter(0), LevelData::Instance()->levelsInChapter(0));
}

TEST_F(BotFreshSave, APlayersStoredSelectionSurvivesAHeldOne) {
    Constants::SetCurrentChapter(1);
    Constants::SetCurrentLevelSelected(4);
    Constants::HoldSelectionForThisRun(0, 2);
    EXPECT_EQ(Constants::GetCurrentChapter(), 0);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 2);
    // The result screen's NEXT moves the held card on, in memory only.
    Constants::SetCurrentLevelSelected(3);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 3);
    EXPECT_EQ(StoredSettings::getInt("CURRENT_LEVEL_SELECTED_", -1), 4);
    EXPECT_EQ(StoredSettings::getInt("CURRENT_CHAPTER_", -1), 1);
    Constants::ReleaseSelectionForThisRun();
    EXPECT_EQ(Constants::GetCurrentChapter(), 1);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 4);
}

TEST_F(BotFreshSave, TheTrainingMissionIsPlayedThroughItsTutorial) {
    openLevel(0, 0);
    LevelScript* level = GamePlayManager::instance->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->isTutorial) << "a fresh install opens the first mission in tutorial mode";
    const longshot::BotResult r = bot->play(120.0);
    EXPECT_TRUE(r.won) << r.failText << r.stalled;
    // Winning it ends tutorial mode, the game's own write.
    EXPECT_FALSE(Constants::GetTutorialMode());
}

}  // namespace

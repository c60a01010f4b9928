// A fresh install plays the first chapter the way a player does: the game opens on the first
// level, the bot wins each level through the on-screen controls, and NEXT alone brings up the
// level after it.
#include "../game/MissionTest_Support.hpp"
#include "app/Bot.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

struct ChapterByNext : missiontest::MissionFixture {
    // Through the loading scene into the next gameplay scene.
    bool runUntilGameplay(double seconds) {
        double t = 0;
        for (; t < seconds && scenes().activeSceneName() != "LoadingScene"; t += 1.0 / 60.0) engine->run(1);
        for (; t < seconds; t += 1.0 / 60.0) {
            if (scenes().activeSceneName() == "GamePlayScene" && GamePlayManager::instance) {
                engine->run(2);
                return true;
            }
            engine->run(1);
        }
        return false;
    }
    bool runUntilShown(const std::string& path, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            if (GameObject* g = find(path); g && g->activeInHierarchy()) return true;
            engine->run(1);
        }
        return false;
    }
};

}  // namespace

// PLAY in the menu opens the first card; from there NEXT alone plays each following level until
// the card after the fourth, which the level selection of the menu hands out (the campaign bot
// plays on through the menu from there).
TEST_F(ChapterByNext, NextPlaysTheFollowingLevelsUntilTheMenuTakesOver) {
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->levelsInChapter(0), 6);
    SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    ASSERT_TRUE(runUntilGameplay(6.0));
    const int coinsAtStart = Constants::GetCoins();
    int paid = 0;
    const int byNext = 4;  // cards 0..3; NEXT on the fourth opens the menu's level selection
    for (int l = 0; l < byNext; ++l) {
        SCOPED_TRACE("level card " + std::to_string(l));
        EXPECT_EQ(SessionManager::currentLevelNumber, l);
        ASSERT_TRUE(find("Levels/Level" + std::to_string(l + 1))->activeSelf());
        longshot::LevelBot bot(*engine);
        const longshot::BotResult r = bot.play();
        ASSERT_TRUE(r.won) << longshot::describeResult(0, l, r);
        paid += data->levelAt(0, l)->rewardCoins;
        EXPECT_EQ(Constants::GetCoins(), coinsAtStart + paid) << "each level's own reward";
        EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), l + 1);
        EXPECT_EQ(StoredSettings::getInt("Chapter2Unlocked", 0), 0);
        ASSERT_TRUE(runUntilShown("UI/LevelComplete/Panel/Buttons/NextButton", 10.0));
        tap("UI/LevelComplete/Panel/Buttons/NextButton");
        if (l + 1 < byNext) {
            ASSERT_TRUE(runUntilGameplay(8.0));
        }
    }
    // The menu takes over on the card that follows.
    for (double t = 0; t < 8.0 && scenes().activeSceneName() != "MainMenu"; t += 1.0 / 60.0) engine->run(1);
    EXPECT_EQ(scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(Constants::GetCurrentChapter(), 0);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), byNext);
}

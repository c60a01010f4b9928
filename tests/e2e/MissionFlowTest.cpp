// One mission played headless through the real scenes, with taps where a finger would press.
#include "../game/MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/ui/Input.hpp"

using namespace platform;
using namespace missiontest;
using Sniper::Constants;

namespace {

struct MissionFlow : MissionFixture {
    // Runs frames until the named scene is live, at most `seconds` of game time.
    bool runUntilScene(const std::string& name, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            if (scenes().activeSceneName() == name && GamePlayManager::instance) return true;
            engine->run(1);
        }
        return scenes().activeSceneName() == name;
    }
};

}  // namespace

TEST_F(MissionFlow, FirstLevelFromLoadingToCompleteAndProgressSurvivesARestart) {
    const int coinsBefore = Constants::GetCoins();
    SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;  // as the menu's PLAY sets it
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    ASSERT_TRUE(runUntilScene("GamePlayScene", 5.0));
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(SessionManager::currentLevelNumber, 0);
    engine->run(2);

    tap("UI/ObjectiveScreen/Briefing/StartButton");
    skipOpening();
    ASSERT_TRUE(gm->currentLevelScript);
    EXPECT_TRUE(gm->currentLevelScript->started());
    EXPECT_TRUE(find("UI/HUD")->activeSelf());

    // The first mission is the tutorial: no pause button, and the back key does not pause.
    EXPECT_FALSE(find("UI/HUD/PauseButton")->activeInHierarchy());
    Input::pressBack();
    engine->run(2);
    EXPECT_FALSE(find("UI/PauseScreen")->activeSelf());

    // The target goes down.
    gm->countKill();
    engine->runFor(1.2);
    ASSERT_TRUE(find("UI/LevelComplete")->activeSelf());
    const int reward = LevelData::Instance()->levelAtGlobal(0)->rewardCoins;
    EXPECT_EQ(Constants::GetCoins(), coinsBefore + reward);
    EXPECT_EQ(Constants::GetUnlockedLevels(0), 2);
    EXPECT_EQ(StoredSettings::getInt("Coins", 0), SingleSceneTemplate::EconomyManager::Coins(0));
    engine->runFor(1.0);
    EXPECT_FALSE(find("Levels/Level1")->activeSelf());

    tap("UI/LevelComplete/Panel/Buttons/NextButton");
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 1);
    ASSERT_TRUE(runUntilScene("LoadingScene", 1.0));

    // Restart the game: a new engine reading the same settings file.
    engine.reset();
    StoredSettings::close();
    SessionManager::ResetForTests();
    ASSERT_TRUE(StoredSettings::open(dir));
    newEngine();
    EXPECT_EQ(Constants::GetCoins(), coinsBefore + reward);
    EXPECT_EQ(Constants::GetUnlockedLevels(0), 2);
    EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), 1);
    SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;  // as the menu's PLAY sets it
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    ASSERT_TRUE(runUntilScene("GamePlayScene", 5.0));
    EXPECT_EQ(SessionManager::currentLevelNumber, 1);
    engine->run(2);
    EXPECT_TRUE(find("Levels/Level2")->activeSelf());
    EXPECT_TRUE(find("UI/Header")->activeSelf());

    // Past the tutorial the mission can be paused and resumed (after the dossier of a target).
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    engine->runFor(1.5);
    tap("UI/HUD/PauseButton");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(find("UI/PauseScreen")->activeSelf());
    engine->runFor(1.0);
    tap("UI/PauseScreen/Panel/ResumeButton");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(find("UI/PauseScreen")->activeSelf());
}

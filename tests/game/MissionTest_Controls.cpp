// The gameplay scene's own controls and readouts: the back key, the ammunition readout at start,
// the double reward and the enemy-reload cut-scene.
#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/services/AdService.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using namespace missiontest;
using Scene = SessionManager::SceneNameEnum;
using Sniper::Constants;

namespace {

// gm() looks the manager up on each call, because there is none for a test to keep until
// loadGameplay() has run.
struct Controls : MissionFixture {
    GamePlayManager* gm() const { return GamePlayManager::instance.get(); }
    void back() {
        Input::pressBack();
        engine->run(2);
    }
    // Kills are counted directly, without firing a shot, until the level's target is met; the
    // buttons appear only after a delay, hence the wait. A failed ASSERT here leaves win() alone,
    // and the calling test carries on.
    void win() {
        tap("UI/ObjectiveScreen/Briefing/StartButton");
        for (int i = 0; i < gm()->killTarget(); ++i) gm()->countKill();
        engine->runFor(1.2);
        ASSERT_TRUE(find("UI/LevelComplete/Panel/Buttons")->activeInHierarchy());
    }
    std::string text(const std::string& path) { return find(path)->getComponent<Text>()->text; }
};

}  // namespace

TEST_F(Controls, BackPausesThePlayAndResumesFromThePauseScreen) {
    // The third mission, opened as --level 0:2 does: the first is the tutorial, which has no pause.
    Sniper::Constants::HoldSelectionForThisRun(0, 2);
    // The selection has to be held before this call, since loading is what opens the chosen
    // mission.
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    skipOpening();
    back();
    EXPECT_TRUE(find("UI/PauseScreen")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    back();
    EXPECT_FALSE(find("UI/PauseScreen")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(find("UI/HUD")->activeSelf());
}

TEST_F(Controls, BackOnAResultScreenIsHome) {
    loadGameplay();
    win();
    // Set to something other than the expected value, so that finding MM afterwards proves the
    // back key changed it.
    SessionManager::loadingSceneIndex = Scene::GamePlayScene;
    back();
    EXPECT_EQ(SessionManager::loadingSceneIndex, Scene::MM);
    EXPECT_EQ(SessionManager::screenNo, 0);
    EXPECT_TRUE(logged("Level_1_MENU"));
    back();  // a second back is a second home: nothing more
    EXPECT_EQ(std::count_if(Analytics::events().begin(), Analytics::events().end(),
                            [](const AnalyticsEvent& e) { return e.name == "Level_1_MENU"; }),
              1);
}

TEST_F(Controls, TheAmmoReadoutShowsTheDrawnWeaponFromTheStart) {
    // All four weapons get the same size, so the readout must be 7/7 whichever one is drawn. The
    // values are stored before loading because the first check comes before the mission is
    // started.
    for (int w = 0; w < 4; ++w) Constants::SetWeaponMagazine(w, 7);  // a bought magazine upgrade
    loadGameplay();
    engine->runFor(0.3);
    EXPECT_EQ(text("UI/HUD/Ammo/Value"), "7/7");
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    EXPECT_EQ(text("UI/HUD/Ammo/Value"), "7/7");
}

TEST_F(Controls, TheDoubleRewardIsOfferedAndPaysOnce) {
    loadGameplay();
    // Read before win(), which already pays the plain reward. With 500 coins and a reward of 100,
    // the total is 600 after the win and 700 after the video.
    const int before = Constants::GetCoins();
    const int reward = LevelData::Instance()->levelAtGlobal(0)->rewardCoins;
    win();
    EXPECT_EQ(Constants::GetCoins(), before + reward);
    ASSERT_TRUE(find("UI/LevelComplete/Panel/DoubleReward/DoubleButton")->activeInHierarchy());
    tap("UI/LevelComplete/Panel/DoubleReward/DoubleButton");
    engine->runFor(AdService::instance().cardSeconds() + 1.5);  // the video, then the reward's display
    EXPECT_EQ(Constants::GetCoins(), before + 2 * reward);
    EXPECT_EQ(text("UI/LevelComplete/Panel/Reward/Value"), std::to_string(2 * reward));
    EXPECT_FALSE(find("UI/LevelComplete/Panel/DoubleReward/DoubleButton")->activeInHierarchy());
    // Raised with no video requested, after the reward has been doubled. The total must stay at
    // twice the reward, not reach three times.
    AdService::onRewardedVideoCompleted.raise(0);  // a stray completion
    engine->run(2);
    EXPECT_EQ(Constants::GetCoins(), before + 2 * reward);
}

TEST_F(Controls, TheEnemyReloadCutSceneHidesOnlyTheWeapons) {
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    LevelScript* level = gm()->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    level->ShowEnemyReloadCutScene();
    engine->run(1);
    EXPECT_TRUE(find("PlayerRig")->activeSelf()) << "the rig carries the camera, health and controls";
    EXPECT_TRUE(find("PlayerRig/CameraRig/MainCamera")->activeInHierarchy());
    // activeInHierarchy is also false when a parent is off, so this holds whether the rifles or
    // their holder were hidden. Both must be out of sight, as either one showing fails the check.
    EXPECT_FALSE(find("PlayerRig/CameraRig/WeaponHolder/Rifle1")->activeInHierarchy() ||
                 find("PlayerRig/CameraRig/WeaponHolder/Rifle2")->activeInHierarchy());
    level->HideEnemyReloadCutScene();
    engine->run(1);
    // Asks for the weapon in hand instead of naming a rifle, so the check does not depend on which
    // one the mission draws.
    GameObject* drawn = gm()->playerWeapons->currentWeapon();
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->activeInHierarchy());
}

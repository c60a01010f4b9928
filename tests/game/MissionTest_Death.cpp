// The player's death on the real gameplay scene: the HUD goes, and only the revive dialog
// answers until the player has chosen.
#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/services/AdService.hpp"

using namespace platform;
using namespace missiontest;

namespace {

struct Death : MissionFixture {
    GamePlayManager* gm = nullptr;
    Vec2 pauseAt{0.0f};

    void SetUp() override {
        MissionFixture::SetUp();
        // The third mission, opened as --level 0:2 does: the first is the tutorial, which has
        // no pause button.
        Sniper::Constants::HoldSelectionForThisRun(0, 2);
        loadGameplay();
        gm = GamePlayManager::instance.get();
        ASSERT_NE(gm, nullptr);
        tap("UI/ObjectiveScreen/Briefing/StartButton");
        skipOpening();
        engine->runFor(0.5);
        const auto c = find("UI/HUD/PauseButton")->getComponent<RectTransform>()->worldCorners();
        pauseAt = Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }
    void die() {
        PlayerVitals* vitals = gm->fpsPlayerScript.get();
        ASSERT_NE(vitals, nullptr);
        vitals->ApplyDamage(vitals->hitPoints + 50.0f);
        engine->run(1);
    }
    // A finger where the pause button was.
    void pressPauseSpot() {
        auto& es = engine->system<EventSystem>();
        es.pointerDown(0, pauseAt);
        engine->run(1);
        es.pointerUp(0, pauseAt);
        engine->run(1);
    }
};

}  // namespace

TEST_F(Death, HidesTheHudAndKeepsTheDeathViewUp) {
    die();
    EXPECT_TRUE(gm->PreDeathCheckInProgress);
    EXPECT_FALSE(find("UI/HUD")->activeSelf());
    EXPECT_TRUE(find("UI/Blood")->activeInHierarchy());
    EXPECT_TRUE(find("UI/CrackedGlass")->activeInHierarchy());
    EXPECT_TRUE(find("UI/DeathView")->activeInHierarchy());
}

TEST_F(Death, NeitherThePauseButtonNorTheBackKeyUnfreezesTheDeathView) {
    die();
    pressPauseSpot();
    Input::pressBack();
    engine->run(2);
    EXPECT_FALSE(find("UI/PauseScreen")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // A resume, had the pause screen opened, would have restored time under the death view.
    engine->runFor(1.1);
    ASSERT_TRUE(find("UI/ReviveDialog")->activeSelf());
    EXPECT_FALSE(find("UI/PauseScreen")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(Death, ARevivedPlayerGetsTheHudBack) {
    die();
    engine->runFor(1.1);
    tap("UI/ReviveDialog/Panel/Buttons/ReviveButton");
    engine->runFor(AdService::instance().cardSeconds() + 0.5);  // the rewarded video runs out
    EXPECT_FALSE(gm->PreDeathCheckInProgress);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(find("UI/HUD")->activeSelf());
    EXPECT_FALSE(find("UI/Blood")->activeSelf());
    tap("UI/HUD/PauseButton");
    EXPECT_TRUE(find("UI/PauseScreen")->activeSelf());
}

TEST_F(Death, DecliningLeavesTheFailScreenFrozen) {
    die();
    engine->runFor(1.1);
    tap("UI/ReviveDialog/Panel/Buttons/DeclineButton");
    EXPECT_TRUE(find("UI/LevelFailed")->activeSelf());
    EXPECT_FALSE(find("UI/HUD")->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

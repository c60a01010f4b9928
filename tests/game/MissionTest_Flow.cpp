// The mission controller on the real gameplay scene: start, pause, the level-end sequence and
// the result screens' actions.
#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/LevelScript.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using namespace missiontest;
using Scene = SessionManager::SceneNameEnum;

namespace {

// Plays missions on the loaded gameplay scene by tapping buttons through their object paths and
// stepping the engine, then reads back which screens are active, the SessionManager state, the
// stored settings and the logged events. Any level selection or setting a test needs goes in
// before loadGameplay, so that the mission starts from it. Parameterised suites keep their inputs
// and expected results together in small case structs. Delays are bracketed: one check stops just
// short of the deadline and the next falls just past it. Steps the buttons cannot reach are made
// by calling GamePlayManager directly.
struct StartCase {
    int levelCard;
    bool targetLevel;
};

class ObjectiveStart : public MissionFixture, public ::testing::WithParamInterface<StartCase> {};

}  // namespace

TEST_P(ObjectiveStart, TargetLevelsStartAfterTheDossierClosesOthersAtOnce) {
    Sniper::Constants::HoldSelectionForThisRun(0, GetParam().levelCard);  // as --level 0:N
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    LevelScript* level = gm->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    // Stops here if the scene's level no longer matches the case, since the timing expected below
    // depends on it.
    ASSERT_EQ(level->isTarget, GetParam().targetLevel);
    int started = 0;
    Subscription s = GamePlayManager::OnStartGamePlay.subscribe([&] { ++started; });

    tap("UI/ObjectiveScreen/Briefing/StartButton");
    EXPECT_FALSE(find("UI/ObjectiveScreen")->activeSelf());
    if (level->HasCutscene) {
        // The opening cut-scene comes first; the level starts when it ends.
        EXPECT_FALSE(level->started());
        skipOpening();
    }
    if (GetParam().targetLevel) {
        // Cards count from zero and dossier objects from one, so card 1 looks for Dossier2.
        const std::string dossier = "UI/Dossiers/Dossier" + std::to_string(GetParam().levelCard + 1);
        EXPECT_TRUE(find(dossier)->activeSelf());
        engine->runFor(1.1);
        EXPECT_FALSE(level->started());
        EXPECT_EQ(started, 0);
        // Together with the 1.1 s above this makes 1.4 s, so the dossier has to close and the
        // level start somewhere between those two times.
        engine->runFor(0.3);
        EXPECT_FALSE(find(dossier)->activeSelf());
    }
    EXPECT_TRUE(level->started());
    // Both kinds of level meet here: the start event has fired exactly once, whether or not a
    // dossier delayed it.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(find("UI/HUD")->activeSelf());
    EXPECT_FALSE(find("UI/Header")->activeSelf());
    EXPECT_TRUE(find("PlayerRig/CameraRig/WeaponCamera")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, ObjectiveStart, ::testing::Values(StartCase{0, false}, StartCase{1, true}));

TEST_F(MissionFixture, PauseFreezesTimeAndResumeRestoresIt) {
    // The first mission of a fresh install is the tutorial, which has no pause button: the third
    // one, opened as --level 0:2 does, has it.
    Sniper::Constants::HoldSelectionForThisRun(0, 2);
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    skipOpening();
    tap("UI/HUD/PauseButton");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(find("UI/PauseScreen")->activeSelf());
    // Event names count levels from one, so card 2 logs a 3.
    EXPECT_TRUE(logged("Game_Paused_3"));
    std::string shown = find("UI/PauseScreen/Panel/Objective")->getComponent<Text>()->text;
    // The panel may break the objective over several lines where the catalogue does not, so line
    // breaks become spaces before the comparison.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, LevelData::Instance()->levelAtGlobal(2)->objective);

    tap("UI/PauseScreen/Panel/ResumeButton");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(find("UI/PauseScreen")->activeSelf());
    EXPECT_TRUE(find("UI/HUD")->activeSelf());
    EXPECT_TRUE(logged("Level_3_Resume"));
}

TEST_F(MissionFixture, OnlyTheFirstLevelEndSequenceRunsAndItsResultStands) {
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    // A failure and a success in the same frame: the failure came first.
    gm->startLevelEnd(1.0f, false);
    // This call has no delay, so if it replaced the first one the complete screen would be up long
    // before the check at 0.9 s.
    gm->startLevelEnd(0.0f, true);
    engine->runFor(0.9);
    EXPECT_FALSE(find("UI/LevelFailed")->activeSelf());
    EXPECT_FALSE(find("UI/LevelComplete")->activeSelf());
    EXPECT_FALSE(find("UI/HUD")->activeSelf());
    // 1.1 s in total, just past the 1.0 s given to the first call, whose failure is the result
    // that shows.
    engine->runFor(0.2);
    EXPECT_TRUE(find("UI/LevelFailed")->activeSelf());
    EXPECT_FALSE(find("UI/LevelComplete")->activeSelf());
    EXPECT_TRUE(SessionManager::LEVEL_END);
    engine->runFor(1.1);
    EXPECT_FALSE(find("Levels/Level1")->activeSelf());
}

TEST_F(MissionFixture, PausingDuringTheLevelEndDelayFreezesIt) {
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    gm->startLevelEnd(1.0f, true);
    engine->runFor(0.5);
    // The HUD goes away once the level end begins, and its pause button with it, so the handler is
    // called directly.
    gm->GamePlayUIManager_OnPauseBtnEvent();
    engine->runFor(3.0);
    EXPECT_FALSE(find("UI/LevelComplete")->activeSelf());
    tap("UI/PauseScreen/Panel/ResumeButton");
    // Only unpaused time counts towards the 1.0 s delay: 0.5 + 0.3 = 0.8 s is still short of it,
    // and the next 0.3 s brings it to 1.1 s. Had the delay run on through the pause, the screen
    // would already be up here.
    engine->runFor(0.3);
    EXPECT_FALSE(find("UI/LevelComplete")->activeSelf());
    engine->runFor(0.3);
    EXPECT_TRUE(find("UI/LevelComplete")->activeSelf());
}

TEST_F(MissionFixture, CountedKillsMeetTheTargetAndOpenTheCompleteScreen) {
    Sniper::Constants::HoldSelectionForThisRun(0, 2);  // two gunmen and a rooftop sniper
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    engine->runFor(0.2);
    EXPECT_EQ(find("UI/HUD/Kills/Value")->getComponent<Text>()->text, "0/3");
    gm->countKill();
    // No frame is run between the kill and this read, so countKill has to refresh the counter
    // itself.
    EXPECT_EQ(find("UI/HUD/Kills/Value")->getComponent<Text>()->text, "1/3");
    gm->countKill();
    // Two kills of three must not end the level however long it runs, so this wait is longer than
    // the one that follows the last kill.
    engine->runFor(2.0);
    EXPECT_FALSE(find("UI/LevelComplete")->activeSelf());
    gm->countKill();
    engine->runFor(1.2);
    EXPECT_TRUE(find("UI/LevelComplete")->activeSelf());
    EXPECT_TRUE(find("UI/LevelComplete/Panel/Buttons")->activeSelf());
    EXPECT_TRUE(logged("User_Completed_3"));
}

// --- Chapter-unlock notice -------------------------------------------------------------------

struct UnlockCase {
    int levelCard;
    // Zero means the key is left unset before the mission.
    int storedBefore;
    int expected;
};

class ChapterUnlock : public MissionFixture, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(ChapterUnlock, IsSetOnlyForTheChaptersLastLevelAndOnlyWhenUnset) {
    // Fixes the chapter at six levels, which makes card 5 its last whatever the catalogue holds.
    Sniper::Constants::SetLevelsInChapter(0, 6);
    Sniper::Constants::HoldSelectionForThisRun(0, GetParam().levelCard);  // as --level 0:N
    if (GetParam().storedBefore) StoredSettings::setInt("Chapter2Unlocked", GetParam().storedBefore);
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    GamePlayManager::instance->startLevelEnd(0.0f, true);
    engine->runFor(0.1);
    EXPECT_EQ(StoredSettings::getInt("Chapter2Unlocked", 0), GetParam().expected);
}

// Card 5 ends the chapter, so an unset notice becomes 1, while a stored 3 stays 3 and is not reset
// to 1. Card 4 is not the last and leaves the setting unset, which reads as 0.
INSTANTIATE_TEST_SUITE_P(Cases, ChapterUnlock,
                         ::testing::Values(UnlockCase{5, 0, 1}, UnlockCase{5, 3, 3}, UnlockCase{4, 0, 0}));

// --- Result actions ----------------------------------------------------------------------------

struct ResultCase {
    std::string button;
    Scene loadingIndex;
    int screenNo;
    int levelNumberAfter;
    std::string event;
};

class ResultAction : public MissionFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultAction, SetsTheRunStateAndGoesThroughTheLoadingScene) {
    Sniper::Constants::SetLevelsInChapter(0, 6);
    StoredSettings::setInt("CURRENT_LEVEL_SELECTED_", 1);
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    // Card 1 is a target level whose dossier closes within 1.4 s, so the level is running before
    // its end is forced.
    engine->runFor(1.5);
    GamePlayManager::instance->startLevelEnd(0.0f, true);
    engine->runFor(0.1);
    // A marker value that tells a button which leaves screenNo alone from one that sets it: retry
    // must keep the 7, home must store 0 and next 1.
    SessionManager::screenNo = 7;
    tap("UI/LevelComplete/Panel/Buttons/" + GetParam().button);
    EXPECT_FALSE(SessionManager::LEVEL_END);
    // The button only names the destination here; the loading scene comes first, as the last check
    // of the test confirms.
    EXPECT_EQ(SessionManager::loadingSceneIndex, GetParam().loadingIndex);
    EXPECT_EQ(SessionManager::screenNo, GetParam().screenNo);
    EXPECT_EQ(SessionManager::currentLevelNumber, GetParam().levelNumberAfter);
    EXPECT_TRUE(logged(GetParam().event));
    engine->run(5);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultAction,
                         ::testing::Values(ResultCase{"RetryButton", Scene::GamePlayScene, 7, 1, "Level_2_RETRY"},
                                           ResultCase{"HomeButton", Scene::MM, 0, 1, "Level_2_MENU"},
                                           // Card 1 of a six-level chapter: the next card is played at once.
                                           ResultCase{"NextButton", Scene::GamePlayScene, 1, 2, "Level_2_NEXT"}));

TEST_F(MissionFixture, NextOnlyEverRaisesTheUnlockedLevel) {
    // Next leads to level 1, below the stored 5. Writing the new number without comparing would
    // lock levels the player had already opened.
    StoredSettings::setInt("LevelsUnlocked", 5);
    loadGameplay();
    GamePlayManager::instance->startLevelEnd(0.0f, true);
    engine->runFor(0.1);
    tap("UI/LevelComplete/Panel/Buttons/NextButton");
    EXPECT_EQ(SessionManager::currentLevelNumber, 1);
    EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), 5);
}

TEST_F(MissionFixture, NextStoresTheNewLevelWhenItIsBeyondTheUnlockedOne) {
    loadGameplay();
    GamePlayManager::instance->startLevelEnd(0.0f, true);
    engine->runFor(0.1);
    tap("UI/LevelComplete/Panel/Buttons/NextButton");
    // The win already opens the next level, as the progress tests expect, so pressing next must
    // leave 1 and not raise it a second time to 2.
    EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), 1);
}

// --- Leaving from the pause screen -----------------------------------------------------------

struct LeaveCase {
    std::string button;
    // Copied into isLevelEnd before the pause; when it is true the kills must not be added on
    // leaving.
    bool outcomeDecided;
    int killsAfter;
    Scene loadingIndex;
};

class PauseLeave : public MissionFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(PauseLeave, AddsTheMissionsKillsUnlessTheOutcomeWasDecided) {
    // Starting from 10 shows both outcomes: 11 when the mission's single kill is added, 10 when it
    // is not.
    StoredSettings::setInt("Kills", 10);
    StoredSettings::setInt("CURRENT_LEVEL_SELECTED_", 2);
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    gm->countKill();
    // The flag is set by hand because the real level-end sequence hides the HUD, and the next step
    // needs its pause button.
    gm->isLevelEnd = GetParam().outcomeDecided;
    tap("UI/HUD/PauseButton");
    // Forced to true so that finding it false afterwards proves the leave button cleared it.
    SessionManager::LEVEL_END = true;
    tap("UI/PauseScreen/Panel/" + GetParam().button);
    EXPECT_FALSE(SessionManager::LEVEL_END);
    EXPECT_EQ(SessionManager::loadingSceneIndex, GetParam().loadingIndex);
    EXPECT_EQ(StoredSettings::getInt("Kills", 0), GetParam().killsAfter);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
}

// The kills depend only on whether the outcome was decided, and the destination only on the
// button, so each button is tried with both states.
INSTANTIATE_TEST_SUITE_P(Buttons, PauseLeave,
                         ::testing::Values(LeaveCase{"HomeButton", false, 11, Scene::MM},
                                           LeaveCase{"HomeButton", true, 10, Scene::MM},
                                           LeaveCase{"RestartButton", false, 11, Scene::GamePlayScene},
                                           LeaveCase{"RestartButton", true, 10, Scene::GamePlayScene}));

TEST_F(MissionFixture, FirstShotAlertsTheLevelTwoSecondsLater) {
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    gm->WeaponBehavior_onFireOneShot();
    // 1.9 s and then 2.1 s after the shot bracket the two-second delay.
    engine->runFor(1.9);
    EXPECT_EQ(gm->currentLevelScript->alertCount(), 0);
    engine->runFor(0.2);
    EXPECT_EQ(gm->currentLevelScript->alertCount(), 1);
}

// Progress through the chapter on a fresh install: what winning, the result buttons and the
// skip-level video store, and what the next mission then plays.
#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"

using namespace platform;
using namespace missiontest;
using Scene = SessionManager::SceneNameEnum;
using Sniper::Constants;

namespace {

struct Progress : MissionFixture {
    GamePlayManager* gm() const { return GamePlayManager::instance.get(); }

    // The mission's target goes down; true once the complete screen shows its buttons.
    bool win() {
        tap("UI/ObjectiveScreen/Briefing/StartButton");
        engine->runFor(1.5);  // a target level starts after its dossier closes
        GamePlayManager* m = gm();
        if (!m) return false;
        for (int i = 0; i < m->killTarget(); ++i) m->countKill();
        engine->runFor(1.2);
        GameObject* buttons = find("UI/LevelComplete/Panel/Buttons");
        return buttons && buttons->activeInHierarchy();
    }
    // A press on a button that may already be going away; false when it was not there to press.
    bool pressIfShown(const std::string& path) {
        GameObject* g = find(path);
        if (!g || !g->activeInHierarchy()) return false;
        tap(path);
        return true;
    }
    // Through the loading scene into the next gameplay scene.
    bool runUntilGameplay(double seconds) {
        double t = 0;
        for (; t < seconds && scenes().activeSceneName() != "LoadingScene"; t += 1.0 / 60.0) engine->run(1);
        for (; t < seconds; t += 1.0 / 60.0) {
            if (scenes().activeSceneName() == "GamePlayScene" && gm()) {
                engine->run(2);
                return true;
            }
            engine->run(1);
        }
        return false;
    }
};

}  // namespace

TEST_F(Progress, WinningTheFirstLevelOpensTheSecondAndNoChapterNotice) {
    loadGameplay();
    ASSERT_TRUE(win());
    EXPECT_EQ(StoredSettings::getInt("Chapter2Unlocked", 0), 0) << "the first level is not the chapter's last";
    EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), 1) << "the win itself opens the next level";
    tap("UI/LevelComplete/Panel/Buttons/NextButton");
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 1);
    EXPECT_EQ(SessionManager::loadingSceneIndex, Scene::GamePlayScene);
    ASSERT_TRUE(runUntilGameplay(6.0));
    EXPECT_EQ(SessionManager::currentLevelNumber, 1);
    EXPECT_TRUE(find("Levels/Level2")->activeSelf());
    EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), 1);
}

TEST_F(Progress, HomeAfterAChaptersLastLevelLeavesTheNextChapterOpen) {
    Constants::SetCurrentLevelSelected(5);
    loadGameplay();
    ASSERT_TRUE(win());
    tap("UI/LevelComplete/Panel/Buttons/HomeButton");
    EXPECT_EQ(StoredSettings::getInt("LevelsUnlocked", 0), 6) << "the first level of chapter 2";
    EXPECT_EQ(StoredSettings::getInt("Chapter2Unlocked", 0), 1);
}

// --- One result action per mission -------------------------------------------------------------

struct DoubleTapCase {
    std::string first, second;
    int selectedAfter;
    Scene loadingIndex;
    int levelNumberAfter;
};

class DoubleTap : public Progress, public ::testing::WithParamInterface<DoubleTapCase> {};

TEST_P(DoubleTap, OnlyTheFirstPressCounts) {
    loadGameplay();
    ASSERT_TRUE(win());
    tap("UI/LevelComplete/Panel/Buttons/" + GetParam().first);
    ASSERT_TRUE(pressIfShown("UI/LevelComplete/Panel/Buttons/" + GetParam().second))
        << "the second tap comes while the loading scene is still on its way";
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), GetParam().selectedAfter);
    EXPECT_EQ(SessionManager::loadingSceneIndex, GetParam().loadingIndex);
    EXPECT_EQ(SessionManager::currentLevelNumber, GetParam().levelNumberAfter);
    if (GetParam().loadingIndex == Scene::MM) {
        // HOME goes to the menu, and only there.
        for (double t = 0; t < 6.0 && scenes().activeSceneName() != "MainMenu"; t += 1.0 / 60.0) engine->run(1);
        EXPECT_EQ(scenes().activeSceneName(), "MainMenu");
        return;
    }
    ASSERT_TRUE(runUntilGameplay(6.0));
    EXPECT_EQ(SessionManager::currentLevelNumber, GetParam().selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DoubleTap,
                         ::testing::Values(DoubleTapCase{"NextButton", "NextButton", 1, Scene::GamePlayScene, 1},
                                           DoubleTapCase{"NextButton", "HomeButton", 1, Scene::GamePlayScene, 1},
                                           DoubleTapCase{"RetryButton", "NextButton", 0, Scene::GamePlayScene, 0},
                                           DoubleTapCase{"HomeButton", "NextButton", 0, Scene::MM, 0}));

// --- Skip level ----------------------------------------------------------------------------------

struct SkipCase {
    int card;
    int chapterAfter, cardAfter, levelNumberAfter;
};

class SkipLevel : public Progress, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipLevel, LandsOnTheLevelThatFollowsInTheCatalogue) {
    Constants::SetCurrentLevelSelected(GetParam().card);
    loadGameplay();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    gm()->WatchVideoToSkipLevel();
    engine->run(1);
    if (gm()) gm()->WatchVideoToSkipLevel();  // the same video's reward reported again
    EXPECT_EQ(Constants::GetCurrentChapter(), GetParam().chapterAfter);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), GetParam().cardAfter);
    EXPECT_EQ(SessionManager::currentLevelNumber, GetParam().levelNumberAfter);
    ASSERT_TRUE(runUntilGameplay(6.0));
    // The next mission numbers the stored selection the same way.
    EXPECT_EQ(SessionManager::currentLevelNumber, GetParam().levelNumberAfter);
    EXPECT_EQ(SessionManager::currentChapter, GetParam().chapterAfter);
}

INSTANTIATE_TEST_SUITE_P(Cards, SkipLevel,
                         ::testing::Values(SkipCase{2, 0, 3, 3},
                                           // the chapter's last level: the next chapter's first
                                           SkipCase{5, 1, 0, 6}));

// --- Levels the scene does not hold ----------------------------------------------------------------

TEST_F(Progress, ALevelTheSceneDoesNotHoldIsNotPlayedAsAnother) {
    // The first catalogue level the gameplay scene has no level object for, whichever that is
    // while the campaign is being written.
    loadGameplay();
    ASSERT_NE(gm(), nullptr);
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    int chapter = -1, card = -1, missing = -1;
    for (int c = 0; c < data->chapterCount() && missing < 0; ++c)
        for (int l = 0; l < data->levelsInChapter(c) && missing < 0; ++l) {
            const int g = data->globalNumberOf(c, l);
            if (g >= static_cast<int>(gm()->levelsArr.size()) || !gm()->levelsArr[static_cast<size_t>(g)]) {
                chapter = c;
                card = l;
                missing = g;
            }
        }
    if (missing < 0) GTEST_SKIP() << "the gameplay scene holds every level of the catalogue";
    const int heldBefore = std::min(missing, static_cast<int>(gm()->levelsArr.size()));
    newEngine();

    const int coins = Constants::GetCoins();
    Constants::SetCurrentChapter(chapter);
    Constants::SetCurrentLevelSelected(card);
    SessionManager::loadingSceneIndex = Scene::GamePlayScene;
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    for (int i = 0; i < 60 * 6 && !(scenes().activeSceneName() == "GamePlayScene" && gm()); ++i) engine->run(1);
    ASSERT_NE(gm(), nullptr);
    ASSERT_TRUE(gm()->refused());
    EXPECT_EQ(SessionManager::currentLevelNumber, missing);
    EXPECT_FALSE(gm()->currentLevelScript) << "no level object is opened in its place";
    for (int i = 0; i < heldBefore; ++i)
        if (GameObject* level = gm()->levelsArr[static_cast<size_t>(i)].get()) {
            EXPECT_FALSE(level->activeSelf()) << level->name();
        }
    EXPECT_FALSE(find("UI/ObjectiveScreen")->activeSelf()) << "no briefing of another level";
    EXPECT_FALSE(logged("User_Started_" + std::to_string(missing + 1)));

    // Back towards the menu; with no main menu yet the loading scene must not send the player
    // straight back into the same refusal.
    engine->run(2);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
    EXPECT_EQ(SessionManager::loadingSceneIndex, Scene::MM);
    int gameplayLoads = 0;
    for (int i = 0; i < 60 * 10; ++i) {
        engine->run(1);
        if (scenes().activeSceneName() == "GamePlayScene") ++gameplayLoads;
    }
    if (!Resources::resolve("scenes/MainMenu", {".json"})) {
        EXPECT_EQ(gameplayLoads, 0);
    }
    EXPECT_EQ(Constants::GetCoins(), coins);
}

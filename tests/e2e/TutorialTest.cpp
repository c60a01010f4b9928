// The first level from a fresh install: its cut-scene, the tutorial played through the look pad,
// the zoom slider and the fire button, the target down and the level won; then a retry shows no
// tutorial again.
#include <gtest/gtest.h>

#include "../game/MissionTest_Support.hpp"
#include "app/Bot.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Screen.hpp"
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/TutorialManager.hpp"

using namespace platform;
using namespace missiontest;

namespace {

struct FirstLevelTutorialFlow : MissionFixture {
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            if (done()) return true;
            engine->run(1);
        }
        return done();
    }
    bool on(const std::string& path) const {
        GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    Vec2 centreOf(const std::string& path) const {
        const auto c = find(path)->getComponent<RectTransform>()->worldCorners();
        return Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }
    TutorialTask task() const {
        TutorialManager* tm = TutorialManager::instance.get();
        return tm ? tm->tutorialTask : TutorialTask::Finished;
    }
    Vec3 targetHead() const {
        GameObject* who = find("Levels/Level1/People/RedJacket");
        for (Collider* c : who->getComponentsInChildren<Collider>())
            if (c->gameObject().compareTag("Head")) return c->transform().position();
        return who->transform().position() + Vec3(0.0f, 1.7f, 0.0f);
    }
    void openFirstLevel() {
        // As the menu's PLAY leaves it on a fresh install: the first card of the first chapter.
        SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
        ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
        ASSERT_TRUE(runUntil([] { return GamePlayManager::instance != nullptr; }, 5.0));
        engine->run(2);
        ASSERT_EQ(SessionManager::currentLevelNumber, 0);
    }
};

const char* const kCams[] = {"Levels/Level1/Cutscene/Cam0", "Levels/Level1/Cutscene/Cam1",
                             "Levels/Level1/Cutscene/Cam2"};

}  // namespace

TEST_F(FirstLevelTutorialFlow, CutSceneThenTutorialByPointerThenTheWinAndNoTutorialOnRetry) {
    openFirstLevel();
    LevelScript* level = GamePlayManager::instance->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    tap("UI/ObjectiveScreen/Briefing/StartButton");

    // The cut-scene: three shots, then the level.
    EXPECT_TRUE(on(kCams[0]));
    EXPECT_FALSE(on("UI/HUD"));
    EXPECT_FALSE(level->started());
    ASSERT_TRUE(runUntil([&] { return on(kCams[1]); }, 4.5));
    ASSERT_TRUE(runUntil([&] { return on(kCams[2]); }, 4.0));
    EXPECT_FALSE(level->started());
    ASSERT_TRUE(runUntil([&] { return level->started(); }, 7.5));
    for (const char* cam : kCams) EXPECT_FALSE(on(cam));
    EXPECT_TRUE(on("UI/HUD"));

    // Look: only the look pad is there.
    ASSERT_EQ(task(), TutorialTask::DragToLookAround);
    EXPECT_TRUE(on("Levels/Level1/Tutorial/DragToLook"));
    EXPECT_FALSE(on("UI/HUD/Zoom"));
    EXPECT_FALSE(on("UI/HUD/PauseButton"));
    auto& es = engine->system<EventSystem>();
    Vec2 at(Screen::width() * 0.5f, Screen::height() * 0.55f);
    es.pointerDown(1, at);
    for (int i = 0; i < 10; ++i) {
        at += Vec2(6.0f, 0.0f);
        es.pointerMove(1, at);
        engine->run(1);
    }
    es.pointerUp(1, at);
    engine->run(1);

    // Zoom: only the slider.
    ASSERT_EQ(task(), TutorialTask::SlideToZoom);
    EXPECT_FALSE(on("UI/HUD/LookPad"));
    ASSERT_TRUE(on("UI/HUD/Zoom/Handle"));
    Vec2 handle = centreOf("UI/HUD/Zoom/Handle");
    es.pointerDown(2, handle);
    engine->run(1);
    for (int i = 0; i < 40 && task() == TutorialTask::SlideToZoom; ++i) {
        handle += Vec2(0.0f, 30.0f);
        es.pointerMove(2, handle);
        engine->run(1);
    }
    es.pointerUp(2, handle);
    engine->run(1);

    // Find the head: the look pad again, the zoom stays.
    ASSERT_EQ(task(), TutorialTask::SearchForTarget);
    EXPECT_TRUE(on("UI/HUD/LookPad"));
    EXPECT_FALSE(on("UI/HUD/Zoom"));
    longshot::LevelBot bot(*engine);
    for (int i = 0; i < 20 && task() == TutorialTask::SearchForTarget; ++i) bot.lookAt(targetHead(), 2.0, 0.15f);
    ASSERT_EQ(task(), TutorialTask::FireTheBullet);
    EXPECT_FALSE(on("UI/HUD/LookPad"));
    EXPECT_FALSE(on("UI/HUD/Zoom"));

    // Fire: the button unlocks five seconds after the first zoom.
    auto* fire = find("UI/HUD/FireButton")->getComponent<Button>();
    ASSERT_TRUE(runUntil([&] { return fire->interactable; }, 6.0));
    EXPECT_TRUE(on("Levels/Level1/FirstLevelTutorial/Hints/FireButtonPanel"));
    tap("UI/HUD/FireButton");
    EXPECT_EQ(task(), TutorialTask::Finished);
    // (The finishing shot may already have put the HUD away; the controls themselves are back.)
    EXPECT_TRUE(find("UI/HUD/LookPad")->activeSelf()) << "the rest of the mission can aim";
    EXPECT_TRUE(find("UI/HUD/Zoom")->activeSelf());
    EXPECT_FALSE(on("Levels/Level1/Tutorial"));
    EXPECT_FALSE(on("Levels/Level1/FirstLevelTutorial/Hints"));

    // The shot takes the target down; the finishing shot plays and the level is won.
    ASSERT_TRUE(runUntil([&] { return on("UI/LevelComplete"); }, 25.0)) << "kills " << level->killCount;

    // A retry of the first level: the cut-scene again, the tutorial not.
    ASSERT_TRUE(runUntil([&] { return on("UI/LevelComplete/Panel/Buttons/RetryButton"); }, 5.0));
    tap("UI/LevelComplete/Panel/Buttons/RetryButton");
    openFirstLevel();
    tap("UI/ObjectiveScreen/Briefing/StartButton");
    skipOpening();
    level = GamePlayManager::instance->currentLevelScript.get();
    ASSERT_TRUE(runUntil([&] { return level->started(); }, 1.0));
    EXPECT_EQ(TutorialManager::instance.get(), nullptr);
    for (const char* panel : {"Begin", "DragToLook", "SlideToZoom", "SearchForTarget", "FireTheBullet"})
        EXPECT_FALSE(on(std::string("Levels/Level1/Tutorial/") + panel)) << panel;
    EXPECT_FALSE(on("Levels/Level1/FirstLevelTutorial/Hints"));
    EXPECT_TRUE(find("UI/HUD/FireButton")->getComponent<Button>()->interactable);
    EXPECT_TRUE(on("UI/HUD/LookPad"));
    EXPECT_TRUE(on("UI/HUD/Zoom"));
}

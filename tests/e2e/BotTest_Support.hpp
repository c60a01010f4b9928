#pragma once
// The gameplay scene on a chosen level, played by the bot through the HUD's pointer events.
#include "../game/MissionTest_Support.hpp"
#include "app/Bot.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/SessionManager.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/services/WallClock.hpp"

namespace bottest {

struct BotFixture : missiontest::MissionFixture {
    std::unique_ptr<longshot::LevelBot> bot;

    // Loads the gameplay scene on chapter 0, level `level`, as the menus would leave it.
    void openLevel(int level) { openLevel(0, level); }
    void openLevel(int chapter, int level) {
        longshot::prepareSelection(chapter, level);
        loadGameplay();
        bot = std::make_unique<longshot::LevelBot>(*engine);
    }
    // A player past the training: on a fresh install the first mission is played once through its
    // tutorial (winning it ends tutorial mode, as for a player), then the level wanted opens.
    void openLevelPastTraining(int chapter, int level) {
        if (Sniper::Constants::GetTutorialMode()) {
            openLevel(0, 0);
            const longshot::BotResult r = bot->play(120.0);
            ASSERT_TRUE(r.won) << "the training mission was not won: " << r.failText << r.stalled;
            ASSERT_FALSE(Sniper::Constants::GetTutorialMode());
            // A fresh mission, as after the result screen's retry.
            SessionManager::LEVEL_END = false;
            SessionManager::isSlowMotion = false;
            platform::Time::setTimeScale(1.0f);
        }
        openLevel(chapter, level);
    }
    void openLevelPastTraining(int level) { openLevelPastTraining(0, level); }

    // Game seconds until the result screen opens (negative if it does not within `limit`).
    double secondsToResult(double limit) {
        const double from = platform::Time::time();
        while (platform::Time::time() - from < limit) {
            if (bot->result().finished) return platform::Time::time() - from;
            bot->frame();
        }
        return -1.0;
    }
};

// A bot fixture on a fixed wall clock, with the waits the menu and result-screen tests share.
struct ClockedBotFixture : BotFixture {
    void SetUp() override {
        BotFixture::SetUp();
        platform::WallClock::setFixed(*platform::WallClock::fromUnixSeconds(1'803'000'000));
    }
    void TearDown() override {
        platform::WallClock::reset();
        BotFixture::TearDown();
    }
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) {
            if (done()) return true;
            engine->run(1);
        }
        return done();
    }
    bool shown(const std::string& path) const {
        platform::GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    // Taps a button once it is on screen (panels fade in), then lets the tap take effect.
    void press(const std::string& path) {
        ASSERT_TRUE(runUntil([&] { return shown(path); }, 3.0)) << path << " never showed";
        engine->run(2);
        tap(path);
        engine->runFor(0.3);
    }
    // A fresh install as it starts: the loading scene opens the menu, and the first day's bonus
    // is collected, which closes its dialog.
    void openMenuAndCollectBonus() {
        ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
        ASSERT_TRUE(inScene("MainMenu"));
        ASSERT_TRUE(runUntil([&] { return shown("Dialogs/DailyBonus"); }, 3.0)) << "no daily bonus on a fresh install";
        press("Dialogs/DailyBonus/Panel/Day1/Ring");
    }
    // From the main menu into the first mission of the first chapter, as a player taps there.
    void playFirstLevelFromMenu() {
        press("UI/MainPanel/PlayButton");
        press("UI/ChapterPanel/Chapter1");
        press("UI/LevelPanel/Chapters/Chapter0/Card0");
        press("UI/LevelPanel/SideBar/PlayButton");
        ASSERT_TRUE(inMission());
        engine->run(2);
    }
    bool inScene(const std::string& name) {
        return runUntil([&] { return scenes().activeSceneName() == name; }, 8.0);
    }
    // The gameplay scene is up with its mission controller.
    bool inMission() {
        return runUntil([&] { return scenes().activeSceneName() == "GamePlayScene" && GamePlayManager::instance; },
                        8.0);
    }
    // A result or pause panel once its entry animation has played (an advert may follow it).
    bool panelIn(const std::string& panel) {
        return runUntil(
            [&] {
                platform::GameObject* g = find(panel);
                auto* a = g ? g->getComponent<platform::Animator>() : nullptr;
                return a && g->activeInHierarchy() && a->getBool("done");
            },
            5.0);
    }
};

}  // namespace bottest

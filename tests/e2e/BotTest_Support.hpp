#pragma once
// The gameplay scene on a chosen level, played by the bot through the HUD's pointer events.
#include "../game/MissionTest_Support.hpp"
#include "app/Bot.hpp"
#include "mission/GamePlayManager.hpp"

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

}  // namespace bottest

// The bot's waits are counted in game time; a state that stops the game clock (here the pause
// screen, opened through the HUD's pause button) must still end each of them, and say what it
// was waiting for.
#include <gmock/gmock.h>

#include <functional>

#include "BotTest_Support.hpp"
#include "platform/time/Time.hpp"

using namespace platform;
using longshot::LevelBot;
using ::testing::HasSubstr;

namespace {

struct BotStalls : bottest::BotFixture {};

TEST_F(BotStalls, EveryWaitEndsInRealTimeWhenPauseStopsTheClock) {
    struct Case {
        const char* waitingFor;
        std::function<bool(LevelBot&)> wait;
    };
    const std::vector<Case> cases = {
        {"a result screen", [](LevelBot& b) { return b.waitForResult(30.0); }},
        // play() looks for the objective's start button first; the pause screen hides it.
        {"the objective's start button", [](LevelBot& b) { return b.play(30.0).finished; }},
        // The pause screen takes the tap; the rifle never fires.
        {"the shot to leave the rifle", [](LevelBot& b) { return b.fireNow(30.0); }},
        {"the view to turn to a point", [](LevelBot& b) { return b.lookAt(Vec3(40.0f, 30.0f, 10.0f), 30.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitingFor);
        SessionManager::LEVEL_END = false;
        // The last case left the game paused; a fresh mission starts on a running clock.
        Time::setTimeScale(1.0f);
        openLevelPastTraining(0);
        ASSERT_TRUE(bot->pressStart());
        tap("UI/HUD/PauseButton");
        ASSERT_EQ(Time::timeScale(), 0.0f) << "the pause screen stops the game clock";
        const double from = Time::realtimeSinceStartup();
        EXPECT_FALSE(c.wait(*bot));
        const double waited = Time::realtimeSinceStartup() - from;
        // The clock stood still: the wait ends after a bound of real time, not after the 30 s
        // of game time asked (which never pass).
        EXPECT_LE(waited, 25.0);
        EXPECT_THAT(bot->stalled(), HasSubstr(c.waitingFor));
        EXPECT_THAT(bot->stalled(), HasSubstr("the game clock"));
        EXPECT_THAT(bot->stalled(), HasSubstr("the time scale is 0"));
        EXPECT_THAT(bot->result().stalled, bot->stalled());
    }
}

TEST_F(BotStalls, TheReportSaysWhatTheBotGaveUpOn) {
    longshot::BotResult r;
    r.seconds = 3.0;
    r.stalled =
        "a result screen (30 s of game time asked): the game clock has stood still at 4.0 s for 20 s of real time";
    EXPECT_EQ(longshot::describeResult(0, 2, r),
              "level 0:2 unfinished in 3.0 s, shots 0, kills 0; gave up waiting for a result screen (30 s of game time "
              "asked): the game clock has stood still at 4.0 s for 20 s of real time");
}

}  // namespace

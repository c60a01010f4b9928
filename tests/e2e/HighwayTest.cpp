// The highway chapter left to run its course: a player who presses start and then does nothing
// (or only stops the getaway car) loses each timed level with its own message, once the
// convoy, the getaway car, the police backup, the dealer or the drone gets where it is going.
#include "BotTest_Support.hpp"

using namespace platform;

namespace {

struct TimedLevel {
    const char* name;
    int level;             // in the third chapter
    bool stopTheCarFirst;  // shoot a tyre of the getaway car through the HUD, then wait
    double limit;          // game seconds after which the level must have ended
    const char* failText;
};

std::ostream& operator<<(std::ostream& o, const TimedLevel& t) { return o << t.name; }

struct Highway : bottest::BotFixture, ::testing::WithParamInterface<TimedLevel> {};

}  // namespace

TEST_P(Highway, LeftAloneTheLevelIsLostWithItsMessage) {
    const TimedLevel& t = GetParam();
    openLevel(2, t.level);
    ASSERT_TRUE(bot->pressStart());
    if (t.stopTheCarFirst) {
        // The tyre stops the car; five seconds later the banker gets out and runs.
        ASSERT_TRUE(bot->playSetPiece());
        EXPECT_EQ(bot->shots(), 1);
    }
    ASSERT_GE(secondsToResult(t.limit), 0.0) << "no result within " << t.limit << " s";
    const auto r = bot->result();
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failText, t.failText);
    EXPECT_EQ(r.kills, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chapter, Highway,
    ::testing::Values(TimedLevel{"ConvoyCrossesTheBridge", 0, false, 60.0, "Too Slow. The Criminal has Escaped"},
                      TimedLevel{"GetawayCarDrivesOff", 1, false, 70.0, "Too Slow. The Criminal has Escaped"},
                      TimedLevel{"BankerRunsFromTheStoppedCar", 1, true, 90.0, "Too Slow. The Criminal has Escaped"},
                      TimedLevel{"PoliceBackupTakesTheGeneral", 2, false, 45.0, "Too Slow. The Criminal has Escaped"},
                      TimedLevel{"DealerBoardsTheHelicopter", 3, false, 60.0, "Too Slow. The Terrorist has Succeeded"},
                      TimedLevel{"DroneFindsTheRoof", 4, false, 60.0,
                                 "The Drone has captured your location. You are DOOMED"}),
    [](const ::testing::TestParamInfo<TimedLevel>& info) { return std::string(info.param.name); });

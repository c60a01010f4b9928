/*
 * Checks how energy bars are spent and refilled, first as arithmetic in EnergyRules and then
 * through TimeManagement in a running engine. Time reaches the bars in two ways: live() lets the
 * countdown run, while a pause, a moved wall clock and a resume are credited as time away. What is
 * saved is the part of the period already elapsed, whereas an EnergyState holds the seconds still
 * left, and several tests guard the conversion between them. The last test covers UserPowerSystem,
 * a separate fraction that refills in one step.
 */
#include <gtest/gtest.h>

#include "EconomyTest_Support.hpp"
#include "economy/EnergyRules.hpp"
#include "economy/TimeManagement.hpp"
#include "platform/core/Log.hpp"

using namespace platform;
using Sniper::Constants;
using Sniper::EnergyRules;
using Sniper::EnergyState;
using Sniper::TimeManagement;

namespace {

using EnergyTest = economytest::EconomyTest;

// Seconds away as the game measures them from a stored stamp.
int64_t awayFrom(const std::string& storedStamp, const WallTime& now) {
    // Starts from the stored text and not from a time, so damaged stamps take the same path as
    // good ones.
    return EnergyRules::secondsAway(WallClock::fromStoredText(storedStamp), now);
}

TEST_F(EnergyTest, CreditingTimeAway) {
    const WallTime now = economytest::startOfTest();
    auto before = [&](int64_t seconds) {
        // Negative seconds give a stamp ahead of now, which is what a clock set back looks like.
        return WallClock::toStoredText(WallTime{now.ticks - seconds * WallClock::kTicksPerSecond, true});
    };
    struct Case {
        const char* what;
        int bars;
        // Seconds already used of the current period, the opposite of secondsLeft: 30 saved in a
        // two-minute period means 90 left.
        int savedElapsed;
        std::string stamp;
        int minutes;  // refill period
        EnergyState expected;
    };
    // Saved and away seconds are added and divided by the period: 30 + 600 = 630 is five periods
    // of 120 and 30 over, so 2 bars become 7 with 90 left. Reaching the cap of 8 puts the
    // countdown back to a full period. Stamps that are unreadable or in the future count as zero
    // seconds away, and a saved 500 is cut to 120, worth one bar.
    const Case cases[] = {
        {"away 0", 5, 30, before(0), 2, {5, 8, 90}},
        {"exactly one period credits a bar and starts a new one", 5, 0, before(120), 2, {6, 8, 120}},
        {"the rest of a started period", 5, 30, before(90), 2, {6, 8, 120}},
        {"several periods: 01:30 left, back 10 min later", 2, 30, before(600), 2, {7, 8, 90}},
        {"over the cap", 6, 0, before(600), 2, {8, 8, 120}},
        {"longer than refilling every bar takes", 0, 0, before(17 * 60), 2, {8, 8, 120}},
        {"more than an hour", 0, 0, before(3601), 2, {8, 8, 120}},
        {"clock back 30 min counts as no time away", 5, 30, before(-1800), 2, {5, 8, 90}},
        {"clock back 2 h does not fill", 3, 30, before(-7200), 2, {3, 8, 90}},
        {"corrupt stamp", 3, 30, "12ab", 2, {3, 8, 90}},
        {"empty stamp", 3, 30, "", 2, {3, 8, 90}},
        {"out-of-range stamp", 3, 30, std::to_string(WallClock::kMaxTicks + 1), 2, {3, 8, 90}},
        {"elapsed seconds past the period count as one period", 3, 500, before(0), 2, {4, 8, 120}},
        {"negative elapsed seconds count as none", 3, -40, before(0), 2, {3, 8, 120}},
    };
    for (const Case& c : cases) {
        const EnergyState got = EnergyRules::credit(c.bars, 8, c.savedElapsed, awayFrom(c.stamp, now), c.minutes);
        EXPECT_EQ(got.bars, c.expected.bars) << c.what;
        EXPECT_EQ(got.secondsLeft, c.expected.secondsLeft) << c.what;
    }
}

TEST_F(EnergyTest, SavingWhileTheCountdownShowsAWholeMinuteKeepsThatMinute) {
    // A one-minute period standing at 01:00: nothing of it has elapsed.
    const EnergyState shown{3, 8, 60};
    EXPECT_EQ(EnergyRules::countdownText(shown), "01:00");
    // The full 60 seconds are left, so 60 - 60 = 0 has elapsed. Saving 60 instead would count as a
    // finished period and hand out a bar on each reopening.
    const int saved = EnergyRules::elapsedToSave(shown, 1);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(EnergyRules::credit(3, 8, saved, 0, 1), shown) << "reopening at once gives no free bar";
    const EnergyState twoMinutes{3, 8, 120};
    EXPECT_EQ(EnergyRules::countdownText(twoMinutes), "02:00");
    EXPECT_EQ(EnergyRules::credit(3, 8, EnergyRules::elapsedToSave(twoMinutes, 2), 0, 2), twoMinutes);
}

TEST_F(EnergyTest, TheCountdownAddsABarWhenItRunsOutAndStandsStillWhenFull) {
    // Two seconds left: the first tick shows 00:01, the second adds the bar and starts the next
    // period at once, so the text goes straight to 02:00.
    EnergyState s{6, 8, 2};
    s = EnergyRules::tick(s, 2);
    EXPECT_EQ(EnergyRules::countdownText(s), "00:01");
    s = EnergyRules::tick(s, 2);
    EXPECT_EQ(s.bars, 7);
    EXPECT_EQ(EnergyRules::countdownText(s), "02:00");
    // At the cap a tick changes nothing. The state keeps its 120 seconds, but the text shows 00:00
    // because no bar is on its way.
    const EnergyState full{8, 8, 120};
    EXPECT_EQ(EnergyRules::tick(full, 2), full);
    EXPECT_EQ(EnergyRules::countdownText(full), "00:00");
    // Spending from an empty store gives no state at all instead of a negative bar count. The line
    // after it adds 5 to a value one below INT32_MAX and must stop at the cap without wrapping.
    EXPECT_FALSE(EnergyRules::spend(EnergyState{0, 8, 50}, 1, 2).has_value());
    EXPECT_EQ(EnergyRules::addBars(EnergyState{INT32_MAX - 1, INT32_MAX, 60}, 5, 1).bars, INT32_MAX);
}

TEST_F(EnergyTest, SpentEnergyIsStoredAtOnceAndComesBackInWallClockTime) {
    Engine engine;
    auto& tm = spawn<TimeManagement>(engine, "Energy", [](TimeManagement&) {});
    live(engine, 1.1);
    ASSERT_TRUE(tm.SpendLevelPlayingCost());
    EXPECT_EQ(Constants::GetUserPower(), 7) << "stored at launch, not at the next save";
    EXPECT_FALSE(platform::StoredSettings::hasUnsavedChanges());
    // The period here is two minutes. Looking after 119 and after 121 seconds leaves room for the
    // length of a frame on either side of the refill.
    live(engine, 119.0);
    EXPECT_EQ(tm.currentUserPower, 7);
    live(engine, 2.0);
    EXPECT_EQ(tm.currentUserPower, 8);
    EXPECT_EQ(Constants::GetUserPower(), 8);
}

TEST_F(EnergyTest, TimeAwayIsCreditedOnResumeAndOnlyOnce) {
    Engine engine;
    auto& tm = spawn<TimeManagement>(engine, "Energy", [](TimeManagement&) {});
    live(engine, 1.1);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(tm.SpendLevelPlayingCost());
    EXPECT_EQ(tm.currentUserPower, 4);
    live(engine, 30.0);  // 01:30 left
    engine.applicationPause(true);
    // The 30 seconds already played count as well: 630 seconds is five periods, and 4 + 5 = 9 is
    // cut to the cap of 8.
    WallClock::advanceSeconds(600);
    engine.applicationPause(false);
    EXPECT_EQ(tm.currentUserPower, 8 - 4 + 4) << "30 s + 600 s = 5 periods and 30 s, capped at 8";
    engine.applicationPause(true);
    engine.applicationPause(false);
    EXPECT_EQ(tm.currentUserPower, 8);
}

TEST_F(EnergyTest, TheClockSetBackNeitherFillsNorStopsTheRefill) {
    Engine engine;
    auto& tm = spawn<TimeManagement>(engine, "Energy", [](TimeManagement&) {});
    live(engine, 1.1);
    ASSERT_TRUE(tm.SpendLevelPlayingCost());
    ASSERT_TRUE(tm.SpendLevelPlayingCost());
    engine.applicationPause(true);
    // The stamp saved on pausing now lies two hours ahead. The resume must add nothing, and the
    // running countdown must still deliver its bar about two minutes later.
    WallClock::advanceSeconds(-2 * 3600);
    engine.applicationPause(false);
    EXPECT_EQ(tm.currentUserPower, 6);
    live(engine, 121.0);
    EXPECT_EQ(tm.currentUserPower, 7);
}

TEST_F(EnergyTest, AnUnreadableStampNeverStopsTheRefillRoutine) {
    for (const char* stamp : {"", "garbage", "99999999999999999999"}) {
        // Each stamp starts from a full, fresh state, because the previous round changed the
        // stored bars and the time.
        datatest::resetGameState();
        Engine engine;
        auto& tm = spawn<TimeManagement>(engine, "Energy", [](TimeManagement&) {});
        live(engine, 1.1);
        ASSERT_TRUE(tm.SpendLevelPlayingCost());
        Constants::SetTime(stamp);  // a damaged file, not something play can reach
        LogCapture log;
        // Resumes without pausing first, since a pause would store a good stamp over the damaged
        // one.
        engine.applicationPause(false);
        EXPECT_EQ(tm.currentUserPower, 7) << stamp;
        live(engine, 121.0);
        EXPECT_EQ(tm.currentUserPower, 8) << stamp;
    }
}

TEST_F(EnergyTest, ASecondTimerRemovesItselfAndTheFirstSurvivesSceneLoads) {
    Engine engine;
    auto& first = spawn<TimeManagement>(engine, "Energy", [](TimeManagement&) {});
    spawn<TimeManagement>(engine, "Energy copy", [](TimeManagement&) {});
    // Gives the copy the chance to notice the first timer and remove itself before the objects are
    // counted.
    live(engine, 0.1);
    EXPECT_EQ(TimeManagement::instance.get(), &first);
    EXPECT_EQ(engine.findObjectsOfType<TimeManagement>().size(), 1u);
    engine.destroyScene();
    EXPECT_EQ(TimeManagement::instance.get(), &first);
}

}  // namespace

namespace {

TEST_F(EnergyTest, TheEnergyFractionRefillsAfterTenMinutesAway) {
    struct Case {
        int64_t away;
        bool refills;
    };
    // The limit lies at 660 seconds: 600 and 659 are still too short. A negative time, from a
    // clock set back, does not refill either.
    for (const Case& c :
         {Case{0, false}, Case{600, false}, Case{659, false}, Case{660, true}, Case{3600, true}, Case{-7200, false}})
        EXPECT_EQ(Sniper::UserPowerSystem::refillsAfter(c.away), c.refills) << c.away;

    Engine engine;
    auto& fraction = spawn<Sniper::UserPowerSystem>(engine, "Fraction", [](Sniper::UserPowerSystem&) {});
    live(engine, 0.1);
    fraction.setUserPower(0.25f);
    // USER_POWER without a trailing underscore holds this fraction; the number of bars is kept
    // apart under USER_POWER_.
    EXPECT_FLOAT_EQ(StoredSettings::getFloat("USER_POWER", 1.0f), 0.25f);
    engine.applicationPause(true);  // stores the time stamp
    WallClock::advanceSeconds(11 * 60);
    // Switching the object off and on makes it compare the stored stamp with the clock again, so
    // no resume is needed here. Eleven minutes is exactly the 660 seconds required.
    fraction.gameObject().setActive(false);
    fraction.gameObject().setActive(true);
    live(engine, 1.2);
    EXPECT_TRUE(fraction.IsFull());
}

}  // namespace

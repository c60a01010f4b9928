#include <gtest/gtest.h>

#include <limits>

#include "platform/backend/sdl/FramePacer.hpp"

using platform::FramePacer;

namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Runs `frames` frames of `work` seconds each through the pacer, sleeping as it says; gives the
// seconds the whole run took on the simulated clock.
double run(FramePacer& pacer, double& now, int frames, double work) {
    const double start = now;
    for (int i = 0; i < frames; ++i) {
        now += work;
        now += pacer.frameShown(now);
    }
    return now - start;
}

}  // namespace

TEST(FramePacer, WithoutVsyncAFastGameIsHeldToTheRefresh) {
    struct Case {
        const char* name;
        bool vsyncReported;
    };
    // A driver that refuses vsync, and one that accepts it but whose swaps do not wait.
    for (Case c : {Case{"vsync refused", false}, Case{"vsync accepted but ignored", true}}) {
        FramePacer pacer(FramePacer::Mode::CapWithoutVsync, 60.0);
        pacer.setVsyncReported(c.vsyncReported);
        double now = 100.0;
        run(pacer, now, FramePacer::kWatchFrames + 1, 0.001);
        EXPECT_TRUE(pacer.capping()) << c.name;
        const double took = run(pacer, now, 120, 0.001);
        EXPECT_NEAR(took, 120 * kPeriod, kPeriod) << c.name << ": 120 frames take two seconds";
    }
}

TEST(FramePacer, WorkingVsyncAndNoVsyncAreLeftAlone) {
    // Real vsync: the swap itself takes the rest of the period.
    FramePacer synced(FramePacer::Mode::CapWithoutVsync, 60.0);
    synced.setVsyncReported(true);
    double now = 0.0;
    run(synced, now, FramePacer::kWatchFrames + 5, kPeriod);
    EXPECT_FALSE(synced.capping());
    EXPECT_DOUBLE_EQ(synced.frameShown(now + kPeriod), 0.0);

    FramePacer uncapped(FramePacer::Mode::Uncapped, 60.0);
    uncapped.setVsyncReported(false);
    now = 0.0;
    EXPECT_NEAR(run(uncapped, now, 100, 0.001), 0.1, 1e-9) << "--no-vsync runs as fast as it can";
    EXPECT_FALSE(uncapped.capping());
}

TEST(FramePacer, AVsyncThatSeemedToHoldThroughSlowFramesIsCheckedAgainOnceFramesAreFast) {
    FramePacer pacer(FramePacer::Mode::CapWithoutVsync, 60.0);
    pacer.setVsyncReported(true);
    double now = 0.0;
    run(pacer, now, 3 * FramePacer::kWatchFrames, 0.040);  // the loading screen
    EXPECT_FALSE(pacer.capping());
    run(pacer, now, 2 * FramePacer::kWatchFrames + 1, 0.001);  // the menu, and the swaps do not wait
    EXPECT_TRUE(pacer.capping());
    EXPECT_NEAR(run(pacer, now, 60, 0.001), 60 * kPeriod, kPeriod);
}

TEST(FramePacer, SlowFramesAreNotDelayedAndAStallIsNotCaughtUpInABurst) {
    FramePacer pacer(FramePacer::Mode::CapWithoutVsync, 60.0);
    pacer.setVsyncReported(false);
    double now = 0.0;
    run(pacer, now, 10, 0.001);
    EXPECT_NEAR(run(pacer, now, 10, 0.030), 0.300, 1e-6) << "frames slower than the refresh wait for nothing";
    now += 2.0;  // the window was dragged, or the machine slept
    EXPECT_DOUBLE_EQ(pacer.frameShown(now), 0.0);
    const double took = run(pacer, now, 60, 0.001);
    EXPECT_NEAR(took, 60 * kPeriod, kPeriod) << "the beat starts again instead of rushing 120 frames out";
}

TEST(FramePacer, OddRefreshRatesAndClocksFallBackSafely) {
    for (double hz : {0.0, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
        FramePacer pacer(FramePacer::Mode::CapWithoutVsync, hz);
        EXPECT_DOUBLE_EQ(pacer.period(), kPeriod) << hz;
    }
    FramePacer at144(FramePacer::Mode::CapWithoutVsync, 144.0);
    EXPECT_DOUBLE_EQ(at144.period(), 1.0 / 144.0);

    FramePacer pacer(FramePacer::Mode::CapWithoutVsync, 60.0);
    pacer.setVsyncReported(false);
    double now = 50.0;
    run(pacer, now, 5, 0.001);
    const double wait = pacer.frameShown(now - 30.0);  // the clock went back
    EXPECT_GE(wait, 0.0);
    EXPECT_LE(wait, kPeriod + 1e-9);
    EXPECT_DOUBLE_EQ(pacer.frameShown(std::numeric_limits<double>::infinity()), 0.0);
}

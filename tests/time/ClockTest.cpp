/*
 * Feeds hand-picked frame lengths to a bare Clock, with no engine around it, and checks how real
 * time becomes scaled time, fixed steps and a smoothed delta.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/time/Time.hpp"

using namespace platform;

TEST(Clock, FixedStepsComeFromScaledTime) {
    Clock c;
    c.setFixedDeltaTime(0.02f);
    // 0.05 holds two steps of 0.02 and leaves 0.01 for the next frame.
    c.beginFrame(0.05);
    int steps = 0;
    while (c.nextFixedStep()) ++steps;
    c.endFixedSteps();
    EXPECT_EQ(steps, 2);
    c.setTimeScale(0.5f);
    c.beginFrame(0.05);  // 0.025 scaled + 0.01 carried
    steps = 0;
    while (c.nextFixedStep()) ++steps;
    EXPECT_EQ(steps, 1);
}

TEST(Clock, TimeScaleZeroRunsNoFixedStepsButRealTimeGoesOn) {
    Clock c;
    c.setTimeScale(0.0f);
    c.beginFrame(0.1);
    EXPECT_FALSE(c.nextFixedStep());
    EXPECT_FLOAT_EQ(c.state().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(c.state().unscaledDeltaTime, 0.1f);
    EXPECT_DOUBLE_EQ(c.state().realtimeSinceStartup, 0.1);
}

TEST(Clock, LongFramesAreClampedAndOddClocksIgnored) {
    Clock c;
    c.beginFrame(5.0);
    EXPECT_FLOAT_EQ(c.state().deltaTime, 1.0f / 3.0f);
    // Only the delta is capped at a third of a second; the real-time total keeps the full 5
    // seconds.
    EXPECT_DOUBLE_EQ(c.state().realtimeSinceStartup, 5.0);
    c.beginFrame(-1.0);
    EXPECT_FLOAT_EQ(c.state().deltaTime, 0.0f);
    c.beginFrame(NAN);
    EXPECT_FLOAT_EQ(c.state().deltaTime, 0.0f);
}

TEST(Clock, SmoothDeltaFollowsSteadyFrames) {
    Clock c;
    for (int i = 0; i < 200; ++i) c.beginFrame(0.016);
    EXPECT_NEAR(c.state().smoothDeltaTime, 0.016f, 1e-4f);
}

// The quarter-speed switch of scene events only moves between normal speed and its own quarter
// speed: a paused or frozen game, the finishing shot's slow motion and an ended level keep
// their time scale.
#include <gtest/gtest.h>

#include "mission/SessionManager.hpp"
#include "mission/SlowmoToggler.hpp"
#include "platform/core/Engine.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

namespace {

// One row sets the time scale and the two session flags, calls the switch with on, and names the
// scale expected after it. The text in what is printed when a row fails.
struct SlowmoCase {
    const char* what;
    float scaleBefore;
    bool finishingShot;
    bool levelEnded;
    bool on;
    float scaleAfter;
};

struct SlowmoTogglerTest : ::testing::TestWithParam<SlowmoCase> {
    Engine engine;
    // The flags and the time scale are static and outlive the engine, so they are put back here or
    // they would leak into the next test.
    void TearDown() override {
        SessionManager::isSlowMotion = false;
        SessionManager::LEVEL_END = false;
        Time::setTimeScale(1.0f);
    }
};

TEST_P(SlowmoTogglerTest, SwitchesOnlyBetweenNormalAndQuarterSpeed) {
    const SlowmoCase& c = GetParam();
    SlowmoToggler& s = engine.createObject("Zone").addComponent<SlowmoToggler>();
    Time::setTimeScale(c.scaleBefore);
    SessionManager::isSlowMotion = c.finishingShot;
    SessionManager::LEVEL_END = c.levelEnded;
    // Called directly with no frame run in between, so the scale read next is the work of this
    // call alone.
    s.Slowmo(c.on);
    EXPECT_FLOAT_EQ(Time::timeScale(), c.scaleAfter) << c.what;
}

// Only 1.0 with on and 0.25 with off change the scale. A scale of 0.5 is not the switch's own, so
// it stays. The flags win over the scale: 1.0 stays during the finishing shot, and 0.25 stays once
// the level has ended.
INSTANTIATE_TEST_SUITE_P(Cases, SlowmoTogglerTest,
                         ::testing::Values(SlowmoCase{"on at normal speed", 1.0f, false, false, true, 0.25f},
                                           SlowmoCase{"off from quarter speed", 0.25f, false, false, false, 1.0f},
                                           SlowmoCase{"on twice", 0.25f, false, false, true, 0.25f},
                                           SlowmoCase{"off at normal speed", 1.0f, false, false, false, 1.0f},
                                           SlowmoCase{"off while paused", 0.0f, false, false, false, 0.0f},
                                           SlowmoCase{"on while paused", 0.0f, false, false, true, 0.0f},
                                           SlowmoCase{"off during the finishing shot", 0.1f, true, false, false, 0.1f},
                                           SlowmoCase{"on during the finishing shot", 1.0f, true, false, true, 1.0f},
                                           SlowmoCase{"off after the level ended", 0.25f, false, true, false, 0.25f},
                                           SlowmoCase{"on at another owner's slow scale", 0.5f, false, false, true,
                                                      0.5f}));

}  // namespace

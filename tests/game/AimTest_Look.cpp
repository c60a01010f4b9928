/*
 * Checks how finger drags and the look stick turn the view. Input moves the target angles
 * rotationX and rotationY at once, and the view rig then eases towards them, so tests check the
 * target right after a drag and the view only after settle(). A drag turns by its pixels over a
 * divisor that grows from 5 to 50 with the zoom. Limits are applied to the targets while time
 * runs, which the pause test depends on.
 */
#include <cmath>

#include "AimTest_Support.hpp"
#include "weapon/ZebFPSTouchesHandler.hpp"

using namespace aimtest;

namespace {

struct LookTest : AimFixture {
    // Lets the view settle on its target.
    void settle(int n = 240) { frames(n); }
};

// Zoom handle raised by `slide` units -> degrees of yaw for 100 pixels of finger movement.
struct TurnCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, as
    // GoogleTest requires.
    const char* name;
    float slideUp;
    float degrees;
};

class LookTurnTest : public LookTest, public ::testing::WithParamInterface<TurnCase> {};

}  // namespace

TEST_P(LookTurnTest, HundredPixelsTurnTheViewByTheZoomedOrUnzoomedRate) {
    build();
    // Sliding 800 units overshoots the track on purpose, so the handle ends at its top stop and
    // the zoom is full.
    if (GetParam().slideUp > 0.0f) {
        slide(GetParam().slideUp, 8);
        frame();
        ASSERT_TRUE(sights->zoomed());
        ASSERT_TRUE(reportedZoom(vitals));
    }
    // Unzoomed, 100 / 5 = 20 degrees; at full zoom, 100 / 50 = 2. The stretch that crosses the
    // drag threshold adds nothing to the turn.
    lookDrag({100.0f, 0.0f});
    EXPECT_NEAR(look->rotationX, GetParam().degrees, 1e-3f);
    EXPECT_NEAR(look->rotationY, 0.0f, 1e-4f);
    settle();
    EXPECT_NEAR(viewYaw(), GetParam().degrees, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Zoom, LookTurnTest,
                         ::testing::Values(TurnCase{"Unzoomed", 0.0f, 20.0f}, TurnCase{"FullZoom", 800.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookTest, FingerUpLooksUpAndRightTurnsRight) {
    build();
    lookDrag({50.0f, 50.0f});
    EXPECT_NEAR(look->rotationX, 10.0f, 1e-3f);
    EXPECT_NEAR(look->rotationY, -10.0f, 1e-3f);
    settle();
    EXPECT_NEAR(viewYaw(), 10.0f, 0.05f);
    EXPECT_NEAR(viewPitch(), -10.0f, 0.05f);  // negative pitch looks up
}

TEST_F(LookTest, HalfZoomGivesTheDivisorBetweenBothEnds) {
    build();
    // Half of the 640 unit travel.
    slide(320.0f, 4);  // value 0.5
    frame();
    EXPECT_NEAR(slider->sliderValue, 0.5f, 1e-4f);
    EXPECT_NEAR(pad->ZoomedTouchDrag, 5.0f + 45.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(pad->divisor(), 27.5f, 1e-3f);
}

TEST_F(LookTest, LimitsClampWithoutBuildUp) {
    build();
    // The limits are yaw minimum and maximum, then pitch minimum and maximum.
    look->applyConstraint({-30.0f, 30.0f, -20.0f, 20.0f});
    lookDrag({400.0f, 0.0f});  // 80 degrees asked for
    frame();
    EXPECT_FLOAT_EQ(look->rotationX, 30.0f);
    settle();
    EXPECT_NEAR(viewYaw(), 30.0f, 0.05f);

    // Dragging back turns the view at once: nothing beyond the limit to unwind.
    lookDrag({-50.0f, 0.0f});
    // 50 pixels back is 10 degrees, so 30 becomes 20. Had the 50 degrees beyond the limit been
    // stored, the target would still stand at 30.
    EXPECT_NEAR(look->rotationX, 20.0f, 1e-3f);
    frames(5);
    EXPECT_LT(viewYaw(), 29.0f);

    lookDrag({0.0f, -400.0f});  // finger down: look down past the limit
    frame();
    EXPECT_FLOAT_EQ(look->rotationY, 20.0f);
    EXPECT_FLOAT_EQ(look->inputY, 20.0f);
}

TEST_F(LookTest, SlowMotionKeepsTheLookResponse) {
    // Measures how far the view gets in 6 frames, a tenth of a real second, after its target jumps
    // by 20 degrees. The 120 frames before it also bring the view to rest, so nothing left from
    // the previous run is counted.
    auto yawAfterDrag = [this](float scale) {
        Time::setTimeScale(scale);
        frames(120);  // the smoothed frame time settles at the new scale
        const float before = viewYaw();
        look->rotationX += 20.0f;
        frames(6);
        return viewYaw() - before;
    };
    build();
    const float full = yawAfterDrag(1.0f);
    const float slow = yawAfterDrag(0.1f);
    EXPECT_GT(full, 5.0f);
    // With easing tied to scaled time, the slow run would cover far less of the way than the full
    // speed one.
    EXPECT_NEAR(slow, full, 0.05f * full);
}

TEST_F(LookTest, PausedViewHoldsStillAndTakesTheClampedDragOnResume) {
    build();
    look->applyConstraint({-30.0f, 30.0f, -85.0f, 85.0f});
    Time::setTimeScale(0.0f);
    lookDrag({250.0f, 0.0f});  // 50 degrees while paused
    settle(30);
    // The drag is taken in while paused but not yet limited. The first running frame cuts 50 down
    // to 30, before the view can move past the limit.
    EXPECT_NEAR(look->rotationX, 50.0f, 1e-3f);
    EXPECT_NEAR(viewYaw(), 0.0f, 1e-4f);
    Time::setTimeScale(1.0f);
    frame();
    EXPECT_FLOAT_EQ(look->rotationX, 30.0f);
    settle();
    EXPECT_NEAR(viewYaw(), 30.0f, 0.05f);
}

TEST_F(LookTest, OneFingerSteersAtATime) {
    build();
    events->pointerDown(1, {900, 600});
    events->pointerDown(2, {1200, 700});
    frame();
    events->pointerMove(1, {920, 600});  // begins the first finger's drag
    events->pointerMove(2, {1220, 700});
    frame();
    events->pointerMove(1, {970, 600});   // +50 for the steering finger
    // If this finger counted too, its 280 pixels would add another 56 degrees.
    events->pointerMove(2, {1500, 700});  // ignored
    frame();
    EXPECT_NEAR(look->rotationX, 10.0f, 1e-3f);
    events->pointerUp(1, {970, 600});
    events->pointerUp(2, {1500, 700});
    frame();
    EXPECT_FALSE(look->isTouchMoved);
}

TEST_F(LookTest, ClampAngleKeepsTheSignOfTheRemainder) {
    struct Case {
        float angle, min, max, expected;
    };
    // Whole turns are removed before clamping, so -370 gives -10 and not 350. Swapped limits still
    // work as a range, and NaN falls back to 0 so it cannot spread into the view.
    const Case cases[] = {
        {370.0f, -360.0f, 360.0f, 10.0f}, {-370.0f, -360.0f, 360.0f, -10.0f}, {100.0f, -85.0f, 85.0f, 85.0f},
        {-100.0f, -85.0f, 85.0f, -85.0f}, {45.0f, 30.0f, -30.0f, 30.0f},  // limits given the wrong way round
        {NAN, -85.0f, 85.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SmoothMouseLook::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(LookTest, LookStickTurnsAtTheTouchRateAndNotWhilePaused) {
    build();
    Input::setAxis("Joystick Look X", 1.0f);
    frames(30);
    const float turned = look->rotationX;
    EXPECT_GT(turned, 0.0f);
    // Unlike a finger drag, the stick must not move even the target angle during a pause.
    Time::setTimeScale(0.0f);
    frames(30);
    EXPECT_FLOAT_EQ(look->rotationX, turned);
    Time::setTimeScale(1.0f);
    Input::setAxis("Joystick Look X", 0.05f);  // inside the dead zone
    frames(30);
    EXPECT_FLOAT_EQ(look->rotationX, turned);
}

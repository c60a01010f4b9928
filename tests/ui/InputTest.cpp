/*
 * Feeds raw input through the static Input calls, steps the engine, and checks what the reading
 * side reports for keys, named buttons, axes and touches. Most fed changes are read after the next
 * step, which also decides how long an edge or a delta lasts. Input state belongs to no engine
 * instance, so the fixture resets it before and after each test to stop one test's keys leaking
 * into the next.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Input.hpp"

using namespace platform;

namespace {

// What a behaviour sees during update: the edges of this frame.
struct KeyWatcher : Behaviour {
    // One entry per update, so an index here is a frame number; a frame with no input adds an
    // empty string instead of being skipped.
    std::vector<std::string> seen;
    void update() override {
        std::string s;
        // The capital S is deliberate variety: the expected "down held" needs both spellings to
        // reach the same key.
        if (Input::getKeyDown("Space")) s += "down ";
        if (Input::getKey("space")) s += "held ";
        if (Input::getKeyUp("space")) s += "up ";
        if (Input::backPressed()) s += "back ";
        seen.push_back(s);
    }
};

struct InputTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Input::reset();
        engine.system<InputSystem>();
    }
    void TearDown() override { Input::reset(); }
    void frame() { engine.step(1.0 / 60.0); }
};

}  // namespace

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    auto& w = engine.createObject("W").addComponent<KeyWatcher>();
    Input::setKey("space", true);
    frame();
    frame();
    Input::setKey("space", false);
    frame();
    frame();
    // Pressed and released between two frames: both edges in one frame, never held.
    Input::setKey("space", true);
    Input::setKey("space", false);
    frame();
    Input::pressBack();
    frame();
    frame();
    // Seven frames give seven entries: press, hold, release, idle, press and release together,
    // back, idle. Back shows for one frame without any release call.
    EXPECT_EQ(w.seen, (std::vector<std::string>{"down held ", "held ", "up ", "", "down up ", "back ", ""}));
}

TEST_F(InputTest, NamedButtonsReadTheirKeysOrADirectPress) {
    Input::setKey("R", true);
    frame();
    // No mapping is set up here, so this relies on Reload being bound to the R key by default.
    EXPECT_TRUE(Input::getButtonDown("Reload"));
    EXPECT_TRUE(Input::getButton("reload"));
    frame();
    EXPECT_FALSE(Input::getButtonDown("Reload"));
    EXPECT_TRUE(Input::getButton("Reload"));

    Input::setButton("Fire", true);  // the bot presses Fire by name
    frame();
    EXPECT_TRUE(Input::getButtonDown("Fire"));
    Input::mapButton("Fire", {"k"});
    Input::setButton("Fire", false);
    Input::setKey("k", true);
    frame();
    // The direct press and the mapped key are separate sources. Releasing the first raises the up
    // edge even though k, pressed in the same frame, keeps the button held.
    EXPECT_TRUE(Input::getButtonUp("Fire"));
    EXPECT_TRUE(Input::getButton("Fire")) << "still held through its remapped key";

    // The capture has to exist before the lookup, since the unknown name is reported while
    // getButton runs.
    LogCapture log;
    EXPECT_FALSE(Input::getButton("No Such Button"));
    EXPECT_TRUE(log.contains("No Such Button"));
}

TEST_F(InputTest, AxesFromKeysMouseAndFeed) {
    Input::setKey("d", true);
    Input::setKey("right", true);
    Input::setKey("w", true);
    Input::setKey("s", true);
    // This frame sets the baseline for the mouse deltas: the move to (130, 80) is then 30 and -20
    // pixels, read as 3.0 and -2.0, a tenth per pixel.
    Input::setMousePosition({100, 100});
    frame();
    Input::setMousePosition({130, 80});
    Input::addScroll({0, 1});
    Input::setAxis("Joystick Look X", 0.4f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f) << "two keys the same way do not add past 1";
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Scroll Wheel"), 1.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Joystick Look X"), 0.4f);
    EXPECT_TRUE((Input::mousePosition() == Vec2(130, 80)));
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse Scroll Wheel"), 0.0f);
}

// With no key or button in play the axes answer without a lookup; each source on its own must
// still show.
TEST_F(InputTest, EachAxisSourceShowsInAFrameWithNoKeys) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*feed)();
        const char* axis;
        float want;
    };
    const Case cases[] = {
        {"mouse move", [] { Input::setMousePosition({112, 96}); }, "Mouse X", 1.2f},
        {"wheel", [] { Input::addScroll({0, -2}); }, "Mouse Scroll Wheel", -2.0f},
        {"fed axis", [] { Input::setAxis("Joystick Move Y", -0.6f); }, "joystick move y", -0.6f},
    };
    for (const Case& c : cases) {
        Input::reset();
        // The first frame takes in the jump to (100, 100) and the second has no movement left, so
        // the axis reads exactly 0 before the feed. The later move to x 112 then gives 12 pixels,
        // or 1.2.
        Input::setMousePosition({100, 100});
        frame();
        frame();
        EXPECT_EQ(Input::getAxis(c.axis), 0.0f) << c.what;
        c.feed();
        frame();
        EXPECT_FLOAT_EQ(Input::getAxis(c.axis), c.want) << c.what;
    }
    // A value fed during a frame reads at once, and reads 0 again once set back.
    Input::reset();
    frame();
    Input::setAxis("Joystick Look X", 0.3f);
    // No frame runs between the feed and this read.
    EXPECT_FLOAT_EQ(Input::getAxis("Joystick Look X"), 0.3f);
    Input::setAxis("Joystick Look X", 0.0f);
    frame();
    EXPECT_EQ(Input::getAxis("Joystick Look X"), 0.0f);
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    Input::touchBegan(7, {10, 10});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // getTouch takes a position in the current list, not a finger id: finger 7 is at index 0.
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    Input::touchMoved(7, {25, 5});
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // The delta is measured from the previous position: 25 - 10 and 5 - 10.
    EXPECT_TRUE((Input::getTouch(0).deltaPosition == Vec2(15, -5)));
    Input::touchEnded(7, {25, 5});
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A tap inside one frame still shows Began, then Ended.
    Input::touchBegan(2, {50, 50});
    Input::touchEnded(2, {50, 50});
    frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    // The end was held back one frame so that Began could be seen first.
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);

    Input::touchBegan(3, {1, 1});
    // This step also drops finger 2, which has already shown Ended, leaving finger 3 at index 0.
    frame();
    Input::touchCanceled(3);
    frame();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::getTouch(5).fingerId, 0) << "out of range reads as an empty touch";
}

TEST_F(InputTest, NonFiniteFeedIsIgnored) {
    Input::setMousePosition({5, 5});
    // One bad component rejects the whole position: the valid y of 1 is not taken either, and (5,
    // 5) stays.
    Input::setMousePosition({std::nanf(""), 1});
    Input::touchBegan(1, {std::nanf(""), 0});
    Input::setAxis("Joystick Move X", std::nanf(""));
    frame();
    EXPECT_TRUE((Input::mousePosition() == Vec2(5, 5)));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FLOAT_EQ(Input::getAxis("Joystick Move X"), 0.0f);
}

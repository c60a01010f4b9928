/*
 * Exercises the player's input component by feeding it HUD touches, keys and axes, stepping the
 * engine and reading its flags. ButtonDown and ButtonUp change the UI flags at once, while
 * fireHold, reloadPress and the movement values are worked out from those flags and the devices in
 * the next frame. That is why most checks follow a frame() call, and why a press flag can be seen
 * to last one frame while a hold flag stays. The dead zone check needs no scene, because it calls
 * a static function.
 */
#include "AimTest_Support.hpp"
#include "platform/ui/Button.hpp"

using namespace aimtest;

namespace {

struct InputTest : AimFixture {
    // The HUD's button events, wired as the gameplay scene wires them (to the player's input).
    GameObject* wire(const std::string& path) {
        // The result of find() is used unchecked, so the path must exist in the AimControls
        // prefab.
        GameObject* b = &controls->transform().find(path)->gameObject();
        auto* button = b->getComponent<Button>();
        EventBinding down;
        down.target = Ref<Component>(input);
        down.method = "ButtonDown";
        down.hasArgument = true;
        down.argument = Arg::ofObject(b);
        // Copying keeps the same target and argument for the release. The argument is the button
        // object itself, whose tag tells the handler which control was lifted.
        EventBinding up = down;
        up.method = "ButtonUp";
        button->onDown.bindings.push_back(down);
        button->onUp.bindings.push_back(up);
        return b;
    }
};

}  // namespace

TEST_F(InputTest, HudButtonsAreAtLeastTheTouchTargetSize) {
    build();
    for (const char* path : {"FireButton", "ReloadButton", "ZoomSlider", "ZoomSlider/Visual/Track/Handle"}) {
        auto r = controls->transform().find(path)->gameObject().getComponent<RectTransform>()->rect();
        EXPECT_GE(r.width, 120.0f) << path;
        EXPECT_GE(r.height, 120.0f) << path;
    }
}

TEST_F(InputTest, HoldingTheFireButtonKeepsFireHeldUntilItIsLifted) {
    build();
    GameObject* fire = wire("FireButton");
    EXPECT_EQ(fire->tag(), "FireButton");
    const Vec2 at = centreOf("FireButton");
    events->pointerDown(3, at);
    frame();
    // No pointer event arrives in these ten frames, so the hold has to survive on the single press
    // above.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(input->fireHold) << i;
        frame();
    }
    // A look drag with another thumb meanwhile does not let go of the trigger.
    lookDrag({50.0f, 0.0f});
    EXPECT_TRUE(input->fireHold);
    // Only finger 3 pressed the button. The look drag used finger 1, and its lift must not count
    // as this release.
    events->pointerUp(3, at);
    frame();
    EXPECT_FALSE(input->fireHold);
    EXPECT_FALSE(input->fireHoldUI);
}

TEST_F(InputTest, ReloadButtonRequestsAReloadWhileDown) {
    build();
    wire("ReloadButton");
    const Vec2 at = centreOf("ReloadButton");
    events->pointerDown(3, at);
    frame();
    EXPECT_TRUE(input->reloadPress);
    events->pointerUp(3, at);
    frame();
    EXPECT_FALSE(input->reloadPress);
}

TEST_F(InputTest, ButtonsAreToldApartByTag) {
    build();
    struct Case {
        const char* tag;
        // A pointer to member lets one loop check a different flag for each tag.
        bool InputControl::*flag;
    };
    const Case cases[] = {{"FireButton", &InputControl::fireHoldUI},
                          {"ReloadButton", &InputControl::reloadHoldUI},
                          {"ZoomButton", &InputControl::zooming_now}};
    GameObject& b = engine->createObject("Button");
    for (const Case& c : cases) {
        b.setTag(c.tag);
        input->ButtonDown(&b);
        EXPECT_TRUE(input->*c.flag) << c.tag;
        input->ButtonUp(&b);
        EXPECT_FALSE(input->*c.flag) << c.tag;
    }
    // An unknown tag and a null object must both be ignored, leaving the three flags as the last
    // release left them.
    b.setTag("Untagged");
    input->ButtonDown(&b);
    input->ButtonDown(nullptr);
    EXPECT_FALSE(input->fireHoldUI || input->reloadHoldUI || input->zooming_now);
}

TEST_F(InputTest, SpaceFiresOnItsPressAndRReloads) {
    build();
    Input::setKey("space", true);
    frame();
    EXPECT_TRUE(input->fireHold);
    EXPECT_FALSE(input->jumpHold);  // the sniper does not jump
    // The key is still down here, so a second true would mean that firing follows the hold instead
    // of the press.
    frame();
    EXPECT_FALSE(input->fireHold);  // pressed this frame only
    Input::setKey("space", false);
    Input::setKey("r", true);
    frame();
    EXPECT_TRUE(input->reloadPress);
    Input::setKey("r", false);
    frame();
    EXPECT_FALSE(input->reloadPress);

    // A trigger pulled half way is already enough to fire.
    Input::setAxis("Xbox R Trigger", 0.5f);
    frame();
    EXPECT_TRUE(input->fireHold);
}

TEST_F(InputTest, WithoutVitalsThePlayerCannotFire) {
    build();
    // Removed at once rather than queued, so the coming frame already runs without vitals. The
    // fire request is then set directly on the UI flag and must not reach fireHold.
    engine->destroyImmediate(*vitals);
    input->fireHoldUI = true;
    frame();
    EXPECT_FALSE(input->fireHold);
}

TEST_F(InputTest, SticksLoseTheirDeadZoneAndRescaleTheRest) {
    struct Case {
        Vec2 in, out;
    };
    // The range left outside the dead zone is stretched back to 0..1: (0.575 - 0.15) / (1 - 0.15)
    // = 0.5, with the sign kept. A NaN on one axis zeroes the other as well.
    const Case cases[] = {
        {{0.1f, 0.0f}, {0.0f, 0.0f}},   // inside the dead zone
        {{0.15f, 0.0f}, {0.0f, 0.0f}},  // on its edge
        {{1.0f, 0.0f}, {1.0f, 0.0f}},  {{0.0f, -0.575f}, {0.0f, -0.5f}}, {{NAN, 1.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Vec2 got = InputControl::applyDeadzone(c.in, 0.15f);
        EXPECT_NEAR(got.x, c.out.x, 1e-5f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(got.y, c.out.y, 1e-5f) << c.in.x << "," << c.in.y;
    }
}

TEST_F(InputTest, MovementButtonsAndDpadPresses) {
    build();
    Input::setKey("a", true);
    Input::setKey("d", true);
    Input::setKey("w", true);
    frame();
    EXPECT_FLOAT_EQ(input->moveX, 0.0f);  // both held cancel out
    EXPECT_FLOAT_EQ(input->moveY, 1.0f);
    Input::setAxis("Xbox Dpad X", 1.0f);
    frame();
    EXPECT_TRUE(input->xboxDpadRightHold);
    EXPECT_TRUE(input->xboxDpadRightPress);
    // The axis stays at 1, so the hold remains while the press has to drop.
    frame();
    EXPECT_TRUE(input->xboxDpadRightHold);
    EXPECT_FALSE(input->xboxDpadRightPress);  // once per push
}

/*
 * Drives sliders, buttons, toggles and scroll areas with queued pointer events and checks the
 * values, tints and callbacks that result. A test builds its widget under the fixture's canvas,
 * queues presses, moves and releases in screen pixels, and runs a frame to have them delivered
 * before it reads anything. The screen centre is (960, 540) and y grows upwards, so the expected
 * numbers come from a widget's centre plus or minus half its size. Value setters called from code
 * are checked straight away, without a frame.
 */
#include <vector>

#include "UiFixture.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Toggle.hpp"

using namespace uitest;

namespace {

struct ControlsTest : UiFixture {
    GameObject* root = nullptr;
    void SetUp() override {
        // The base set-up goes first because canvas() belongs to the fixture it prepares.
        UiFixture::SetUp();
        root = &canvas();
    }

    // A vertical zoom slider: a 100 x 600 track centred on screen (y 240..840) with a 100 x 40 handle.
    Slider& zoomSlider(float maxValue = 1.0f) {
        GameObject& s = image(*root, "Zoom", {0, 0}, {100, 600});
        GameObject& h = image(s, "Handle", {0, 0}, {0, 40});
        auto& slider = s.addComponent<Slider>();
        slider.direction = SliderDirection::BottomToTop;
        slider.maxValue = maxValue;
        slider.handleRect = Ref<RectTransform>(&rt(h));
        return slider;
    }
};

}  // namespace

TEST_F(ControlsTest, SliderPressOnTheTrackJumpsAndDragFollowsClamped) {
    Slider& slider = zoomSlider();
    std::vector<float> seen;
    // The listener keeps a reference to the local vector, so it is valid only while this test body
    // runs.
    slider.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    frame();

    // The track starts at y 240 and is 600 high, so (390 - 240) / 600 = 0.25.
    events.pointerDown(0, {960, 390});  // a quarter of the way up
    frame();
    EXPECT_NEAR(slider.value(), 0.25f, 1e-4f);
    // The handle is anchored at the value: its centre a quarter up the track.
    EXPECT_NEAR(slider.handleRect->position().y, 390.0f, 1e-3f);

    events.pointerMove(0, {960, 540});
    frame();
    EXPECT_NEAR(slider.value(), 0.5f, 1e-4f);
    // Move and release share one frame. The move already clamps the value to 1, and the release at
    // the same spot must not report it again, which is why three values are expected below and not
    // four.
    events.pointerMove(0, {960, 2000});  // far past the top
    events.pointerUp(0, {960, 2000});
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.25f, 1e-4f);
    EXPECT_NEAR(seen[1], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(seen[2], 1.0f);
}

TEST_F(ControlsTest, SliderHandleGripDoesNotJumpAndWholeNumbersRound) {
    Slider& slider = zoomSlider(6.0f);
    slider.wholeNumbers = true;
    // With a range of 0 to 6 one step is 100 px, so value 3 puts the handle's centre at 240 + 300
    // = 540.
    slider.setValue(3);  // handle centre at y 540
    frame();
    events.pointerDown(0, {960, 555});  // on the handle, 15 above its centre
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    // Travel is measured from the press, not from the last rounded value: 3 + 1.3 = 4.3 rounds to
    // 4, and the later move gives 3 + 1.6 = 4.6, which rounds to 5. Adding its 30 px to the
    // rounded 4 would have left it at 4.
    events.pointerMove(0, {960, 555 + 130});  // 130 px of 600 = 1.3 steps
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 4.0f);
    events.pointerMove(0, {960, 555 + 160});  // 1.6 steps
    events.pointerUp(0, {960, 555 + 160});
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 5.0f);

    slider.setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.value(), 5.0f) << "a NaN is ignored";
    // Below the range the value is clamped to the minimum, 0, and the change shows without a
    // frame.
    slider.setValue(-3);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
}

TEST_F(ControlsTest, NonInteractableSliderIgnoresThePointer) {
    Slider& slider = zoomSlider();
    slider.interactable = false;
    frame();
    // On a working slider this press would give (600 - 240) / 600 = 0.6, so a value still at 0
    // shows that both the press and the drag were dropped.
    events.pointerDown(0, {960, 600});
    events.pointerMove(0, {960, 700});
    frame();
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
}

TEST_F(ControlsTest, ButtonRaisesDownUpAndClickOnlyWhileInteractable) {
    GameObject& b = image(*root, "Fire", {0, 0}, {200, 200});
    auto& button = b.addComponent<Button>();
    std::vector<std::string> log;
    // The listeners are added in a different order from the one expected in the log, so the log
    // shows the order in which the button raises its events.
    button.onClick.addListener([&] { log.push_back("click"); });
    button.onDown.addListener([&] { log.push_back("down"); });
    button.onUp.addListener([&] { log.push_back("up"); });
    frame();
    tap(0, {960, 540});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));

    log.clear();
    button.interactable = false;
    tap(0, {960, 540});
    EXPECT_TRUE(log.empty());

    // Switched off while held: the release is still announced so a held fire cannot stick.
    button.interactable = true;
    events.pointerDown(0, {960, 540});
    // This frame delivers the press while the button is still on. Without it, press and release
    // would both be handled after the switch-off and neither would be logged.
    frame();
    button.interactable = false;
    events.pointerUp(0, {960, 540});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

    // A canvas group that is not interactable switches off every button below it.
    log.clear();
    // The button's own flag is on again, so the group is the one thing left that can silence it.
    button.interactable = true;
    root->addComponent<CanvasGroup>().interactable = false;
    tap(0, {960, 540});
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlsTest, ButtonTintsItsImageByState) {
    GameObject& b = image(*root, "Play", {0, 0}, {200, 200});
    auto& button = b.addComponent<Button>();
    // With no fade the tint reaches its target within a single frame; with a longer one the checks
    // below would meet a colour part of the way there.
    button.colors.fadeDuration = 0;
    Image& img = *b.getComponent<Image>();
    img.color = Color(1, 0, 0, 1);
    frame();
    EXPECT_EQ(img.tint, button.colors.normalColor);
    events.pointerDown(0, {960, 540});
    frame();
    EXPECT_EQ(img.tint, button.colors.pressedColor);
    // The image's red is 1, so multiplying it by the tint leaves exactly the tint's red.
    EXPECT_FLOAT_EQ(img.finalColor().r, button.colors.pressedColor.r);
    EXPECT_EQ(img.color, Color(1, 0, 0, 1)) << "the scene's colour is left alone";
    events.pointerUp(0, {960, 540});
    frame();
    EXPECT_EQ(img.tint, button.colors.normalColor);
    button.interactable = false;
    frame();
    EXPECT_EQ(img.tint, button.colors.disabledColor);
}

TEST_F(ControlsTest, ToggleFlipsOnClickAndShowsItsGraphic) {
    GameObject& t = image(*root, "Sound", {0, 0}, {120, 120});
    GameObject& check = image(t, "Check", {0, 0}, {80, 80});
    auto& toggle = t.addComponent<Toggle>();
    toggle.graphic = Ref<Graphic>(check.getComponent<Image>());
    std::vector<bool> seen;
    toggle.onValueChanged.addListener([&](bool on) { seen.push_back(on); });
    frame();
    // The check image was created enabled; the toggle starts off and has hidden it by the end of
    // the first frame.
    EXPECT_FALSE(check.getComponent<Image>()->enabled());
    tap(0, {960, 540});
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(check.getComponent<Image>()->enabled());
    tap(0, {960, 540});
    EXPECT_FALSE(toggle.isOn);
    toggle.setIsOn(false);  // no change, no event
    // This changes the state and the graphic but calls no listener, so the log keeps just the two
    // taps. The graphic is checked without a frame in between, so the setter itself has to update
    // it.
    toggle.setIsOnWithoutNotify(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(check.getComponent<Image>()->enabled());
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    GameObject& g = rect(*root, "Quality", {0, 0}, {600, 200});
    auto& group = g.addComponent<ToggleGroup>();
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
        // The toggles are centred at x 760, 960 and 1160 and are 150 wide, which leaves gaps of 50
        // px; a tap at 1160 can land on Q2 alone.
        GameObject& t = image(g, "Q" + std::to_string(i), {-200.0f + 200.0f * i, 0}, {150, 150});
        toggles[i] = &t.addComponent<Toggle>();
        toggles[i]->group = Ref<ToggleGroup>(&group);
    }
    toggles[0]->setIsOn(true);
    frame();
    tap(0, {960 + 200, 540});  // Q2
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[2]->isOn);
    tap(0, {960 + 200, 540});  // Q2 again: the only one on stays on
    EXPECT_TRUE(toggles[2]->isOn);
    // The same tap that was refused a moment ago now turns the last toggle off, leaving the group
    // with none on.
    group.allowSwitchOff = true;
    tap(0, {960 + 200, 540});
    EXPECT_FALSE(group.anyTogglesOn());
}

TEST_F(ControlsTest, ScrollRectDragsWithinItsContentAndReportsNormalizedPosition) {
    // An 800-wide window onto a 2000-wide strip of level cards, scrolling sideways only.
    GameObject& view = image(*root, "Levels", {0, 0}, {800, 300});
    GameObject& strip = rect(view, "Content", {0, 0}, {2000, 300}, {0, 0.5f});
    // Anchor and pivot both sit at the left middle, so anchoredPosition.x is 0 when the strip's
    // left edge meets the window's. It runs down to 800 - 2000 = -1200 when the right edges meet.
    rt(strip).pivot = {0, 0.5f};
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.content = Ref<RectTransform>(&rt(strip));
    scroll.vertical = false;
    // Without inertia the strip stays exactly where the drag leaves it, so positions can be
    // compared directly.
    scroll.inertia = false;
    std::vector<Vec2> seen;
    scroll.onValueChanged.addListener([&](Vec2 p) { seen.push_back(p); });
    frame();
    EXPECT_TRUE(near2(scroll.normalizedPosition(), {0, 0}));

    events.pointerDown(0, {1200, 540});
    events.pointerMove(0, {1000, 600});  // 200 left, and a vertical wobble that must not move it
    frame();
    EXPECT_TRUE(near2(rt(strip).anchoredPosition, {-200, 0}));
    // The strip can travel 1200 px, the part that does not fit the window, so 200 px of drag is a
    // sixth of the way.
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 200.0f / 1200.0f, 1e-4f);
    events.pointerMove(0, {-2000, 600});  // far past the end: held at the last card
    events.pointerUp(0, {-2000, 600});
    frame();
    EXPECT_NEAR(rt(strip).anchoredPosition.x, -1200.0f, 1e-3f);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1.0f, 1e-4f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().x, 1.0f, 1e-4f);

    // Half of the 1200 px of travel is -600, and the content moves at once, without a frame.
    scroll.setHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(rt(strip).anchoredPosition.x, -600.0f, 1e-3f);
    scroll.setHorizontalNormalizedPosition(7.0f);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 1.0f, 1e-4f) << "clamped movement clamps the position too";
}

TEST_F(ControlsTest, ScrollRectInertiaCarriesAFlickAndStopsAtTheEdge) {
    GameObject& view = image(*root, "Levels", {0, 0}, {800, 300});
    GameObject& strip = rect(view, "Content", {0, 0}, {2000, 300}, {0, 0.5f});
    rt(strip).pivot = {0, 0.5f};
    auto& scroll = view.addComponent<ScrollRect>();
    scroll.content = Ref<RectTransform>(&rt(strip));
    scroll.vertical = false;
    // Inertia is left at its default here, unlike in the drag test above, and this test relies on
    // that default being on.
    frame();
    events.pointerDown(0, {1200, 540});
    frame();
    for (int i = 1; i <= 5; ++i) {
        // The finger moves 30 px left per frame, so the scroll rect sees a steady speed over
        // several frames, and ends at x 1050, where the release follows. One big jump would not be
        // a flick with a measured speed.
        events.pointerMove(0, {1200.0f - 30.0f * i, 540});
        frame();
    }
    events.pointerUp(0, {1050, 540});
    frame();
    const float released = rt(strip).anchoredPosition.x;
    EXPECT_LT(scroll.velocity().x, 0.0f);
    engine.run(30);
    EXPECT_LT(rt(strip).anchoredPosition.x, released) << "the flick carries on";
    // The long run gives the strip time to stop. It must then lie no further than the end of its
    // travel, -1200, and have a velocity of zero.
    engine.run(600);
    EXPECT_GE(rt(strip).anchoredPosition.x, -1200.0f - 1e-3f);
    EXPECT_TRUE(near2(scroll.velocity(), {0, 0}));
}

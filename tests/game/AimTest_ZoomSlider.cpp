#include <string>
#include <vector>

#include "AimTest_Support.hpp"

using namespace aimtest;

namespace {

struct ZoomSliderTest : AimFixture {
    std::vector<std::string> factors;
    std::vector<float> values;
    int tutorialRaises = 0;
    Subscription factorSub, valueSub, tutorialSub;

    void listen() {
        factorSub = SliderController::OnUpdateXFactor.subscribe([this](std::string f) { factors.push_back(f); });
        valueSub = SliderController::onSliderValueChange.subscribe([this](float v) { values.push_back(v); });
        tutorialSub = SliderController::OnTutorialSliderDelegate.subscribe([this] { ++tutorialRaises; });
    }
    RectTransform& handle() { return *slider->handleRT; }
};

}  // namespace

TEST_F(ZoomSliderTest, StartsAtTheBottomWithFactorOneAndTheTravelOfTheTrack) {
    build();
    EXPECT_FLOAT_EQ(slider->sliderValue, 0.0f);
    EXPECT_FLOAT_EQ(handle().anchoredPosition.y, 0.0f);
    EXPECT_EQ(slider->sliderXFactorValue, 6);
    EXPECT_FLOAT_EQ(slider->maxYRect, 640.0f);
    EXPECT_FLOAT_EQ(slider->handleSize, 120.0f);
    EXPECT_EQ(slider->lastVal, 1);
    EXPECT_EQ(slider->ticksMade(), 1);
}

TEST_F(ZoomSliderTest, RisingHandleShowsFactorsOneToSixAndSnapsToOneAtTheTop) {
    build();
    listen();
    // 20 units a frame, all the way up and beyond the top stop.
    slide(700.0f, 35);

    // The handle's top never passes the track's top: it stops at track height minus its own size.
    EXPECT_FLOAT_EQ(handle().anchoredPosition.y, 640.0f - 120.0f);
    EXPECT_FLOAT_EQ(slider->sliderValue, 1.0f);
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_GE(tutorialRaises, 1);

    std::vector<std::string> distinct;
    for (auto& f : factors)
        if (distinct.empty() || distinct.back() != f) distinct.push_back(f);
    EXPECT_EQ(distinct, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    for (float v : values) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    // One tick at start, then one per change of factor only.
    EXPECT_EQ(slider->ticksMade(), 6);
}

TEST_F(ZoomSliderTest, HandleFollowsTheFingersMovementFromWhereItIs) {
    build();
    listen();
    slide(30.0f);
    // From its position 0, not from its size: 30 units up is 30 / 640 of the travel.
    EXPECT_FLOAT_EQ(handle().anchoredPosition.y, 30.0f);
    EXPECT_NEAR(slider->sliderValue, 30.0f / 640.0f, 1e-5f);
    EXPECT_EQ(tutorialRaises, 0);

    // A second finger stroke continues from there; dragging far below stops at 0.
    slide(50.0f);
    EXPECT_FLOAT_EQ(handle().anchoredPosition.y, 80.0f);
    slide(-500.0f, 5);
    EXPECT_FLOAT_EQ(handle().anchoredPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(slider->sliderValue, 0.0f);
    EXPECT_EQ(factors.back(), "1");
}

TEST_F(ZoomSliderTest, SmallMovesInsideOneFactorAnnounceItAgainWithoutATick) {
    build();
    slide(20.0f);
    const int ticks = slider->ticksMade();
    listen();
    slide(5.0f, 5);
    ASSERT_FALSE(factors.empty());
    for (auto& f : factors) EXPECT_EQ(f, "1");
    EXPECT_EQ(slider->ticksMade(), ticks);
}

// Stored maximum zoom -> the factor at the bottom, part way and at the top.
struct MaxZoomCase {
    int stored;
    std::string bottom, middle, top;
};

class ZoomSliderMaxTest : public ZoomSliderTest, public ::testing::WithParamInterface<MaxZoomCase> {};

TEST_P(ZoomSliderMaxTest, FactorStaysWithinOneAndTheStoredMaximum) {
    maxZoom = GetParam().stored;
    build();
    listen();
    slide(1.0f);
    EXPECT_EQ(factors.back(), GetParam().bottom);
    slide(300.0f);
    EXPECT_EQ(factors.back(), GetParam().middle);
    slide(600.0f, 6);
    EXPECT_EQ(factors.back(), GetParam().top);
    EXPECT_FLOAT_EQ(slider->sliderValue, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(StoredMaximum, ZoomSliderMaxTest,
                         ::testing::Values(MaxZoomCase{6, "1", "3", "6"}, MaxZoomCase{4, "1", "2", "4"},
                                           MaxZoomCase{1, "1", "1", "1"},
                                           // Missing key, or damaged: no zoom steps at all.
                                           MaxZoomCase{0, "1", "1", "1"}, MaxZoomCase{-3, "1", "1", "1"}));

TEST_F(ZoomSliderTest, MouseWheelStepsOneFactorPerNotch) {
    build();
    listen();
    Input::addScroll({0, 1});
    frame();
    EXPECT_EQ(factors.back(), "1");
    EXPECT_GT(slider->sliderValue, 0.0f);
    Input::addScroll({0, 1});
    frame();
    EXPECT_EQ(factors.back(), "2");
    Input::addScroll({0, 10});
    frame();
    EXPECT_EQ(factors.back(), "6");
    EXPECT_FLOAT_EQ(slider->sliderValue, 1.0f);
    Input::addScroll({0, -1});
    frame();
    EXPECT_EQ(factors.back(), "5");
    Input::addScroll({0, -10});
    frame();
    EXPECT_FLOAT_EQ(slider->sliderValue, 0.0f);
}

TEST_F(ZoomSliderTest, GamepadTriggerSetsTheHandleByItsPull) {
    build();
    Input::setAxis("Joystick Zoom", 1.0f);
    frames(2);
    EXPECT_FLOAT_EQ(slider->sliderValue, 1.0f);
    Input::setAxis("Joystick Zoom", 0.0f);
    frames(2);
    EXPECT_FLOAT_EQ(slider->sliderValue, 0.0f);
}

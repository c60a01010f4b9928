/*
 * Checks the easing curves by value: a table gives the expected height of each listed curve at the
 * midpoint, while the end points and bad inputs share one set of checks. A separate scan covers
 * the bounce curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/tween/Ease.hpp"

using namespace platform;

namespace {
struct EaseCase {
    Ease ease;
    float atHalf;
};
}  // namespace

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndHasItsShape) {
    // Mirrored pairs add up to 1 at the midpoint, for instance InBack at -0.0876975 and OutBack at
    // 1.0876975, and the InOut curves pass through 0.5.
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},          {Ease::InSine, 0.2928932f},   {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},       {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},       {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},      {Ease::InQuart, 0.0625f},     {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},      {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},       {Ease::OutBounce, 0.765625f}, {Ease::InElastic, -0.015625f},
        {Ease::OutElastic, 1.015625f},
    };
    EXPECT_EQ(std::size(cases), enumNames(Ease{}).size()) << "a curve is missing from this table";
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
        // Out of range and broken inputs clamp instead of running off.
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, -3.0f), 0.0f);
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, 7.0f), 1.0f);
        EXPECT_FLOAT_EQ(evaluateEase(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST(Ease, BounceStaysInRangeAndRisesToOne) {
    float lowest = 1.0f;
    for (int i = 0; i <= 100; ++i) {
        const float v = evaluateEase(Ease::OutBounce, i / 100.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f + 1e-6f);
        // The first half is left out because it climbs from 0; after it the curve's lowest dip is
        // 0.75, near 0.55, hence the 0.7 bound.
        if (i > 50) lowest = std::min(lowest, v);
    }
    EXPECT_GT(lowest, 0.7f) << "the second half bounces near the top";
}

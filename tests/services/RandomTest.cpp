/*
 * Checks the random service by its properties: replay from a seed, the ends of its ranges, and the
 * size and balance of its vectors. The generator is shared static state, so each test seeds it
 * first, which also makes the statistical checks repeatable.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "platform/services/Random.hpp"

using namespace platform;

namespace {

// A mix of every kind of draw, as game code makes them.
std::vector<float> draws() {
    // Each round adds 11 floats, three scalars and eight vector components, so 20 rounds give 220
    // values to compare.
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(Random::value());
        out.push_back(static_cast<float>(Random::range(-50, 50)));
        out.push_back(Random::range(-2.0f, 8.0f));
        const Vec3 s = Random::insideUnitSphere();
        const Vec2 c = Random::insideUnitCircle();
        const Vec3 o = Random::onUnitSphere();
        out.insert(out.end(), {s.x, s.y, s.z, c.x, c.y, o.x, o.y, o.z});
    }
    return out;
}

TEST(RandomTest, ASeedReplaysTheSameSequence) {
    Random::seed(1234);
    const auto first = draws();
    // Drawing from another seed in between moves the generator on, so the replay below can only
    // come from seeding again.
    Random::seed(99);
    const auto other = draws();
    Random::seed(1234);
    EXPECT_EQ(draws(), first);
    EXPECT_NE(other, first);
}

TEST(RandomTest, IntegerRangesStayInsideAndReachEveryValue) {
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The upper end is excluded, so -3 up to 4 holds seven values, -3 to 3.
    EXPECT_EQ(seen.size(), 7u);

    struct Case {
        int min, max, expected;
    };
    // An empty or reversed range gives its first argument: 5 to 3 yields 5.
    for (const Case& c : {Case{0, 1, 0}, Case{5, 5, 5}, Case{5, 3, 5}, Case{INT_MAX, INT_MIN, INT_MAX}}) {
        for (int i = 0; i < 20; ++i) ASSERT_EQ(Random::range(c.min, c.max), c.expected) << c.min << ".." << c.max;
    }
    // The full int line must not overflow the width.
    bool negative = false, positive = false;
    // The width here is 4294967295, more than an int can hold. Seeing both signs shows that the
    // draws are not stuck in one half.
    for (int i = 0; i < 200; ++i) {
        const int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangesAreInclusiveAndSafe) {
    Random::seed(3);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::range(3.0f, 1.0f);  // ends in either order
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 3.0f);
        // These ends lie twice FLT_MAX apart, so a plain max - min would already be infinite.
        ASSERT_TRUE(std::isfinite(Random::range(-FLT_MAX, FLT_MAX)));
    }
    EXPECT_EQ(Random::range(2.0f, 2.0f), 2.0f);
    // With NaN as one end, the other end is returned.
    EXPECT_EQ(Random::range(1.0f, std::nanf("")), 1.0f);
}

TEST(RandomTest, UnitShapesHaveTheRightSizeAndNoFavouriteSide) {
    Random::seed(11);
    constexpr int n = 4000;
    Vec3 sumIn(0), sumOn(0);
    Vec2 sumCircle(0);
    for (int i = 0; i < n; ++i) {
        const Vec3 in = Random::insideUnitSphere();
        const Vec3 on = Random::onUnitSphere();
        const Vec2 c = Random::insideUnitCircle();
        ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        sumIn += in;
        sumOn += on;
        sumCircle += c;
    }
    // The mean of 4000 even draws typically lies 0.01 to 0.02 from the centre, so 0.05 leaves room
    // for chance but still catches a lean to one side.
    EXPECT_LT(glm::length(sumIn / float(n)), 0.05f);
    EXPECT_LT(glm::length(sumOn / float(n)), 0.05f);
    EXPECT_LT(glm::length(sumCircle / float(n)), 0.05f);
}

}  // namespace

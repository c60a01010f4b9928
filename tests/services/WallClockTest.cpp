/*
 * Checks the wall clock: its tick arithmetic, the stored text form, the parsing of a "now"
 * setting, and the sources that time can come from. A moment is a tick count plus a local flag,
 * and both are packed into one 64-bit number for storage. A parsed setting is either a moment or a
 * relative shift. The clock source is static, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/services/WallClock.hpp"
#include "platform/time/Time.hpp"

using platform::NowSetting;
using platform::WallClock;
using platform::WallTime;

namespace {

struct WallClockTest : ::testing::Test {
    // Without the reset, a fixed or shifted clock would carry over into the next test.
    void TearDown() override { WallClock::reset(); }
};

int64_t civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // The result is dereferenced unchecked, so pass only dates that exist; tests of impossible
    // dates call fromCivil() directly.
    return *WallClock::fromCivil(y, mo, d, h, mi, s);
}

TEST_F(WallClockTest, TicksCountFromYearOneAndTheTopBitMarksLocalTime) {
    EXPECT_EQ(civil(1, 1, 1), 0);
    EXPECT_EQ(civil(1970, 1, 1), WallClock::kUnixEpochTicks);
    // The last valid tick is one short of the second that follows 23:59:59.
    EXPECT_EQ(civil(9999, 12, 31, 23, 59, 59) + WallClock::kTicksPerSecond - 1, WallClock::kMaxTicks);
    EXPECT_EQ(civil(2027, 3, 1, 9) - civil(2027, 2, 28, 9), WallClock::kTicksPerDay);  // not a leap year
    EXPECT_EQ(civil(2028, 3, 1) - civil(2028, 2, 28), 2 * WallClock::kTicksPerDay);

    const WallTime local{civil(2027, 3, 1, 9), true};
    const int64_t stored = *WallClock::encode(local);
    EXPECT_LT(stored, 0) << "the local bit is the sign bit";
    // Compared as unsigned numbers because the local bit makes the stored value negative; the
    // lower bits still hold the plain tick count.
    EXPECT_EQ(static_cast<uint64_t>(stored), static_cast<uint64_t>(local.ticks) | WallClock::kLocalBit);
    EXPECT_EQ(*WallClock::encode(WallTime{local.ticks, false}), local.ticks);
}

TEST_F(WallClockTest, StoredTextRoundTripsAndBadTextReadsAsAbsent) {
    // Covers both ends of the range in both kinds. Tick 0 in local time encodes to the sign bit
    // alone, which is the lowest int64 value.
    const WallTime moments[] = {{0, false},
                                {0, true},
                                {civil(2027, 3, 1, 9), true},
                                {civil(2027, 3, 1, 9), false},
                                {WallClock::kMaxTicks, true},
                                {WallClock::kMaxTicks, false}};
    for (const WallTime& t : moments) {
        const std::string text = WallClock::toStoredText(t);
        const auto back = WallClock::fromStoredText(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t) << text;
    }
    // These are not whole integers, do not fit 64 bits, or carry a tick part beyond kMaxTicks. In
    // the last entry, taking away the sign bit leaves kMaxTicks + 1.
    const std::string bad[] = {
        "",
        "   ",
        "abc",
        "12ab",
        "1.5e9",
        "--5",
        "99999999999999999999999",
        std::to_string(WallClock::kMaxTicks + 1),                    // past 9999-12-31
        std::to_string(static_cast<int64_t>(0x4000000000000000ll)),  // bit 62: no moment
        std::to_string(std::numeric_limits<int64_t>::max()),
        std::to_string(std::numeric_limits<int64_t>::min() + WallClock::kMaxTicks + 1),  // local, out of range
    };
    for (const std::string& s : bad) EXPECT_FALSE(WallClock::fromStoredText(s).has_value()) << s;
    // Writing keeps the same range as reading, so a moment that could not be read back is not
    // encoded in the first place.
    EXPECT_FALSE(WallClock::encode(WallTime{-1, false}).has_value());
    EXPECT_FALSE(WallClock::encode(WallTime{WallClock::kMaxTicks + 1, true}).has_value());
    EXPECT_EQ(WallClock::toStoredText(WallTime{-1, false}), "");
    EXPECT_FALSE(WallClock::fromCivil(2027, 2, 29, 0, 0, 0).has_value());
    EXPECT_FALSE(WallClock::fromCivil(0, 1, 1, 0, 0, 0).has_value());
    EXPECT_FALSE(WallClock::fromCivil(10000, 1, 1, 0, 0, 0).has_value());
}

TEST_F(WallClockTest, NowTextReadsMomentsZonesAndOffsets) {
    std::string error;
    auto a = WallClock::parseNow("2027-03-01T09:00:00Z", error);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->relative);
    EXPECT_EQ(a->ticks, civil(2027, 3, 1, 9));
    EXPECT_EQ(WallClock::toIso(WallTime{a->ticks, false}), "2027-03-01T09:00:00Z");
    // The zone offset is subtracted to reach UTC: 10:30 minus 1:30 is 09:00.
    auto zoned = WallClock::parseNow("2027-03-01T10:30:00+01:30", error);
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->ticks, civil(2027, 3, 1, 9));
    struct Offset {
        const char* text;
        int64_t seconds;
    };
    for (const Offset& o :
         {Offset{"+26h", 26 * 3600}, Offset{"-1d", -86'400}, Offset{"+30m", 1800}, Offset{"+0s", 0}}) {
        auto r = WallClock::parseNow(o.text, error);
        ASSERT_TRUE(r) << o.text;
        EXPECT_TRUE(r->relative);
        // In a relative setting, ticks is a distance and not a moment: +26h is 93600 seconds'
        // worth, and -1d is negative.
        EXPECT_EQ(r->ticks, o.seconds * WallClock::kTicksPerSecond) << o.text;
    }
    // An offset needs a sign, digits and a known unit, and must fit the tick range. A moment needs
    // a real date, a T before the time and a possible zone.
    for (const char* bad : {"+", "+5", "5h", "+5w", "+-5h", "+99999999999999999d", "2027-13-01T00:00:00Z",
                            "2027-03-01 09:00:00Z", "0000-01-01T00:00:00Z", "2027-03-01T09:00:00+25:00"})
        EXPECT_FALSE(WallClock::parseNow(bad, error)) << bad;
}

TEST_F(WallClockTest, FixedAndOffsetClocksMoveOnlyWhenTold) {
    WallClock::setFixed(WallTime{civil(2027, 3, 1, 9), false});
    EXPECT_EQ(WallClock::utcNow().ticks, civil(2027, 3, 1, 9));
    EXPECT_TRUE(WallClock::localNow().local);
    WallClock::advanceSeconds(90);
    // 90 seconds after 09:00:00 is 09:01:30; the fixed clock adds exactly what it was told.
    EXPECT_EQ(WallClock::utcNow().ticks, civil(2027, 3, 1, 9, 1, 30));

    WallClock::reset();
    // The unshifted time is read first as the reference. Real time passes before the second
    // reading, which is what the 5 second tolerance allows for.
    const WallTime real = WallClock::utcNow();
    WallClock::useSystem(26 * 3600 * WallClock::kTicksPerSecond);
    const double ahead = WallClock::utcNow().secondsSince(real);
    EXPECT_NEAR(ahead, 26 * 3600.0, 5.0);
}

TEST_F(WallClockTest, HeadlessClockFollowsTheVirtualClockFromItsStart) {
    platform::Clock clock;
    // The virtual clock is a local variable, so the earlier current clock is kept here and put
    // back before the local goes away.
    platform::Clock* previous = platform::Clock::current();
    platform::Clock::setCurrent(&clock);
    std::string error;
    WallClock::apply(*WallClock::parseNow("2027-03-01T09:00:00Z", error), true);
    EXPECT_EQ(WallClock::utcNow().ticks, civil(2027, 3, 1, 9));
    for (int i = 0; i < 150 * 60; ++i) clock.beginFrame(1.0 / 60.0);  // 150 s of frames
    // 9000 steps of 1/60 s make 150 s; the tolerance takes up the rounding of the summed steps.
    EXPECT_NEAR(WallClock::utcNow().secondsSince(WallTime{civil(2027, 3, 1, 9), false}), 150.0, 0.01);
    platform::Clock::setCurrent(previous);
}

}  // namespace

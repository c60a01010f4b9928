#pragma once
// The wall clock: the date and time of the world outside the game, for what runs on real days
// (energy that refills while the game is closed, the daily bonus). Frame time is Time's business;
// nothing here moves with the time scale.
//
//   platform::WallTime now = platform::WallClock::localNow();
//   std::string stamp = platform::WallClock::toStoredText(now);     // "-8584861023958143616"
//   std::optional<platform::WallTime> back = platform::WallClock::fromStoredText(stamp);
//
// A moment is a count of 100-nanosecond ticks since 0001-01-01 00:00:00 UTC. Stored, it is the
// signed decimal text of a 64-bit value: those ticks, with the top bit set when the moment was
// taken as a local time. Text that is empty, not a number, or outside year 1..9999 reads as
// absent, never as a date.
//
// Where "now" comes from:
//   - the system clock, optionally shifted by an offset (--now +26h);
//   - a start value that follows the engine's clock (headless runs: the virtual clock), so that a
//     simulated minute is a minute of wall time;
//   - a fixed value that tests move by hand.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct WallTime {
    int64_t ticks = 0;   // UTC, 100 ns since 0001-01-01 00:00:00
    bool local = false;  // taken as a local time (only the stored form and the display care)

    // Seconds from `earlier` to this moment (negative when `earlier` is later).
    double secondsSince(const WallTime& earlier) const;
    friend bool operator==(const WallTime&, const WallTime&) = default;
};

// What --now asked for: a fixed moment, or an offset from the real time.
struct NowSetting {
    bool relative = false;
    int64_t ticks = 0;  // the moment (absolute) or the offset (relative), in ticks
};

struct WallClock {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // 9999-12-31 23:59:59.9999999, the last moment the encoding holds.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00 UTC.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr uint64_t kLocalBit = 0x8000'0000'0000'0000ull;

    static WallTime utcNow();
    static WallTime localNow();
    // The local zone's offset from UTC at `moment`, in seconds (east positive).
    static int64_t localOffsetSeconds(const WallTime& moment);

    // The 64-bit stored value; absent when the ticks are outside 0..kMaxTicks.
    static std::optional<int64_t> encode(const WallTime& t);
    // Absent for any value that is not a moment of year 1..9999 (including bit 62 set).
    static std::optional<WallTime> decode(int64_t value);
    // Encoded as signed decimal text; "" for a moment out of range.
    static std::string toStoredText(const WallTime& t);
    // Absent for empty, malformed or out-of-range text.
    static std::optional<WallTime> fromStoredText(std::string_view text);

    // Calendar conversions (proleptic Gregorian, UTC). fromCivil is absent outside 0001..9999
    // or for a date that does not exist.
    static std::optional<int64_t> fromCivil(int year, int month, int day, int hour, int minute, int second);
    static std::optional<WallTime> fromUnixSeconds(int64_t seconds);
    static int64_t toUnixSeconds(const WallTime& t);
    // "2027-03-01T09:00:00Z" (UTC, whole seconds).
    static std::string toIso(const WallTime& t);

    // Reads a --now value: "2027-03-01T09:00:00Z" (or with "+01:00" / "-05:00" for the zone), or
    // an offset from the real time: a sign, a whole number and one of s, m, h, d ("+26h", "-1d").
    // Absent, with `error` set, for anything else.
    static std::optional<NowSetting> parseNow(std::string_view text, std::string& error);

    // --- Sources of now ---------------------------------------------------------------------
    // The system clock, shifted by `offsetTicks`.
    static void useSystem(int64_t offsetTicks = 0);
    // `start` now, moving on with the engine's real-time clock (virtual headless).
    static void followEngineClock(const WallTime& start);
    // A clock that stands still until moved (tests).
    static void setFixed(const WallTime& t);
    // Moves a fixed clock, or shifts any other by the same amount.
    static void advanceSeconds(double seconds);
    // What the command line asked for; `followEngine` for headless runs.
    static void apply(const NowSetting& setting, bool followEngine);
    // Back to the plain system clock (tests tidy up with this).
    static void reset();
};

}  // namespace platform

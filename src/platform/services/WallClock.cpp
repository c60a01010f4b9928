/*
 * Supplies the game's wall clock as counts of 100 ns ticks and converts them to and from other
 * forms. utcNow and localNow both read nowTicks, which works from one shared ClockState: the
 * system clock plus an offset, a start moment that moves with the engine's real time, or a fixed
 * moment. The setters choose the source and advanceSeconds shifts whichever is active. parseNow
 * turns text into a NowSetting, and apply puts that into force. The other functions convert ticks
 * to and from saved integers, Unix seconds, calendar dates and ISO text.
 */
#include "platform/services/WallClock.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/time/Time.hpp"

namespace platform {

namespace {

enum class Source { System, FollowEngine, Fixed };

// The source decides which fields count; the others may hold leftovers from an earlier mode, so a
// setter must fill in each field its own source reads.
struct ClockState {
    Source source = Source::System;
    int64_t offsetTicks = 0;     // System
    int64_t startTicks = 0;      // FollowEngine and Fixed
    double startRealtime = 0.0;  // FollowEngine: the engine's real-time clock at the start
};

ClockState& state() {
    static ClockState s;
    return s;
}

// Callers add in long double and limit the sum here, so a large offset ends at 0 or kMaxTicks
// instead of overflowing int64_t.
int64_t clampTicks(long double t) {
    if (t < 0) return 0;
    if (t > static_cast<long double>(WallClock::kMaxTicks)) return WallClock::kMaxTicks;
    return static_cast<int64_t>(t);
}

int64_t systemTicks() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // The unit is a ten-millionth of a second, one tick; anything finer is cut off.
    const int64_t hundredNs =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(since).count();
    return WallClock::kUnixEpochTicks + hundredNs;
}

int64_t nowTicks() {
    const ClockState& s = state();
    switch (s.source) {
        case Source::System:
            return clampTicks(static_cast<long double>(systemTicks()) + s.offsetTicks);
        case Source::Fixed:
            return s.startTicks;
        case Source::FollowEngine: {
            double elapsed = Time::realtimeSinceStartup() - s.startRealtime;
            // Written as a negation so that a NaN also becomes 0.
            if (!(elapsed > 0.0)) elapsed = 0.0;  // another engine's clock, or none yet
            return clampTicks(static_cast<long double>(s.startTicks) +
                              static_cast<long double>(elapsed) * WallClock::kTicksPerSecond);
        }
    }
    return systemTicks();
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before. That puts
    // the leap day at the very end of a year, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0, and 29 February gives (153 * 11 + 2) /
    // 5 + 28 = 365. The -3 wraps in unsigned arithmetic, but the sum comes out right.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years always have 146097 days, and 719468 is the day number of 1970-01-01 counted from 1
    // March of year 0, so that date returns 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 becomes 719468, which is era 4 and day 135080 within it,
// then year 369 of the era and day 306 of that year; mp is 10, so the result is 1 January, and the
// last line raises 1969 to 1970.
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Division truncates towards zero, so negative values are first lowered by 146096 to round
    // down and keep doe in 0 to 146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Digits only, because from_chars alone would accept a minus sign and let "+-5h" through. A number
// too large for int64_t also fails.
bool readNumber(std::string_view s, int64_t& out) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Negative when `earlier` is in fact the later moment. The local flags play no part, as utcNow and
// localNow give the same ticks.
double WallTime::secondsSince(const WallTime& earlier) const {
    return static_cast<double>(ticks - earlier.ticks) / WallClock::kTicksPerSecond;
}

WallTime WallClock::utcNow() { return WallTime{nowTicks(), false}; }
WallTime WallClock::localNow() { return WallTime{nowTicks(), true}; }

// The offset depends on the moment because daylight saving changes it. Seconds east of UTC are
// positive, and a failed conversion counts as 0.
int64_t WallClock::localOffsetSeconds(const WallTime& moment) {
    const std::time_t t = static_cast<std::time_t>(toUnixSeconds(moment));
    std::tm local{};
    if (!::localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(local.tm_gmtoff);
}

// The local flag shares the integer with the ticks, so kLocalBit must stay clear of every value up
// to kMaxTicks; decode masks it off before its range check.
std::optional<int64_t> WallClock::encode(const WallTime& t) {
    if (t.ticks < 0 || t.ticks > kMaxTicks) return std::nullopt;
    uint64_t v = static_cast<uint64_t>(t.ticks);
    if (t.local) v |= kLocalBit;
    return static_cast<int64_t>(v);
}

std::optional<WallTime> WallClock::decode(int64_t value) {
    const uint64_t v = static_cast<uint64_t>(value);
    const int64_t ticks = static_cast<int64_t>(v & ~kLocalBit);
    if (ticks > kMaxTicks) return std::nullopt;
    return WallTime{ticks, (v & kLocalBit) != 0};
}

// Ticks out of range give an empty string, which fromStoredText reads back as no value.
std::string WallClock::toStoredText(const WallTime& t) {
    const auto v = encode(t);
    return v ? std::to_string(*v) : std::string();
}

std::optional<WallTime> WallClock::fromStoredText(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\r' || text[b] == '\n')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' || text[e - 1] == '\n')) --e;
    if (b == e) return std::nullopt;
    int64_t value = 0;
    auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, value);
    // The number must fill all the text between the trimmed ends, so "12x" is refused instead of
    // being read as 12.
    if (ec != std::errc() || p != text.data() + e) return std::nullopt;
    return decode(value);
}

std::optional<int64_t> WallClock::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    // The extra day applies to February alone: 29 in 2000, but 28 in 1900, which divides by 100
    // and not by 400.
    const int last = kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
    if (day > last || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    const int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return kUnixEpochTicks + (days * 86'400 + hour * 3600 + minute * 60 + second) * kTicksPerSecond;
}

std::optional<WallTime> WallClock::fromUnixSeconds(int64_t seconds) {
    // Both limits are checked in seconds, before the multiplication, so the product cannot
    // overflow and the ticks stay within 0 to kMaxTicks.
    constexpr int64_t lo = -kUnixEpochTicks / kTicksPerSecond;
    constexpr int64_t hi = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
    if (seconds < lo || seconds > hi) return std::nullopt;
    return WallTime{kUnixEpochTicks + seconds * kTicksPerSecond, false};
}

int64_t WallClock::toUnixSeconds(const WallTime& t) {
    const int64_t d = t.ticks - kUnixEpochTicks;
    // Floor, so that moments before 1970 land on the right second.
    return d >= 0 ? d / kTicksPerSecond : -((-d + kTicksPerSecond - 1) / kTicksPerSecond);
}

std::string WallClock::toIso(const WallTime& t) {
    const int64_t secs = toUnixSeconds(t);
    // Rounded down so that `rest` stays within 0 to 86399. For secs = -1, days is -1 and rest is
    // 86399, which prints as 23:59:59 on 1969-12-31.
    int64_t days = secs >= 0 ? secs / 86'400 : -((-secs + 86'399) / 86'400);
    int64_t rest = secs - days * 86'400;
    int64_t y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(y), m, d,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return buf;
}

std::optional<NowSetting> WallClock::parseNow(std::string_view text, std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<NowSetting> {
        error = why;
        return std::nullopt;
    };
    if (text.empty()) return fail("an empty time");
    if (text[0] == '+' || text[0] == '-') {
        // An offset: sign, number, unit.
        if (text.size() < 3) return fail("an offset reads like +26h, -1d or +30m");
        const char unit = text.back();
        int64_t perUnit = 0;
        switch (unit) {
            case 's':
                perUnit = 1;
                break;
            case 'm':
                perUnit = 60;
                break;
            case 'h':
                perUnit = 3600;
                break;
            case 'd':
                perUnit = 86'400;
                break;
            default:
                return fail("an offset ends in s, m, h or d");
        }
        int64_t n = 0;
        // Drops the sign and the unit, so "+26h" leaves "26"; the sign is applied at the end.
        if (!readNumber(text.substr(1, text.size() - 2), n)) return fail("an offset reads like +26h, -1d or +30m");
        // Anything beyond the calendar's span is a mistake, not a wish.
        if (n > kMaxTicks / kTicksPerSecond / perUnit) return fail("the offset is too large");
        // The limit above was divided by the unit first, which keeps this product in range: +26h
        // is 26 * 3600 = 93600 seconds in ticks.
        const int64_t ticks = n * perUnit * kTicksPerSecond;
        return NowSetting{true, text[0] == '-' ? -ticks : ticks};
    }
    // YYYY-MM-DDTHH:MM:SS then Z or +HH:MM / -HH:MM.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
        text[13] != ':' || text[16] != ':')
        return fail("a date reads like 2027-03-01T09:00:00Z");
    int64_t Y = 0, Mo = 0, D = 0, h = 0, mi = 0, s = 0;
    if (!readNumber(text.substr(0, 4), Y) || !readNumber(text.substr(5, 2), Mo) || !readNumber(text.substr(8, 2), D) ||
        !readNumber(text.substr(11, 2), h) || !readNumber(text.substr(14, 2), mi) || !readNumber(text.substr(17, 2), s))
        return fail("a date reads like 2027-03-01T09:00:00Z");
    // Takes everything after the seconds, so a fraction or trailing text ends up here and is
    // refused as a bad zone.
    const std::string_view zone = text.substr(19);
    int64_t zoneSeconds = 0;
    if (zone == "Z" || zone == "z") {
        zoneSeconds = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        int64_t zh = 0, zm = 0;
        if (!readNumber(zone.substr(1, 2), zh) || !readNumber(zone.substr(4, 2), zm) || zh > 14 || zm > 59)
            return fail("the zone reads Z, +01:00 or -05:00");
        zoneSeconds = (zh * 3600 + zm * 60) * (zone[0] == '-' ? -1 : 1);
    } else {
        return fail("the date needs its zone: Z, +01:00 or -05:00");
    }
    const auto ticks = fromCivil(static_cast<int>(Y), static_cast<int>(Mo), static_cast<int>(D), static_cast<int>(h),
                                 static_cast<int>(mi), static_cast<int>(s));
    if (!ticks) return fail("no such date or time");
    // Local time minus its offset is UTC: 09:00 at +01:00 becomes 08:00. The shift can carry a
    // valid date over either end, hence the check that follows.
    const int64_t utc = *ticks - zoneSeconds * kTicksPerSecond;
    if (utc < 0 || utc > kMaxTicks) return fail("the date is outside years 1 to 9999");
    return NowSetting{false, utc};
}

void WallClock::useSystem(int64_t offsetTicks) {
    ClockState& s = state();
    s.source = Source::System;
    s.offsetTicks = offsetTicks;
}

void WallClock::followEngineClock(const WallTime& start) {
    ClockState& s = state();
    s.source = Source::FollowEngine;
    s.startTicks = start.ticks;
    // The engine's time now is the zero point, so the clock reads `start` at this call and moves
    // on from there.
    s.startRealtime = Time::realtimeSinceStartup();
}

void WallClock::setFixed(const WallTime& t) {
    ClockState& s = state();
    s.source = Source::Fixed;
    s.startTicks = t.ticks;
}

void WallClock::advanceSeconds(double seconds) {
    if (!std::isfinite(seconds)) return;
    ClockState& s = state();
    // Negative seconds move the clock back. With the engine as source, moving the start moves the
    // present by the same amount, as the elapsed time stays as it was.
    const long double delta = static_cast<long double>(seconds) * kTicksPerSecond;
    if (s.source == Source::System)
        s.offsetTicks = static_cast<int64_t>(static_cast<long double>(s.offsetTicks) + delta);
    else
        s.startTicks = clampTicks(static_cast<long double>(s.startTicks) + delta);
}

void WallClock::apply(const NowSetting& setting, bool followEngine) {
    if (!followEngine) {
        // An absolute time becomes its distance from the system clock, so the clock reads that
        // time now and keeps running.
        useSystem(setting.relative ? setting.ticks : setting.ticks - systemTicks());
        return;
    }
    // A relative setting is measured against the system clock once, here; after that only engine
    // time moves the clock.
    const int64_t start =
        setting.relative ? clampTicks(static_cast<long double>(systemTicks()) + setting.ticks) : setting.ticks;
    followEngineClock(WallTime{start, false});
}

// Back to the plain system clock with no offset, dropping any advance made so far.
void WallClock::reset() { state() = ClockState{}; }

}  // namespace platform

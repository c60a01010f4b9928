/*
 * Computes energy states from the values passed in, without a clock or storage of its own. Time
 * away is credited in one go, while the running countdown moves a second at a time; both add bars
 * through the same capped function. Each function returns a new state, which the caller has to
 * keep.
 */
#include "economy/EnergyRules.hpp"

#include <algorithm>
#include <cstdio>

#include "util/Saturating.hpp"

namespace Sniper {

// Zero or negative minutes give 60 seconds, and a huge value saturates instead of overflowing.
int EnergyRules::periodSeconds(int minutes) { return util::saturatingMul(std::max(1, minutes), 60); }

int64_t EnergyRules::secondsAway(const std::optional<platform::WallTime>& stamp, const platform::WallTime& now) {
    if (!stamp) return 0;
    const int64_t ticks = now.ticks - stamp->ticks;  // both within 0..kMaxTicks: no overflow
    return ticks > 0 ? ticks / platform::WallClock::kTicksPerSecond : 0;
}

EnergyState EnergyRules::credit(int bars, int maxBars, int savedElapsed, int64_t away, int refillMinutes) {
    const int period = periodSeconds(refillMinutes);
    EnergyState s{std::max(0, bars), std::max(1, maxBars), period};
    if (away < 0) away = 0;
    // Widened before multiplying so large settings cannot overflow. For 8 bars at 2 minutes this
    // is 16, so 17 whole minutes away fill the meter without further counting.
    const int64_t fillAllMinutes = static_cast<int64_t>(s.maxBars) * std::max(1, refillMinutes);
    if (away >= 3600 || away / 60 > fillAllMinutes) {
        // Keeps a surplus above the maximum.
        s.bars = std::max(s.bars, s.maxBars);
        s.secondsLeft = period;
        return s;
    }
    const int64_t elapsed = std::clamp<int64_t>(savedElapsed, 0, period);
    const int64_t left = period - away - elapsed;
    if (left > 0) {
        s.secondsLeft = static_cast<int>(left);
    } else {
        // With a 120 s period, 30 s saved and 300 s away, `left` is -210: that makes 2 bars and
        // leaves -210 + 240 = 30 s. At exactly 0 it is one bar and a full 120 s.
        const int64_t periodsRunOut = -left / period + 1;
        // Capped before the cast, so a long absence cannot overflow the int.
        s = addBars(s, static_cast<int>(std::min<int64_t>(periodsRunOut, s.maxBars)), refillMinutes);
        if (!s.full()) s.secondsLeft = static_cast<int>(left + periodsRunOut * period);
        if (s.secondsLeft <= 0) s.secondsLeft = period;
    }
    if (s.full()) s.secondsLeft = period;
    return s;
}

EnergyState EnergyRules::tick(EnergyState s, int refillMinutes) {
    const int period = periodSeconds(refillMinutes);
    if (s.full()) {
        s.secondsLeft = period;
        return s;
    }
    s.secondsLeft -= 1;
    if (s.secondsLeft <= 0) {
        s = addBars(s, 1, refillMinutes);
        // Restarting here means the countdown goes from 1 straight to a full period and does not
        // rest at 0.
        s.secondsLeft = period;
    }
    return s;
}

EnergyState EnergyRules::addBars(EnergyState s, int n, int refillMinutes) {
    if (n <= 0) return s;
    // Above the maximum already (a smaller maximum in new content): keep what the player has.
    if (s.bars < s.maxBars) s.bars = std::min(util::saturatingAdd(s.bars, n), s.maxBars);
    if (s.full()) s.secondsLeft = periodSeconds(refillMinutes);
    return s;
}

std::optional<EnergyState> EnergyRules::spend(EnergyState s, int cost, int refillMinutes) {
    // A negative cost would otherwise add bars.
    cost = std::max(0, cost);
    if (s.bars < cost) return std::nullopt;
    const bool wasFull = s.full();
    s.bars -= cost;
    // Going from 8/8 to 7 starts a fresh period; going from 7 to 6 leaves the running countdown
    // alone.
    if (wasFull && !s.full()) s.secondsLeft = periodSeconds(refillMinutes);
    return s;
}

int EnergyRules::elapsedToSave(const EnergyState& s, int refillMinutes) {
    const int period = periodSeconds(refillMinutes);
    // The clamp matters when the period got shorter: 120 s left against a 60 s period would give
    // -60 and is stored as 0.
    return std::clamp(period - s.secondsLeft, 0, period);
}

std::string EnergyRules::countdownText(const EnergyState& s) {
    if (s.full()) return "00:00";
    const int left = std::max(0, s.secondsLeft);
    char buf[32];
    // Minutes do not roll over into hours: 3600 s shows as "60:00".
    std::snprintf(buf, sizeof buf, "%02d:%02d", left / 60, left % 60);
    return buf;
}

}  // namespace Sniper

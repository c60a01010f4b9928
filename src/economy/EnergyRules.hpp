#pragma once
// How energy refills over wall-clock time, as plain arithmetic (TimeManagement drives it).
//
// One value tells where the refill stands: `secondsLeft`, the seconds until the next bar, in
// 1..period while energy is below the maximum and a full period when it is full. The countdown
// shows it, the save stores "period − secondsLeft" as the seconds already elapsed, and the next
// start credits the time away against it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/WallClock.hpp"

namespace Sniper {

struct EnergyState {
    int bars = 8;
    int maxBars = 8;
    int secondsLeft = 120;  // until the next bar

    bool full() const { return bars >= maxBars; }
    friend bool operator==(const EnergyState&, const EnergyState&) = default;
};

struct EnergyRules {
    // A refill period of `minutes` (at least one minute), in seconds.
    static int periodSeconds(int minutes);
    // Whole seconds from a stored stamp to now. No stamp (never saved, or unreadable) and a clock
    // set back both count as no time away.
    static int64_t secondsAway(const std::optional<platform::WallTime>& stamp, const platform::WallTime& now);
    // The state after `away` seconds, from the bars and elapsed seconds stored at the last save.
    // An hour or more away, or longer than refilling every bar takes, fills the energy. Otherwise
    // each whole period that has run out adds a bar (a period that ran out exactly counts).
    static EnergyState credit(int bars, int maxBars, int savedElapsed, int64_t away, int refillMinutes);
    // One second of the on-screen countdown; a bar arrives when it runs out.
    static EnergyState tick(EnergyState s, int refillMinutes);
    // Adds bars up to the maximum (never past it, never wrapping).
    static EnergyState addBars(EnergyState s, int n, int refillMinutes);
    // Takes `cost` bars; nullopt when there are not enough. Leaving a full meter starts a period.
    static std::optional<EnergyState> spend(EnergyState s, int cost, int refillMinutes);
    // Seconds of the current period already elapsed, as the save stores them.
    static int elapsedToSave(const EnergyState& s, int refillMinutes);
    // "01:30"; "00:00" while the energy is full.
    static std::string countdownText(const EnergyState& s);
};

}  // namespace Sniper

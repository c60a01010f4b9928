// Stored time stamps (energy refill, daily bonus) and the --now text, as the game reads them.
#include <cstdlib>

#include "FuzzSupport.hpp"
#include "platform/services/WallClock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    if (const auto t = platform::WallClock::fromStoredText(text)) {
        // A stamp that reads back must write the same moment again.
        const auto again = platform::WallClock::fromStoredText(platform::WallClock::toStoredText(*t));
        if (!again || again->ticks != t->ticks) std::abort();
        (void)platform::WallClock::toIso(*t);
    }
    std::string error;
    (void)platform::WallClock::parseNow(text, error);
    return 0;
}

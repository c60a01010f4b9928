#pragma once
// Design events: what the player did, for the balance of the game. Each event is kept in memory
// and appended as one JSON line to events.jsonl in the user data directory (when one is set):
//   {"event":"level:3:complete","value":42.5,"time":812.25,"at":1718031234}
// "time" is seconds since the game started, "at" the wall clock in Unix seconds.
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AnalyticsEvent {
    std::string name;
    std::optional<float> value;
    double time = 0.0;  // seconds since start, real time
};

struct Analytics {
    static constexpr const char* kFileName = "events.jsonl";
    // The in-memory log keeps this many of the latest events.
    static constexpr size_t kMemoryLimit = 10000;

    static void designEvent(const std::string& name);
    static void designEvent(const std::string& name, float value);

    static const std::vector<AnalyticsEvent>& events();
    static void clear();
};

}  // namespace platform

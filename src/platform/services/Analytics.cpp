#include "platform/services/Analytics.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/services/WallClock.hpp"
#include "platform/settings/UserData.hpp"
#include "platform/time/Time.hpp"

namespace platform {

namespace {

struct State {
    std::vector<AnalyticsEvent> events;
    bool fileFailing = false;  // warn once per run of failures, not once per event
};

State& state() {
    static State s;
    return s;
}

template <class N>
void appendNumber(std::string& out, N v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

std::string line(const AnalyticsEvent& e) {
    std::string out = "{\"event\":";
    out += json::quote(e.name);
    if (e.value) {
        out += ",\"value\":";
        // JSON has no NaN or infinity.
        if (std::isfinite(*e.value))
            appendNumber(out, *e.value);
        else
            out += "null";
    }
    out += ",\"time\":";
    appendNumber(out, e.time);
    out += ",\"at\":";
    // The game's wall clock, so that a run with --now (or a headless run) stamps its own time.
    appendNumber(out, static_cast<long long>(WallClock::toUnixSeconds(WallClock::utcNow())));
    out += "}\n";
    return out;
}

void append(const AnalyticsEvent& e) {
    const std::string path = UserData::path(Analytics::kFileName);
    if (path.empty()) return;
    auto& s = state();
    const std::string text = line(e);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool ok = fd >= 0;
    int error = errno;
    if (ok) {
        // One write of a whole line in append mode: lines never interleave or tear mid-way.
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        error = errno;
        ::close(fd);
    }
    if (!ok && !s.fileFailing) Log::warning("Analytics: cannot append to " + path + ": " + std::strerror(error));
    s.fileFailing = !ok;
}

void record(const std::string& name, std::optional<float> value) {
    AnalyticsEvent e{name, value, Time::realtimeSinceStartup()};
    Log::debug("Analytics: " + name + (value ? " = " + std::to_string(*value) : std::string()));
    append(e);
    auto& events = state().events;
    if (events.size() >= Analytics::kMemoryLimit)
        events.erase(events.begin(), events.begin() + Analytics::kMemoryLimit / 10);
    events.push_back(std::move(e));
}

}  // namespace

void Analytics::designEvent(const std::string& name) { record(name, std::nullopt); }
void Analytics::designEvent(const std::string& name, float value) { record(name, value); }
const std::vector<AnalyticsEvent>& Analytics::events() { return state().events; }
void Analytics::clear() { state().events.clear(); }

}  // namespace platform

/*
 * Hands each log line to an optional sink, then to stderr. The minimum level and the console
 * switch gate only stderr, so a sink receives every level. LogCapture installs itself as the sink
 * and puts the previous one back when destroyed, so nested captures must end in reverse order.
 */
#include "platform/core/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {
// The match is exact: "info" gives Info, while "Info" or an unset variable gives Debug.
LogLevel initialLevel() {
    const char* env = std::getenv("LONGSHOT_LOG");
    if (!env) return LogLevel::Debug;
    if (std::strcmp(env, "info") == 0) return LogLevel::Info;
    if (std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Debug;
}
LogLevel g_min = initialLevel();
Log::Sink g_sink;
bool g_console = true;
const char* label(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, const std::string& line) {
    if (g_sink) g_sink(level, line);
    if (level < g_min || !g_console) return;
    std::fprintf(stderr, "[%s] %s\n", label(level), line.c_str());
}

void Log::setMinimumLevel(LogLevel level) { g_min = level; }
Log::Sink Log::setSink(Sink sink) {
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}
void Log::setConsole(bool on) { g_console = on; }

LogCapture::LogCapture() {
    // The previous sink gets nothing during a capture. The lambda holds `this`, so the object must
    // not move.
    previous_ = Log::setSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}
LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }
bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }
// Counts matching lines, not occurrences: "a" in the single line "banana" gives 1.
size_t LogCapture::count(const std::string& fragment) const {
    size_t n = 0;
    for (auto& l : lines_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace platform

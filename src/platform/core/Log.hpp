#pragma once
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The engine's debug log: one line per call, to stderr and to any sink a test installs.
enum class LogLevel { Debug, Info, Warning, Error };

struct Log {
    static void debug(const std::string& line) { write(LogLevel::Debug, line); }
    static void info(const std::string& line) { write(LogLevel::Info, line); }
    static void warning(const std::string& line) { write(LogLevel::Warning, line); }
    static void error(const std::string& line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, const std::string& line);

    // Lines below this level are dropped (Debug by default; LONGSHOT_LOG=warning quietens).
    static void setMinimumLevel(LogLevel level);
    // Installs a sink that receives every line; returns the previous one.
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static Sink setSink(Sink sink);
    // Stops writing to stderr (tests that check log lines keep the console clean).
    static void setConsole(bool on);
};

// Collects log lines for the lifetime of a test scope.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    size_t count(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    Log::Sink previous_;
};

}  // namespace platform

/*
 * Works out where the player's data lives and remembers the chosen directory in one process-wide
 * string. The default is only a proposal: a caller passes it through ensureDirectory and then to
 * setDirectory, after which path builds file names under it.
 */
#include "platform/settings/UserData.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {
std::string& slot() {
    static std::string dir;
    return dir;
}

// Only absolute values count: a relative XDG or HOME value would put the player's data wherever the
// game happened to be started from.
std::string absoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return {};
    const fs::path p(v);
    return p.is_absolute() ? p.string() : std::string();
}
}  // namespace

const std::string& UserData::directory() { return slot(); }
void UserData::setDirectory(const std::string& dir) { slot() = dir; }

// With XDG_DATA_HOME unset and HOME=/home/u the result lies under /home/u/.local/share. When
// neither is usable it is "", which ensureDirectory refuses.
std::string UserData::defaultDirectory() {
    if (auto xdg = absoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return (fs::path(xdg) / "longshot").string();
    if (auto home = absoluteEnv("HOME"); !home.empty())
        return (fs::path(home) / ".local" / "share" / "longshot").string();
    return {};
}

bool UserData::ensureDirectory(const std::string& dir, std::string& error) {
    if (dir.empty()) {
        error = "no user data directory";
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    fs::create_directories(dir, ec);
    // A separate code keeps the reason from create_directories in ec for the message below.
    std::error_code probe;
    if (ec || !fs::is_directory(dir, probe)) {
        error = "cannot create user data directory " + dir + ": " + (ec ? ec.message() : "not a directory");
        return false;
    }
    return true;
}

// Gives "" until a directory is set, so callers must check before using the result.
std::string UserData::path(const std::string& name) {
    if (slot().empty()) return {};
    return (fs::path(slot()) / name).string();
}

}  // namespace platform

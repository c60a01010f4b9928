#pragma once
// The player's own data directory: stored settings, the analytics log and anything else the game
// keeps between runs. Empty until the application opens it (tests point it at a scratch folder).
#include <string>

namespace platform {

struct UserData {
    // The directory in use, or "" when none is set (nothing is written to disk then).
    static const std::string& directory();
    static void setDirectory(const std::string& dir);
    // $XDG_DATA_HOME/longshot, else $HOME/.local/share/longshot; "" when neither is usable.
    static std::string defaultDirectory();
    // Creates the directory and its parents; false with a message when that fails.
    static bool ensureDirectory(const std::string& dir, std::string& error);
    // `name` inside the directory in use ("" when none is set).
    static std::string path(const std::string& name);
};

}  // namespace platform

#pragma once
// The device the game runs on: vibration, opening web links, quitting, memory, quality level.
// The backend installs the parts that need the platform (the vibrator, the URL opener); without
// them the calls are logged and go no further.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.hpp"

namespace platform {

struct Device {
    static void vibrate();
    // Vibrations asked for since the start (or the last reset), whether or not a vibrator exists.
    static int vibrationCount();
    static void resetVibrationCount();
    static void setVibrator(std::function<void()> vibrator);

    // Opens a web page, only if `url` is one of the http(s) links of data/Links (name -> url);
    // anything else is refused with a log line. True when the opener took it.
    static bool openUrl(const std::string& url);
    // The same by the link's name in data/Links ("privacyPolicy").
    static bool openLink(const std::string& name);
    // The links allowed, loaded from the content on first use.
    static const std::map<std::string, std::string>& links();
    static void reloadLinks();
    // A plain http:// or https:// address: a host, no spaces or control characters.
    static bool isWebUrl(std::string_view url);
    using UrlOpener = std::function<bool(const std::string&)>;
    static void setUrlOpener(UrlOpener opener);

    // Asks the current engine to end the game after this frame.
    static void quit();

    // Installed memory in MB, from /proc/meminfo; 0 when it cannot be told.
    static int systemMemoryMB();
    // Replaces the reading (tests, low-memory trials); no value goes back to the real one.
    static void overrideSystemMemoryMB(std::optional<int> megabytes);
    // MemTotal of a /proc/meminfo text, in MB.
    static std::optional<int> parseMemInfo(std::string_view text);

    // Graphics quality: 0 (low) to 2 (high); values outside are clamped.
    static constexpr int kMaxQualityLevel = 2;
    static int qualityLevel();
    static void setQualityLevel(int level);
    static inline Event<int> onQualityLevelChanged;
};

}  // namespace platform

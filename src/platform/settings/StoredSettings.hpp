#pragma once
// The game's persistent key/value store: typed values (32-bit int, 32-bit float, string) by key.
//
//   StoredSettings::open(UserData::defaultDirectory());   // once, at start (or --data-dir)
//   StoredSettings::attach(engine);                       // save on pause and on quit
//   int coins = StoredSettings::getInt("Coins", 0);
//   StoredSettings::setInt("Coins", coins + 10);
//
// Everything lives in memory; `save()` writes settings.json in the opened directory, atomically,
// and only when something changed since the last save. Reading a key as another type than the
// one it was stored with gives the default. Before `open`, the store works in memory only.
// Keys and string values are any UTF-8 text; text that is not valid UTF-8 cannot go into the file
// and is refused with a log line.
#include <cstdint>
#include <string>

namespace platform {

class Engine;

struct StoredSettings {
    static constexpr const char* kFileName = "settings.json";

    // Loads the store from `directory` (created if needed) and makes it the user data directory.
    // Pending changes of a store opened before are saved first. A corrupt file is moved aside as
    // settings.json.corrupt-N and the game starts on defaults (one warning says so). False when
    // the directory cannot be used; the store then keeps working in memory.
    static bool open(const std::string& directory);
    // Saves pending changes and forgets every value; the store is in memory only afterwards.
    static void close();
    static bool isOpen();
    // The settings file in use ("" before open).
    static std::string filePath();

    // Saves on application pause and on quit.
    static void attach(Engine& engine);

    static int32_t getInt(const std::string& key, int32_t defaultValue = 0);
    static float getFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string getString(const std::string& key, const std::string& defaultValue = "");
    static void setInt(const std::string& key, int32_t value);
    // NaN and infinities cannot be stored: the call is refused with a log line.
    static void setFloat(const std::string& key, float value);
    static void setString(const std::string& key, const std::string& value);
    static bool hasKey(const std::string& key);
    static void deleteKey(const std::string& key);
    static void deleteAll();

    // Writes the file if anything changed. True when the file on disk matches the store.
    static bool save();
    // True when `text` is a settings file the game reads as it is (not set aside as corrupt);
    // false with the reason otherwise. Touches no open store (fuzz tests, the monkey's checks).
    static bool parseText(const std::string& text, std::string& problem);
    // True while there are changes not yet on disk.
    static bool hasUnsavedChanges();
};

}  // namespace platform

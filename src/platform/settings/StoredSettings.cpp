/*
 * Keeps typed values in one process-wide map and mirrors them to a JSON file in the opened
 * directory. Opening first saves and clears what was held, then fills the map from the file;
 * getters and setters touch only the map, and a change sets a dirty flag. Saving turns the whole
 * map into text and hands it to AtomicFile, clearing the flag only on success. Setters refuse what
 * the reader would reject, because one bad entry makes the whole file count as corrupt. Nothing
 * here takes a lock, so calls must not overlap between threads.
 */
#include "platform/settings/StoredSettings.hpp"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/settings/AtomicFile.hpp"
#include "platform/settings/UserData.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

using Value = std::variant<int32_t, float, std::string>;

// dirty is set by changes to the map, not by loading, so it stays false after a corrupt file was
// set aside and nothing is written until a value changes.
struct Store {
    std::map<std::string, Value, std::less<>> values;
    std::string directory;  // "" while in memory only
    bool dirty = false;
    bool warnedInMemory = false;
};

Store& store() {
    static Store s;
    return s;
}

// A settings file bigger than this is not ours.
constexpr uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

// The lead byte gives the length and the first bits, and each following byte adds six more. For C3
// A9 the length is 2 and cp starts at 3, then becomes 3 * 64 + 0x29 = 0xE9. Empty text is valid.
bool validUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Must come before the loop below, which would otherwise read past the end of a text cut
        // off inside a sequence.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point each length may carry, indexed by length. C0 80 decodes to 0, below
        // 0x80, so this overlong form is refused; so are surrogates and values above 0x10FFFF.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

void appendQuoted(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        // Unsigned, because where char is signed the bytes of non-ASCII text are negative and
        // would pass for control characters below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

// A key as it may appear in a log line: quoted and escaped, so the line stays one line.
std::string printable(std::string_view key) {
    std::string out;
    appendQuoted(out, key);
    return out;
}

template <class N>
void appendNumber(std::string& out, N v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    out.append(buf, r.ptr);
}

// One section per type, so a value comes back with the type it went in with:
//   {"version": 1, "ints": {...}, "floats": {...}, "strings": {...}}
std::string serialize(const Store& s) {
    std::string ints, floats, strings;
    auto member = [](std::string& section, const std::string& key) {
        section += section.empty() ? "\n    " : ",\n    ";
        appendQuoted(section, key);
        section += ": ";
    };
    // The map is ordered by key, so the same values give the same text every time.
    for (const auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int32_t>(&value)) {
            member(ints, key);
            appendNumber(ints, *i);
        } else if (auto* f = std::get_if<float>(&value)) {
            member(floats, key);
            appendNumber(floats, *f);
        } else {
            member(strings, key);
            appendQuoted(strings, std::get<std::string>(value));
        }
    }
    auto close = [](std::string& section) { section += section.empty() ? "}" : "\n  }"; };
    close(ints);
    close(floats);
    close(strings);
    std::string out;
    out.reserve(ints.size() + floats.size() + strings.size() + 96);
    out += "{\n  \"version\": 1,\n  \"ints\": {";
    out += ints;
    out += ",\n  \"floats\": {";
    out += floats;
    out += ",\n  \"strings\": {";
    out += strings;
    out += "\n}\n";
    return out;
}

// Reads the file's text into `out`; false with the reason when it is not a store we wrote.
bool parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& problem) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        problem = "the top level is not an object";
        return false;
    }
    auto section = [&](const char* name, auto&& take) {
        auto it = doc.find(name);
        if (it == doc.end()) return true;
        if (!it->is_object()) {
            problem = std::string("\"") + name + "\" is not an object";
            return false;
        }
        for (auto m = it->begin(); m != it->end(); ++m) {
            // out is shared by the three sections, so a key under ints and again under floats is
            // refused: the map can hold only one value for it. A missing section simply adds
            // nothing.
            if (out.count(m.key())) {
                problem = "key " + printable(m.key()) + " appears twice";
                return false;
            }
            if (!take(m.key(), m.value())) {
                problem = std::string(name) + "/" + printable(m.key()) + " has a value of the wrong type";
                return false;
            }
        }
        return true;
    };
    const bool ok =
        section("ints",
                [&](const std::string& key, const nlohmann::json& v) {
                    // The parser marks non-negative integers as unsigned and negative ones as
                    // signed, so each kind has its own range check. -5 is taken here, 7 by the
                    // branch below, and 3000000000 is refused there because it exceeds 2147483647.
                    if (v.is_number_integer() && !v.is_number_unsigned()) {
                        const auto i = v.get<int64_t>();
                        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                            return false;
                        out.emplace(key, static_cast<int32_t>(i));
                        return true;
                    }
                    if (v.is_number_unsigned()) {
                        const auto u = v.get<uint64_t>();
                        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
                        out.emplace(key, static_cast<int32_t>(u));
                        return true;
                    }
                    return false;
                }) &&
        section("floats",
                [&](const std::string& key, const nlohmann::json& v) {
                    // Whole numbers must pass too: 5.0f is saved as 5, which the parser reads back
                    // as an integer.
                    if (!v.is_number()) return false;
                    double d = v.get<double>();
                    if (!std::isfinite(d)) return false;
                    // The shortest text of the largest float reads back a hair above it as a double.
                    constexpr double kMax = std::numeric_limits<float>::max();
                    // An excess of up to 2^103, half the gap between neighbouring floats at that
                    // size, is clamped to the largest float. 3.4028235e+38 is about 3.4e30 too
                    // high and passes; 3.5e+38 is refused.
                    if (std::fabs(d) > kMax) {
                        if (std::fabs(d) > kMax + std::ldexp(1.0, 103)) return false;
                        d = std::copysign(kMax, d);
                    }
                    out.emplace(key, static_cast<float>(d));
                    return true;
                }) &&
        section("strings", [&](const std::string& key, const nlohmann::json& v) {
            if (!v.is_string()) return false;
            out.emplace(key, v.get<std::string>());
            return true;
        });
    // Entries read before the bad one are dropped, so a failed read leaves an empty map, not half
    // of the settings.
    if (!ok) out.clear();
    return ok;
}

// Moves a bad file to the first free settings.json.corrupt-N; an earlier one is never replaced.
bool moveAside(const std::string& path, std::string& moved) {
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        // link() refuses an existing name, so no earlier copy can be lost to a race.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            ::unlink(path.c_str());
            moved = candidate;
            return true;
        }
        if (errno == EEXIST) continue;
        // No hard links here (some file systems): check, then rename.
        std::error_code ec;
        if (fs::exists(candidate, ec)) continue;
        fs::rename(path, candidate, ec);
        if (ec) return false;
        moved = candidate;
        return true;
    }
    return false;
}

// Expects an empty map: parse looks for duplicates in it, so a value left from before would make
// the same key in the file count as appearing twice. open meets this by calling close first.
void load(Store& s) {
    const std::string path = (fs::path(s.directory) / StoredSettings::kFileName).string();
    std::error_code ec;
    // symlink_status looks at the name itself, so a dangling link under the temporary name is
    // found and removed as well.
    const std::string temp = AtomicFile::tempPath(path);
    if (fs::exists(fs::symlink_status(temp, ec))) {
        // A save that never reached its rename; the settings file itself is still the old one.
        fs::remove(temp, ec);
        Log::debug("Stored settings: removed an unfinished save (" + temp + ")");
    }
    const auto status = fs::status(path, ec);
    if (!fs::exists(status)) return;  // first run

    std::string problem;
    std::string text;
    const uintmax_t size = fs::is_regular_file(status) ? fs::file_size(path, ec) : 0;
    // File type and size are settled before any text is read, so an oversized file is never pulled
    // into memory.
    if (!fs::is_regular_file(status)) {
        problem = "not a regular file";
    } else if (ec || size > kMaxFileBytes) {
        problem = ec ? ec.message() : "too large";
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::warning("Stored settings: cannot read " + path + " (" + std::strerror(errno) +
                         "); starting on defaults");
            return;
        }
        std::ostringstream buf;
        buf << in.rdbuf();
        text = buf.str();
        if (parse(text, s.values, problem)) return;
    }
    std::string moved;
    if (fs::is_regular_file(status) && moveAside(path, moved))
        Log::warning("Stored settings: " + path + " is corrupt (" + problem + "); moved it to " +
                     fs::path(moved).filename().string() + " and started on defaults");
    else
        Log::warning("Stored settings: " + path + " is corrupt (" + problem +
                     "); could not move it aside, starting on defaults");
}

// appendQuoted copies such bytes unchanged and the JSON parser refuses invalid UTF-8, so one bad
// key would make the whole file unreadable at the next load.
bool acceptable(const std::string& key, const char* what) {
    if (validUtf8(key)) return true;
    Log::warning(std::string("Stored settings: refused ") + what + ": the key is not valid UTF-8");
    return false;
}

// The variant compares type as well as value: replacing an int 1 with a float 1 counts as a
// change, while storing the same value again leaves dirty alone and costs no file write.
void put(const std::string& key, Value v) {
    auto& s = store();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(key, std::move(v));
        s.dirty = true;
    } else if (it->second != v) {
        it->second = std::move(v);
        s.dirty = true;
    }
}

// Null both for a missing key and for one stored as another type. The pointer aims into the map,
// so the value must be copied before that entry changes, as the getters do.
template <class T>
const T* lookup(const std::string& key) {
    auto& s = store();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

// close comes first because it saves into the old directory, which is still set at this point, and
// leaves the map empty for load. If the new directory cannot be used, the directory stays empty
// and later values live in memory.
bool StoredSettings::open(const std::string& directory) {
    close();
    std::string error;
    if (!UserData::ensureDirectory(directory, error)) {
        Log::warning("Stored settings: " + error + "; keeping settings in memory only");
        return false;
    }
    auto& s = store();
    s.directory = directory;
    s.warnedInMemory = false;
    UserData::setDirectory(directory);
    load(s);
    return true;
}

// save needs both the directory and the values, so they are cleared only after it.
void StoredSettings::close() {
    save();
    auto& s = store();
    s.values.clear();
    s.directory.clear();
    s.dirty = false;
}

bool StoredSettings::isOpen() { return !store().directory.empty(); }

std::string StoredSettings::filePath() {
    const auto& s = store();
    return s.directory.empty() ? std::string() : (fs::path(s.directory) / kFileName).string();
}

// The callbacks capture nothing, so they save to whichever directory is open when they run.
void StoredSettings::attach(Engine& engine) {
    engine.onPause.push_back([](bool paused) {
        if (paused) save();
    });
    engine.onQuit.push_back([] { save(); });
}

int32_t StoredSettings::getInt(const std::string& key, int32_t defaultValue) {
    const auto* v = lookup<int32_t>(key);
    return v ? *v : defaultValue;
}

float StoredSettings::getFloat(const std::string& key, float defaultValue) {
    const auto* v = lookup<float>(key);
    return v ? *v : defaultValue;
}

std::string StoredSettings::getString(const std::string& key, const std::string& defaultValue) {
    const auto* v = lookup<std::string>(key);
    return v ? *v : defaultValue;
}

void StoredSettings::setInt(const std::string& key, int32_t value) {
    if (acceptable(key, "an int")) put(key, value);
}

void StoredSettings::setFloat(const std::string& key, float value) {
    // to_chars would write nan or inf, which is not JSON, and the next load would reject the whole
    // file.
    if (!std::isfinite(value)) {
        Log::warning("Stored settings: refused a float that is not a finite number for " + printable(key));
        return;
    }
    if (acceptable(key, "a float")) put(key, value);
}

void StoredSettings::setString(const std::string& key, const std::string& value) {
    if (!acceptable(key, "a string")) return;
    if (!validUtf8(value)) {
        Log::warning("Stored settings: refused the string for " + printable(key) + ": the text is not valid UTF-8");
        return;
    }
    put(key, value);
}

bool StoredSettings::hasKey(const std::string& key) { return store().values.count(key) > 0; }

void StoredSettings::deleteKey(const std::string& key) {
    auto& s = store();
    if (s.values.erase(key) > 0) s.dirty = true;
}

void StoredSettings::deleteAll() {
    auto& s = store();
    // Returning here leaves dirty as it was, so an earlier deletion that emptied the map is still
    // saved.
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

// Runs the same parse as load, but into a map of its own; the file type and size limits are not
// checked here.
bool StoredSettings::parseText(const std::string& text, std::string& problem) {
    std::map<std::string, Value, std::less<>> values;
    return parse(text, values, problem);
}

bool StoredSettings::save() {
    auto& s = store();
    if (!s.dirty) return true;
    if (s.directory.empty()) {
        // Logged once while in memory only; a successful open resets the flag.
        if (!s.warnedInMemory) Log::debug("Stored settings: no data directory open; changes stay in memory");
        s.warnedInMemory = true;
        return false;
    }
    std::string error;
    if (!AtomicFile::write(filePath(), serialize(s), error)) {
        Log::warning("Stored settings: save failed: " + error);
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the changes pending and the
    // next call tries again.
    s.dirty = false;
    return true;
}

bool StoredSettings::hasUnsavedChanges() { return store().dirty; }

}  // namespace platform

/*
 * Keeps one process-wide state behind the static Device calls and passes platform work to
 * installed callbacks. A link opened by name is looked up and then takes the same path as a raw
 * address: a check of its form, a search in the table loaded from data/Links, and only then the
 * opener. Memory size comes from an override or a reading made once, and a change of quality level
 * is stored and then announced.
 */
#include "platform/services/Device.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"

namespace platform {

namespace {

constexpr size_t kMaxUrlLength = 2048;

struct State {
    int vibrations = 0;
    std::function<void()> vibrator;
    Device::UrlOpener opener;
    // No value means not loaded yet, while an empty map means loaded with nothing usable. A failed
    // load is therefore not repeated, nor its warning, until reloadLinks.
    std::optional<std::map<std::string, std::string>> links;
    std::optional<int> memoryOverride;
    int quality = Device::kMaxQualityLevel;
};

State& state() {
    static State s;
    return s;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A missing or malformed file gives an empty map, which makes openUrl refuse everything. A single
// bad entry is dropped alone and the others stay.
std::map<std::string, std::string> loadLinks() {
    std::map<std::string, std::string> out;
    auto text = Resources::loadText("data/Links");
    if (!text) {
        Log::warning("Device: data/Links is missing; no web link can be opened");
        return out;
    }
    json::Document doc;
    json::ParseError error;
    if (!json::Document::parse(*text, doc, error)) {
        Log::warning("Device: data/Links: " + error.message + "; no web link can be opened");
        return out;
    }
    const json::Value root = doc.root();
    if (!root.isObject()) {
        Log::warning("Device: data/Links is not an object of name -> url; no web link can be opened");
        return out;
    }
    for (const auto& name : root.keys()) {
        const json::Value v = root[name];
        if (!v.isString() || !Device::isWebUrl(v.asString())) {
            Log::warning("Device: data/Links: \"" + name + "\" is not an http(s) link; left out");
            continue;
        }
        out[name] = v.asString();
    }
    return out;
}

int readMemInfo() {
    std::ifstream in("/proc/meminfo");
    if (!in) return 0;
    std::ostringstream s;
    s << in.rdbuf();
    return Device::parseMemInfo(s.str()).value_or(0);
}

}  // namespace

void Device::vibrate() {
    auto& s = state();
    ++s.vibrations;
    if (s.vibrator) s.vibrator();
}
int Device::vibrationCount() { return state().vibrations; }
void Device::resetVibrationCount() { state().vibrations = 0; }
void Device::setVibrator(std::function<void()> vibrator) { state().vibrator = std::move(vibrator); }

bool Device::isWebUrl(std::string_view url) {
    if (url.size() > kMaxUrlLength) return false;
    size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;  // no host
    return std::none_of(url.begin(), url.end(), [](char ch) {
        // Compared as unsigned, since with a signed char the bytes from 0x80 up would be negative
        // and count as control characters.
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7F || ch == '"' || ch == '\\' || ch == '<' || ch == '>' || ch == '`';
    });
}

// The reference points into the shared state and is good only until reloadLinks drops the map.
const std::map<std::string, std::string>& Device::links() {
    auto& s = state();
    if (!s.links) s.links = loadLinks();
    return *s.links;
}

void Device::reloadLinks() { state().links.reset(); }

void Device::setUrlOpener(UrlOpener opener) { state().opener = std::move(opener); }

bool Device::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        Log::warning("Device: refused to open a link that is not a plain http(s) address");
        return false;
    }
    const auto& allowed = links();
    // The match is exact and on the whole string, so a different letter case or an extra trailing
    // slash is refused even when it leads to the same page.
    const bool listed =
        std::any_of(allowed.begin(), allowed.end(), [&](const auto& entry) { return entry.second == url; });
    if (!listed) {
        Log::warning("Device: refused to open " + url + ": not one of the game's links");
        return false;
    }
    auto& s = state();
    if (!s.opener) {
        Log::info("Device: no way to open links here; would open " + url);
        return false;
    }
    Log::debug("Device: opening " + url);
    return s.opener(url);
}

bool Device::openLink(const std::string& name) {
    const auto& allowed = links();
    auto it = allowed.find(name);
    if (it == allowed.end()) {
        Log::warning("Device: no link named \"" + name + "\"");
        return false;
    }
    return openUrl(it->second);
}

void Device::quit() {
    if (Engine* e = Engine::currentOrNull()) e->requestQuit();
}

std::optional<int> Device::parseMemInfo(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Moved on before the key test, so that `continue` goes to the next line. On a last line
        // without a newline this passes the end and stops the loop.
        pos = end + 1;
        constexpr std::string_view kKey = "MemTotal:";
        if (line.substr(0, kKey.size()) != kKey) continue;
        line.remove_prefix(kKey.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // For "MemTotal: 16384000 kB" this reads 16384000, and dividing by 1024 gives 16000 MB,
        // rounded down.
        uint64_t kb = 0;
        auto r = std::from_chars(line.data(), line.data() + line.size(), kb);
        if (r.ec != std::errc() || r.ptr == line.data()) return std::nullopt;
        std::string_view unit(r.ptr, static_cast<size_t>(line.data() + line.size() - r.ptr));
        while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
        while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\r')) unit.remove_suffix(1);
        // Any other unit would make the division below wrong, so the result is no value rather
        // than a guess.
        if (unit != "kB") return std::nullopt;
        const uint64_t mb = kb / 1024;
        return static_cast<int>(std::min<uint64_t>(mb, static_cast<uint64_t>(INT32_MAX)));
    }
    return std::nullopt;
}

int Device::systemMemoryMB() {
    auto& s = state();
    if (s.memoryOverride) return *s.memoryOverride;
    // Read on the first call that has no override, then kept for the run, including a 0 from a
    // failed read.
    static const int real = readMemInfo();
    return real;
}

void Device::overrideSystemMemoryMB(std::optional<int> megabytes) { state().memoryOverride = megabytes; }

int Device::qualityLevel() { return state().quality; }

void Device::setQualityLevel(int level) {
    level = std::clamp(level, 0, kMaxQualityLevel);
    auto& s = state();
    // Compared after clamping, so asking for 5 while at level 2 changes nothing and raises no
    // event.
    if (level == s.quality) return;
    // Stored before the event, so a handler that calls qualityLevel sees the new level.
    s.quality = level;
    Log::debug("Device: quality level " + std::to_string(level));
    onQualityLevelChanged.raise(level);
}

}  // namespace platform

/*
 * Reads the game data JSON into static tables and answers per-level lookups from them. A Reader
 * checks and converts single values and keeps the first error; the read functions use it to build
 * local tables for weapons, objectives and rewards, which the loaders then move into the static
 * ones. Kill targets take another path and are copied from the level catalogue before the file is
 * looked at. The single-section loaders work on the kept document, so they need an earlier
 * successful load. The accessors turn an index outside a table into a default value and a warning.
 */
#include "mission/SingleSceneTemplateEconomyManager.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>
#include <type_traits>

#include "economy/Constants.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Resources.hpp"

namespace SingleSceneTemplate {

namespace {

using platform::json::Type;
using platform::json::Value;

// Reads one section of the file. Every leaf goes through its text form and is then parsed, so a
// number written as "120" and as 120 read alike; anything else is reported with its JSON path.
struct Reader {
    std::string file;
    std::string error;

    // Keeps the first problem only and returns false, so a caller can return this call directly.
    // The result reaches lastError() in a form such as "GameData.json: Shop.Weapons[2].id:
    // expected a text, found nothing".
    bool fail(const std::string& path, const std::string& problem) {
        if (error.empty()) error = file + ": " + path + ": " + problem;
        return false;
    }
    static std::string shown(const Value& v) {
        if (v.isNull()) return "nothing";
        if (v.isArray()) return "a list";
        if (v.isObject()) return "an object";
        if (v.isBool()) return v.text();
        return platform::json::quote(v.text());
    }
    // Digits with an optional sign: a whole number, whatever its size.
    static bool wholeText(const std::string& t) {
        // A sign alone does not count: for "-" the index starts at 1, which is already the end of
        // the text.
        size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
        if (i >= t.size()) return false;
        for (; i < t.size(); ++i)
            if (t[i] < '0' || t[i] > '9') return false;
        return true;
    }
    static bool isLeaf(const Value& v) {
        return v.type() == Type::String || v.type() == Type::Int || v.type() == Type::Float;
    }
    bool text(const Value& v, const std::string& path, std::string& out) {
        if (!isLeaf(v)) return fail(path, "expected a text, found " + shown(v));
        out = v.text();
        return true;
    }
    bool integer(const Value& v, const std::string& path, int& out) {
        std::optional<int32_t> n;
        if (isLeaf(v)) n = Sniper::Constants::ParseStoredInt(v.text());
        // No number came back although the text is digits with an optional sign, so its size is
        // taken as the problem: 3000000000 is reported as out of range, while text that is not
        // plain digits falls through to the next message.
        if (!n && isLeaf(v) && wholeText(v.text()))
            return fail(path, v.text() + " is out of range (whole numbers from -2147483648 to 2147483647)");
        if (!n) return fail(path, "expected a whole number, found " + shown(v));
        out = *n;
        return true;
    }
    bool real(const Value& v, const std::string& path, float& out) {
        if (isLeaf(v)) {
            const std::string t = v.text();
            double d = 0.0;
            const char* first = t.data();
            const char* last = t.data() + t.size();
            // from_chars takes a leading minus but no plus, so a plus is skipped here to let
            // "+1.5" through.
            if (first != last && *first == '+') ++first;
            auto [ptr, ec] = std::from_chars(first, last, d, std::chars_format::fixed);
            // ptr == last refuses trailing characters, as in "1.5x". The fixed format leaves an
            // exponent unread, so the text "1e3" stops at the e and is refused as well. The bound
            // of 3.0e38 keeps the value below the largest float, about 3.4e38, before the
            // narrowing cast.
            if (ec == std::errc() && ptr == last && first != last && std::isfinite(d) && std::fabs(d) <= 3.0e38) {
                out = static_cast<float>(d);
                return true;
            }
        }
        return fail(path, "expected a decimal number, found " + shown(v));
    }
    bool array(const Value& parent, const char* key, const std::string& path, Value& out) {
        out = parent.member(key);
        if (!out.isArray())
            return fail(path, out.isNull() ? "missing (a list is needed)" : "expected a list, found " + shown(out));
        return true;
    }
    bool object(const Value& parent, const char* key, const std::string& path, Value& out) {
        out = parent.member(key);
        if (!out.isObject())
            return fail(path,
                        out.isNull() ? "missing (an object is needed)" : "expected an object, found " + shown(out));
        return true;
    }
};

// The per-level tables are indexed by global level number; a message about entry i also names
// the catalogue's level, so the designer knows which mission it is.
bool noteLevel(Reader& r, size_t i) {
    if (const LevelData* data = LevelData::Instance())
        if (const Level* l = data->levelAtGlobal(static_cast<int>(i))) {
            // first is the global number of chapter c's first level. With chapters of 10 and 12
            // levels, entry 13 fails 13 < 10, then passes 13 < 10 + 12 and is named 1:3. The loop
            // step must add the size of chapter c before c moves on.
            for (int c = 0, first = 0; c < data->chapterCount(); first += data->levelsInChapter(c), ++c)
                if (static_cast<int>(i) < first + data->levelsInChapter(c)) {
                    r.error += "; this is level " + std::to_string(c) + ":" +
                               std::to_string(static_cast<int>(i) - first) + " " + platform::json::quote(l->name);
                    break;
                }
        }
    return false;
}

// Stops at the first bad value, and out may then be half filled, so callers pass a local vector
// and move it into the shared table only when this returns true.
bool readWeapons(const Value& root, Reader& r, std::vector<WeaponEconomyModel>& out) {
    Value shop, weapons;
    if (!r.object(root, "Shop", "Shop", shop) || !r.array(shop, "Weapons", "Shop.Weapons", weapons)) return false;
    out.clear();
    out.resize(weapons.size());
    for (size_t i = 0; i < weapons.size(); ++i) {
        const std::string at = "Shop.Weapons[" + std::to_string(i) + "]";
        const Value w = weapons[i];
        WeaponEconomyModel& m = out[i];
        Value ups;
        if (!r.text(w["id"], at + ".id", m.id) || !r.text(w["Name"], at + ".Name", m.name) ||
            !r.array(w, "Upgrades", at + ".Upgrades", ups))
            return false;
        m.weaponAtributes.reserve(ups.size());
        for (size_t k = 0; k < ups.size(); ++k) {
            const std::string up = at + ".Upgrades[" + std::to_string(k) + "]";
            const Value u = ups[k];
            float zoom = 0, range = 0, fireRate = 0, clipSize = 0;
            int price = 0;
            if (!r.real(u["Zoom"], up + ".Zoom", zoom) || !r.real(u["Range"], up + ".Range", range) ||
                !r.real(u["FireRate"], up + ".FireRate", fireRate) ||
                !r.real(u["ClipSize"], up + ".ClipSize", clipSize) || !r.integer(u["Price"], up + ".Price", price))
                return false;
            m.weaponAtributes.emplace_back(zoom, range, fireRate, clipSize, price);
        }
    }
    return true;
}

bool readObjectives(const Value& root, Reader& r, std::vector<std::string>& out) {
    Value levels, objectives;
    if (!r.object(root, "LevelsData", "LevelsData", levels) ||
        !r.array(levels, "Objectives", "LevelsData.Objectives", objectives))
        return false;
    out.assign(objectives.size(), std::string());
    for (size_t i = 0; i < objectives.size(); ++i)
        if (!r.text(objectives[i], "LevelsData.Objectives[" + std::to_string(i) + "]", out[i])) return noteLevel(r, i);
    return true;
}

// The columns of LevelsData.Economy, sized alike so that one global level number indexes all
// three.
struct Rewards {
    std::vector<int> xp, coins, recommended;
};

bool readRewards(const Value& root, Reader& r, Rewards& out) {
    Value levels, economy;
    if (!r.object(root, "LevelsData", "LevelsData", levels) ||
        !r.array(levels, "Economy", "LevelsData.Economy", economy))
        return false;
    const size_t n = economy.size();
    out.xp.assign(n, 0);
    out.coins.assign(n, 0);
    out.recommended.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const std::string at = "LevelsData.Economy[" + std::to_string(i) + "]";
        const Value e = economy[i];
        if (!r.integer(e["XP"], at + ".XP", out.xp[i]) || !r.integer(e["Coins"], at + ".Coins", out.coins[i]) ||
            !r.integer(e["RecommendedWeapon"], at + ".RecommendedWeapon", out.recommended[i]))
            return noteLevel(r, i);
    }
    return true;
}

// Reads the table at `index`, or 0 with a log line naming the table.
template <class T>
T readTable(const std::vector<T>& table, int index, const char* name) {
    if (index >= 0 && static_cast<size_t>(index) < table.size()) return table[static_cast<size_t>(index)];
    platform::Log::warning(std::string("Game data: ") + name + " has no entry for level " + std::to_string(index) +
                           " (" + std::to_string(table.size()) + " entries); using " +
                           (std::is_same_v<T, std::string> ? "\"\"" : "0"));
    // T{} is 0 for int and an empty string for std::string, matching what the log line announces.
    return T{};
}

}  // namespace

void EconomyManager::loadKillCounts(const LevelData* catalogue) {
    // A null argument falls back to the shared catalogue. With none there either the table stays
    // empty, and KillCount then answers 0 with a warning.
    if (!catalogue) catalogue = LevelData::Instance();
    killCountArr.clear();
    if (!catalogue) return;
    // Sized from the levels really present, not from the file's totalLevels claim.
    killCountArr.assign(static_cast<size_t>(catalogue->levelCount()), 0);
    // offset counts the levels of the chapters already copied. With chapters of 10 and 12 levels,
    // level 3 of chapter 1, both counted from 0, lands at 10 + 3 = 13, its global level number.
    // The writes stay in range only while levelCount() covers the sum of the chapter sizes.
    size_t offset = 0;
    for (const Chapter& c : catalogue->chapters) {
        for (size_t j = 0; j < c.levels.size(); ++j) killCountArr[offset + j] = c.levels[j].enemiesToKill;
        offset += c.levels.size();
    }
}

bool EconomyManager::loadGameEconomy() {
    loadKillCounts();  // the mission runs on the catalogue whatever becomes of the file
    auto path = platform::Resources::resolve(kResourceName, {".json", ".txt"});
    if (!path) path = platform::Resources::resolve(std::string("data/") + kResourceName, {".json", ".txt"});
    if (!path) {
        lastError_ = std::string(kResourceName) + ": no such text resource under " + platform::Resources::contentRoot();
        return false;
    }
    std::string text, error;
    if (!platform::Resources::readFile(*path, text, error)) {
        lastError_ = error;
        return false;
    }
    return loadGameEconomyFromText(text, platform::Resources::displayPath(*path));
}

bool EconomyManager::loadGameEconomyFromText(const std::string& text, const std::string& file) {
    // Needed for callers that bring their own text; after loadGameEconomy it merely rebuilds the
    // same table.
    loadKillCounts();
    // Parsing goes into a new document, so JSONDATA keeps the last good one if a step below fails.
    auto doc = std::make_shared<platform::json::Document>();
    platform::json::ParseError pe;
    if (!platform::json::Document::parse(text, *doc, pe)) {
        lastError_ = file + ": " + pe.message;
        return false;
    }
    if (!doc->root().isObject()) {
        lastError_ = file + ": expected an object at the top";
        return false;
    }
    // All sections are read before any table changes, so a bad value leaves the last good load.
    Reader r{file, {}};
    std::vector<WeaponEconomyModel> weapons;
    std::vector<std::string> objectives;
    Rewards rewards;
    // The chain stops at the first section that fails, so r.error describes one problem: weapons
    // are checked before objectives, and objectives before rewards.
    if (!readWeapons(doc->root(), r, weapons) || !readObjectives(doc->root(), r, objectives) ||
        !readRewards(doc->root(), r, rewards)) {
        lastError_ = r.error;
        return false;
    }
    // The name is stored together with the document, so that the single-section loaders name the
    // right file in their messages.
    file_ = file;
    JSONDATA = std::move(doc);
    weaponsEconomyModels = std::move(weapons);
    objectiveTxts = std::move(objectives);
    xpArr = std::move(rewards.xp);
    coinsArr = std::move(rewards.coins);
    recommendedWeaponArr = std::move(rewards.recommended);
    lastError_.clear();
    return true;
}

// Goes back to the kept document, not to the disk, and replaces any change made to
// weaponsEconomyModels since the load. Success does not clear lastError_, so the return value is
// what tells the outcome.
bool EconomyManager::loadWeaponEconomyModels() {
    if (!JSONDATA) {
        lastError_ = "Game data: nothing loaded yet";
        return false;
    }
    Reader r{file_, {}};
    std::vector<WeaponEconomyModel> weapons;
    if (!readWeapons(JSONDATA->root(), r, weapons)) {
        lastError_ = r.error;
        return false;
    }
    weaponsEconomyModels = std::move(weapons);
    return true;
}

bool EconomyManager::loadObjectiveTxts() {
    if (!JSONDATA) {
        lastError_ = "Game data: nothing loaded yet";
        return false;
    }
    Reader r{file_, {}};
    std::vector<std::string> objectives;
    if (!readObjectives(JSONDATA->root(), r, objectives)) {
        lastError_ = r.error;
        return false;
    }
    objectiveTxts = std::move(objectives);
    return true;
}

bool EconomyManager::LoadlevelRewardsandChallenge() {
    // Runs before the JSONDATA check, so the kill targets are rebuilt even when this returns
    // false.
    loadKillCounts();
    if (!JSONDATA) {
        lastError_ = "Game data: nothing loaded yet";
        return false;
    }
    Reader r{file_, {}};
    Rewards rewards;
    if (!readRewards(JSONDATA->root(), r, rewards)) {
        lastError_ = r.error;
        return false;
    }
    xpArr = std::move(rewards.xp);
    coinsArr = std::move(rewards.coins);
    recommendedWeaponArr = std::move(rewards.recommended);
    return true;
}

// A miss is logged on each call, so reading a table every frame with a bad level number would fill
// the log.
int EconomyManager::KillCount(int level) { return readTable(killCountArr, level, "killCountArr"); }
int EconomyManager::Xp(int level) { return readTable(xpArr, level, "xpArr"); }
int EconomyManager::Coins(int level) { return readTable(coinsArr, level, "coinsArr"); }
int EconomyManager::RecommendedWeapon(int level) {
    return readTable(recommendedWeaponArr, level, "recommendedWeaponArr");
}
std::string EconomyManager::ObjectiveText(int level) { return readTable(objectiveTxts, level, "objectiveTxts"); }

// The file name goes back to its initial value along with the document it described. The
// single-section loaders return false again until another load succeeds.
void EconomyManager::clear() {
    JSONDATA.reset();
    weaponsEconomyModels.clear();
    objectiveTxts.clear();
    xpArr.clear();
    coinsArr.clear();
    recommendedWeaponArr.clear();
    killCountArr.clear();
    lastError_.clear();
    file_ = "content/data/GameData.json";
}

}  // namespace SingleSceneTemplate

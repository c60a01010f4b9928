/*
 * Reads the level catalogue from JSON, checks it and answers lookups by chapter and level or by
 * global number. load finds the file, loadFromText parses it, and readCatalogue builds the
 * chapters, calling readLevel for each entry. A wrong overall shape yields no catalogue, while a
 * bad level stays in its slot with a problem text, so the numbers of the levels after it do not
 * shift. The shared catalogue sits in one slot that Instance, setInstance and reload go through.
 * GlobalLevelNumber stands apart: it counts by stored chapter sizes, not by the catalogue.
 */
#include "mission/LevelData.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "util/LoadedOnce.hpp"

namespace {

using platform::json::Type;
using platform::json::Value;

// A function-local static is built on first call, so code running during static initialisation can
// already use the slot.
LoadedOnce<LevelData>& shared() {
    static LoadedOnce<LevelData> slot;
    return slot;
}

// Limits of the numbers a level may hold: anything outside is a typing slip, and a mission run on
// it could not be won (a target of 0 clears the level before the first shot) or would pay absurdly.
struct Limit {
    const char* field;
    int64_t low, high;
    const char* why;  // for values below `low`
};
constexpr Limit kRewardCoins{"rewardCoins", 0, 1000000, "a reward cannot be negative"};
constexpr Limit kRequiredGun{"requiredGun", 0, 63, "a weapon index cannot be negative"};
constexpr Limit kEnemiesToKill{"enemiesToKill", 1, 1000, "a level needs at least one kill"};

// Describes a found value for an error message. Strings are quoted, so the text "5" can be told
// from the number 5.
std::string shown(const Value& v) {
    switch (v.type()) {
        case Type::Null:
            return "nothing";
        case Type::Array:
            return "a list";
        case Type::Object:
            return "an object";
        case Type::String:
            return platform::json::quote(v.text());
        default:
            return v.text();
    }
}

// Reads one level entry. A bad field leaves its default in place and is reported in `problem`
// (the first one found), so the caller can keep the level's slot and refuse to play it.
void readLevel(const Value& v, Level& out, const std::string& at, std::string& problem) {
    // The space after the field is part of the format: readCatalogue cuts the message at its first
    // space to insert the level's number and name.
    auto note = [&](const std::string& field, const std::string& what) {
        if (problem.empty()) problem = at + "." + field + " " + what;
    };
    if (!v.isObject()) {
        if (problem.empty()) problem = at + " expected an object, found " + shown(v);
        return;
    }
    auto text = [&](const char* key, std::string& dst) {
        const Value f = v.member(key);
        // A null value is no error: the default from Level stays.
        if (f.isNull()) return;
        if (!f.isString()) return note(key, "expected a text, found " + shown(f));
        dst = f.text();
    };
    auto number = [&](const Limit& lim, int& dst) {
        const Value f = v.member(lim.field);
        if (f.isNull()) return;
        // The type is tested first, so only JSON numbers reach getInt; an empty result is reported
        // as not being a whole number.
        const std::optional<int64_t> n = f.type() == Type::Int || f.type() == Type::Float ? f.getInt() : std::nullopt;
        if (!n) return note(lim.field, "expected a whole number, found " + shown(f));
        const std::string range = " (" + std::to_string(lim.low) + " to " + std::to_string(lim.high) + ")";
        // For enemiesToKill 0 this gives "0 is out of range (1 to 1000): a level needs at least
        // one kill". The destination keeps its default.
        if (*n < lim.low) return note(lim.field, f.text() + " is out of range" + range + ": " + lim.why);
        if (*n > lim.high) return note(lim.field, f.text() + " is out of range" + range);
        // The limits above all fit in an int, so the cast loses nothing once both checks have
        // passed.
        dst = static_cast<int>(*n);
    };
    text("name", out.name);
    text("objective", out.objective);
    number(kRewardCoins, out.rewardCoins);
    number(kRequiredGun, out.requiredGun);
    number(kEnemiesToKill, out.enemiesToKill);
    if (const Value b = v.member("built"); !b.isNull()) {
        if (!b.isBool())
            note("built", "expected true or false, found " + shown(b));
        else
            out.built = b.asBool();
    }
    // A misspelt key such as "rewardCoin" refuses the level; otherwise the default reward would
    // apply without notice. A new Level field has to be added to this list as well as read above.
    for (const std::string& key : v.keys())
        if (key != "name" && key != "objective" && key != "rewardCoins" && key != "requiredGun" &&
            key != "enemiesToKill" && key != "built")
            note(key, "is not a field of a level (name, objective, rewardCoins, requiredGun, enemiesToKill, built)");
}

// The catalogue from a parsed file. Null with `error` when the file's shape is wrong (no chapter
// list, a chapter that is not an object): numbering would be guesswork. A bad level only refuses
// that level.
std::shared_ptr<LevelData> readCatalogue(const Value& root, const std::string& file, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = file + ": " + what;
        return nullptr;
    };
    if (!root.isObject()) return fail("expected an object at the top");
    auto data = std::make_shared<LevelData>();
    // An unknown key here or in a chapter rejects the whole catalogue, unlike one inside a level,
    // which refuses just that level.
    for (const std::string& key : root.keys())
        if (key != "totalLevels" && key != "chapters")
            return fail(key + ": is not a field of the catalogue (totalLevels, chapters)");
    if (const Value t = root.member("totalLevels"); !t.isNull()) {
        const std::optional<int64_t> n = t.getInt();
        if (!t.isNumber() || !n) return fail("totalLevels: expected a whole number, found " + shown(t));
        // Only a claim; the levels really there are counted. Kept in range so the warning can say so.
        data->totalLevels = static_cast<int>(std::clamp<int64_t>(*n, -1, 1000000));
    }
    const Value chapters = root.member("chapters");
    if (!chapters.isArray())
        return fail(std::string("chapters: ") +
                    (chapters.isNull() ? "missing (a list is needed)" : "expected a list, found " + shown(chapters)));
    // Sized up front, so chapter indices match the file and the reference to a chapter's level
    // list taken below stays valid during the loop.
    data->chapters.resize(chapters.size());
    for (size_t c = 0; c < chapters.size(); ++c) {
        const std::string at = "chapters[" + std::to_string(c) + "]";
        const Value ch = chapters[c];
        if (!ch.isObject()) return fail(at + ": expected an object, found " + shown(ch));
        for (const std::string& key : ch.keys())
            if (key != "name" && key != "levels")
                return fail(at + "." + key + ": is not a field of a chapter (name, levels)");
        const Value name = ch.member("name");
        if (!name.isNull() && !name.isString()) return fail(at + ".name: expected a text, found " + shown(name));
        data->chapters[c].name = name.text();
        const Value levels = ch.member("levels");
        // A chapter without levels stays in the list, empty, and keeps its chapter number. Lookups
        // such as clampSelection have to cope with that.
        if (levels.isNull()) continue;
        if (!levels.isArray()) return fail(at + ".levels: expected a list, found " + shown(levels));
        auto& list = data->chapters[c].levels;
        list.resize(levels.size());
        for (size_t l = 0; l < levels.size(); ++l) {
            Level& lv = list[l];
            std::string problem;
            // The fields that did read well are kept in lv even when another one is bad, which is
            // why its name is available for the message.
            readLevel(levels[l], lv, at + ".levels[" + std::to_string(l) + "]", problem);
            if (problem.empty()) continue;
            // "chapters[1].levels[2].enemiesToKill 0 is out of range ..." becomes
            // "chapters[1].levels[2].enemiesToKill (level 1:2 "Crane Tower"): 0 is out of range ...".
            const size_t space = problem.find(' ');
            std::string who = " (level " + std::to_string(c) + ":" + std::to_string(l);
            if (!lv.name.empty()) who += " " + platform::json::quote(lv.name);
            who += ")";
            // A non-empty problem is what makes Level::playable() false, so storing the message is
            // also what refuses the level.
            lv.problem = file + ": " + problem.substr(0, space) + who + ": " + problem.substr(space + 1) +
                         "; the level is not played until this is fixed";
            data->problems.push_back(lv.problem);
        }
    }
    return data;
}

}  // namespace

LevelData* LevelData::Instance() {
    return shared().get([](std::string& error) { return load(error); }, "Level catalogue");
}

void LevelData::setInstance(std::shared_ptr<LevelData> data) { shared().set(std::move(data)); }

// Tries the name as given, then under "data/", so both "data/LevelData" and plain "LevelData" can
// find the same file.
std::shared_ptr<LevelData> LevelData::load(std::string& error, const std::string& name) {
    error.clear();
    auto path = platform::Resources::resolve(name, {".json"});
    if (!path) path = platform::Resources::resolve("data/" + name, {".json"});
    if (!path) {
        error = name + ": no such data file under " + platform::Resources::contentRoot();
        return nullptr;
    }
    const std::string shown = platform::Resources::displayPath(*path);
    std::string text;
    if (!platform::Resources::readFile(*path, text, error)) return nullptr;
    return loadFromText(text, shown, error);
}

// Test the returned pointer, not `error`, to learn whether loading worked: a catalogue with
// refused levels is returned with `error` set to the first refusal.
std::shared_ptr<LevelData> LevelData::loadFromText(const std::string& text, const std::string& shown,
                                                   std::string& error) {
    error.clear();
    platform::json::Document doc;
    platform::json::ParseError pe;
    if (!platform::json::Document::parse(text, doc, pe)) {
        error = shown + ": " + pe.message;
        return nullptr;
    }
    auto data = readCatalogue(doc.root(), shown, error);
    if (!data) return nullptr;
    for (const std::string& p : data->problems) platform::Log::warning(p);
    if (!data->problems.empty()) error = data->problems.front();
    if (data->totalLevels != data->levelCount())
        platform::Log::warning(shown + ": totalLevels says " + std::to_string(data->totalLevels) +
                               " but the chapters hold " + std::to_string(data->levelCount()) + " levels; using " +
                               std::to_string(data->levelCount()));
    return data;
}

bool LevelData::reload() {
    std::string error;
    // Loaded into a separate object first, so a failure leaves the shared catalogue untouched.
    // Refused levels do not stop the swap; loadFromText has already logged them.
    auto fresh = load(error);
    if (!fresh) {
        // With nothing read before, Instance() makes its own single attempt and report.
        if (LevelData* kept = Instance())
            platform::Log::warning("Level catalogue not reloaded: " + error + "; keeping the one read before (" +
                                   std::to_string(kept->levelCount()) + " levels)");
        return false;
    }
    setInstance(std::move(fresh));
    return true;
}

bool LevelData::isPlayable(int chapter, int level) const {
    const Level* l = levelAt(chapter, level);
    return l && l->playable();
}

// Checks run from missing to refused to unbuilt, so a level that is both refused and unbuilt
// reports its data problem.
std::string LevelData::whyNotPlayable(int chapter, int level) const {
    const Level* l = levelAt(chapter, level);
    const std::string which = "level " + std::to_string(chapter) + ":" + std::to_string(level);
    if (!l) return "no " + which + " in the level catalogue";
    if (!l->problem.empty()) return l->problem;
    if (!l->built)
        return which + " (\"" + l->name + "\") is not built yet; it is listed in the catalogue but cannot be played";
    return "";
}

// With 30 levels the last global number is 29, so a stored 29 is enough. An empty catalogue gives
// false.
bool LevelData::everyLevelOpen(int levelsUnlocked) const {
    // "LevelsUnlocked" is the highest open global level number: every level is open once it
    // reaches the last one.
    return levelCount() > 0 && levelsUnlocked >= levelCount() - 1;
}

int LevelData::levelCount() const {
    int n = 0;
    for (const Chapter& c : chapters) n += c.levelCount();
    return n;
}

// The range check here also protects levelAt, which relies on getting 0 for a bad chapter.
int LevelData::levelsInChapter(int chapter) const {
    if (chapter < 0 || chapter >= chapterCount()) return 0;
    return chapters[static_cast<size_t>(chapter)].levelCount();
}

std::vector<Level> LevelData::GetLevelList() const {
    std::vector<Level> all;
    all.reserve(static_cast<size_t>(levelCount()));
    for (const Chapter& c : chapters) all.insert(all.end(), c.levels.begin(), c.levels.end());
    return all;
}

// A chapter outside the catalogue has size 0, so every level number fails the test before anything
// is indexed. The pointer refers into the catalogue's own vectors and must not outlive them or a
// change to them.
const Level* LevelData::levelAt(int chapter, int level) const {
    if (level < 0 || level >= levelsInChapter(chapter)) return nullptr;
    return &chapters[static_cast<size_t>(chapter)].levels[static_cast<size_t>(level)];
}

// Walks the chapters, taking off each size. With sizes 4, 0 and 5, number 6 leaves 2 after the
// first chapter, still 2 after the empty one, and so finds level 2 of chapter 2.
const Level* LevelData::levelAtGlobal(int globalNumber) const {
    if (globalNumber < 0) return nullptr;
    int rest = globalNumber;
    for (const Chapter& c : chapters) {
        if (rest < c.levelCount()) return &c.levels[static_cast<size_t>(rest)];
        rest -= c.levelCount();
    }
    return nullptr;
}

// The inverse of levelAtGlobal: with sizes 4, 0 and 5, chapter 2 level 2 gives 2 + 4 + 0 = 6.
int LevelData::globalNumberOf(int chapter, int level) const {
    if (!levelAt(chapter, level)) return -1;
    int n = level;
    for (int c = 0; c < chapter; ++c) n += levelsInChapter(c);
    return n;
}

// Works on the copy c and writes `chapter` only at the end. The empty-catalogue test must come
// first, because the search below counts on at least one chapter with levels.
bool LevelData::clampSelection(int& chapter, int& level) const {
    if (levelCount() == 0) return false;
    if (levelAt(chapter, level)) return false;
    int c = chapter < 0 ? 0 : (chapter >= chapterCount() ? chapterCount() - 1 : chapter);
    if (levelsInChapter(c) == 0) {
        // The nearest chapter that has levels; ties go to the earlier one.
        int best = -1;
        // The strict comparison keeps the earlier chapter on a tie.
        for (int k = 0; k < chapterCount(); ++k)
            if (levelsInChapter(k) > 0 && (best < 0 || std::abs(k - c) < std::abs(best - c))) best = k;
        // Moving to another chapter: its first level if we came from above, its last from below.
        const int last = levelsInChapter(best) - 1;
        // With sizes 4, 0 and 5, chapter 1 is empty and both neighbours are one step away, so
        // chapter 0 wins and the level becomes 3, its last. Had only chapter 2 held levels, the
        // level would become 0.
        level = best < c ? last : (best > c ? 0 : level);
        c = best;
    }
    // Computed again for the chapter finally chosen. Chapter 9, level 7 with sizes 4, 0 and 5 ends
    // as chapter 2, level 4.
    const int last = levelsInChapter(c) - 1;
    if (level < 0) level = 0;
    if (level > last) level = last;
    chapter = c;
    return true;
}

// Returns a copy, so the caller's Level does not depend on the catalogue staying loaded. The
// correction applies to this result only; the stored selection is not rewritten.
Level LevelData::CurrentLevel() const {
    int c = SessionManager::currentChapter;
    int l = Sniper::Constants::GetCurrentLevelSelected();
    if (levelAt(c, l)) return *levelAt(c, l);
    // clampSelection overwrites c and l, so the requested pair is saved for the log.
    const int wantC = c, wantL = l;
    // The pair is already known to be missing, so false can only mean an empty catalogue, and
    // after true the levelAt below cannot be null.
    if (!clampSelection(c, l)) {
        platform::Log::warning("Level catalogue is empty; no level for chapter " + std::to_string(wantC) + ", level " +
                               std::to_string(wantL));
        return Level{};
    }
    platform::Log::warning("Level selection chapter " + std::to_string(wantC) + ", level " + std::to_string(wantL) +
                           " is not in the catalogue; using chapter " + std::to_string(c) + ", level " +
                           std::to_string(l));
    return *levelAt(c, l);
}

Level LevelData::SelectedLevel() {
    if (LevelData* d = Instance()) return d->CurrentLevel();
    platform::Log::warning("No level catalogue; using an empty level");
    return Level{};
}

// With stored sizes of 10 and 10, chapter 2, level 3 gives 3 + 10 + 10 = 23. Unlike globalNumberOf
// it does not check that the level exists.
int LevelData::GlobalLevelNumber(int chapter, int level) {
    // The stored values may be anything after a bad write; keep the walk short and the sum in range.
    constexpr int kMaxChapters = 1024;
    if (chapter > kMaxChapters) chapter = kMaxChapters;
    // Summed in 64 bits: at most 1024 int sizes plus the level cannot overflow it, so the clamps
    // below see the true sum.
    int64_t n = level;
    for (int c = 0; c < chapter; ++c) n += Sniper::Constants::GetLevelsInChapter(c);
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    return static_cast<int>(n);
}

void LevelData::describe(platform::TypeBuilder<LevelData>& t) { t.LS_FIELD(totalLevels).LS_FIELD(chapters); }

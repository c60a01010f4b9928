#include "mission/LevelData.hpp"

#include <cstdint>
#include <cstdlib>

#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Resources.hpp"
#include "util/LoadedOnce.hpp"

namespace {

LoadedOnce<LevelData>& shared() {
    static LoadedOnce<LevelData> slot;
    return slot;
}

bool validate(const LevelData& d, const std::string& file, std::string& error) {
    for (size_t c = 0; c < d.chapters.size(); ++c)
        for (size_t l = 0; l < d.chapters[c].levels.size(); ++l) {
            const Level& lv = d.chapters[c].levels[l];
            const std::string at = file + ": chapters[" + std::to_string(c) + "].levels[" + std::to_string(l) + "]";
            // A target of 0 would clear the level before the first shot.
            if (lv.enemiesToKill < 1) {
                error = at + ".enemiesToKill: a level needs at least one kill";
                return false;
            }
            if (lv.rewardCoins < 0) {
                error = at + ".rewardCoins: a reward cannot be negative";
                return false;
            }
            if (lv.requiredGun < 0) {
                error = at + ".requiredGun: a weapon index cannot be negative";
                return false;
            }
        }
    return true;
}

}  // namespace

LevelData* LevelData::Instance() {
    return shared().get([](std::string& error) { return load(error); }, "Level catalogue");
}

void LevelData::setInstance(std::shared_ptr<LevelData> data) {
    shared().set(std::move(data));
}

std::shared_ptr<LevelData> LevelData::loadFromText(const std::string& text, const std::string& label,
                                                   std::string& error) {
    auto data = std::make_shared<LevelData>();
    if (!platform::Resources::loadDataFromText(text, label, platform::Registry::describeStruct<LevelData>(), data.get(),
                                               error))
        return nullptr;
    if (!validate(*data, label, error)) return nullptr;
    return data;
}

std::shared_ptr<LevelData> LevelData::load(std::string& error, const std::string& name) {
    auto data = std::make_shared<LevelData>();
    if (!platform::Resources::loadData(name, platform::Registry::describeStruct<LevelData>(), data.get(), error))
        return nullptr;
    auto path = platform::Resources::resolve(name, {".json"});
    const std::string shown = path ? platform::Resources::displayPath(*path) : name;
    if (!validate(*data, shown, error)) return nullptr;
    if (data->totalLevels != data->levelCount())
        platform::Log::warning(shown + ": totalLevels says " + std::to_string(data->totalLevels) + " but the chapters hold " +
                               std::to_string(data->levelCount()) + " levels; using " +
                               std::to_string(data->levelCount()));
    return data;
}

int LevelData::levelCount() const {
    int n = 0;
    for (const Chapter& c : chapters) n += c.levelCount();
    return n;
}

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

const Level* LevelData::levelAt(int chapter, int level) const {
    if (level < 0 || level >= levelsInChapter(chapter)) return nullptr;
    return &chapters[static_cast<size_t>(chapter)].levels[static_cast<size_t>(level)];
}

const Level* LevelData::levelAtGlobal(int globalNumber) const {
    if (globalNumber < 0) return nullptr;
    int rest = globalNumber;
    for (const Chapter& c : chapters) {
        if (rest < c.levelCount()) return &c.levels[static_cast<size_t>(rest)];
        rest -= c.levelCount();
    }
    return nullptr;
}

int LevelData::globalNumberOf(int chapter, int level) const {
    if (!levelAt(chapter, level)) return -1;
    int n = level;
    for (int c = 0; c < chapter; ++c) n += levelsInChapter(c);
    return n;
}

bool LevelData::clampSelection(int& chapter, int& level) const {
    if (levelCount() == 0) return false;
    if (levelAt(chapter, level)) return false;
    int c = chapter < 0 ? 0 : (chapter >= chapterCount() ? chapterCount() - 1 : chapter);
    if (levelsInChapter(c) == 0) {
        // The nearest chapter that has levels; ties go to the earlier one.
        int best = -1;
        for (int k = 0; k < chapterCount(); ++k)
            if (levelsInChapter(k) > 0 && (best < 0 || std::abs(k - c) < std::abs(best - c))) best = k;
        // Moving to another chapter: its first level if we came from above, its last from below.
        const int last = levelsInChapter(best) - 1;
        level = best < c ? last : (best > c ? 0 : level);
        c = best;
    }
    const int last = levelsInChapter(c) - 1;
    if (level < 0) level = 0;
    if (level > last) level = last;
    chapter = c;
    return true;
}

Level LevelData::CurrentLevel() const {
    int c = SessionManager::currentChapter;
    int l = Sniper::Constants::GetCurrentLevelSelected();
    if (levelAt(c, l)) return *levelAt(c, l);
    const int wantC = c, wantL = l;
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

int LevelData::GlobalLevelNumber(int chapter, int level) {
    // The stored values may be anything after a bad write; keep the walk short and the sum in range.
    constexpr int kMaxChapters = 1024;
    if (chapter > kMaxChapters) chapter = kMaxChapters;
    int64_t n = level;
    for (int c = 0; c < chapter; ++c) n += Sniper::Constants::GetLevelsInChapter(c);
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    return static_cast<int>(n);
}

void LevelData::describe(platform::TypeBuilder<LevelData>& t) {
    t.field("totalLevels", &LevelData::totalLevels).field("chapters", &LevelData::chapters);
}

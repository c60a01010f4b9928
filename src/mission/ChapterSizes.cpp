/*
 * Brings the stored chapter sizes in line with the level catalogue, writing just the entries that
 * differ, so a repeat run with the same catalogue writes nothing and returns false.
 */
#include "mission/ChapterSizes.hpp"

#include <string>

#include "economy/Constants.hpp"
#include "mission/LevelData.hpp"
#include "platform/core/Log.hpp"

namespace ChapterSizes {

bool StoreFromCatalogue(const LevelData& catalogue) {
    bool wrote = false;
    // Sizes stored for chapters beyond the catalogue's count are left as they are.
    for (int c = 0; c < catalogue.chapterCount(); ++c) {
        const int size = catalogue.levelsInChapter(c);
        const int stored = Sniper::Constants::GetLevelsInChapter(c);
        if (stored == size) continue;
        platform::Log::info("chapter " + std::to_string(c) + " has " + std::to_string(size) +
                            " levels (stored: " + std::to_string(stored) + ")");
        Sniper::Constants::SetLevelsInChapter(c, size);
        wrote = true;
    }
    return wrote;
}

bool StoreFromCatalogue() {
    const LevelData* catalogue = LevelData::Instance();
    // False therefore means either no catalogue or nothing to change.
    return catalogue && StoreFromCatalogue(*catalogue);
}

}  // namespace ChapterSizes

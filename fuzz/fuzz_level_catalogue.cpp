// The level catalogue; a catalogue that loads answers lookups for every level it claims.
#include "FuzzSupport.hpp"
#include "mission/LevelData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto catalogue = LevelData::loadFromText(fuzz::text(data, size), "fuzz.json", error);
    if (catalogue) {
        for (int g = -1; g <= catalogue->levelCount(); ++g) (void)catalogue->levelAtGlobal(g);
        int chapter = 1000, level = -5;
        (void)catalogue->clampSelection(chapter, level);
    }
    return 0;
}

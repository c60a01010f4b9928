// "GameData": the economy tables, the weapon models and the objective texts.
#include "FuzzSupport.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The work happens on the first call only; later inputs in the same process reuse the
    // registered types and content root.
    fuzz::setUpOnce();
    using SingleSceneTemplate::EconomyManager;
    if (EconomyManager::loadGameEconomyFromText(fuzz::text(data, size), "fuzz.json")) {
        // The range is fixed, whatever the text held, so lookups below zero and beyond a short
        // table are tried too.
        for (int level = -1; level < 40; ++level) {
            (void)EconomyManager::Coins(level);
            (void)EconomyManager::Xp(level);
            (void)EconomyManager::KillCount(level);
            (void)EconomyManager::ObjectiveText(level);
        }
    }
    return 0;
}

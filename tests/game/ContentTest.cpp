// Every scene and prefab under content/ builds, and each level holds exactly the kills the
// catalogue asks of it.
#include <filesystem>
#include <set>

#include "MissionTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Content : missiontest::MissionFixture {
    // Content names ("prefabs/levels/Level1") of the JSON files below a content folder.
    static std::vector<std::string> filesUnder(const std::string& folder) {
        std::vector<std::string> out;
        const fs::path root(LONGSHOT_CONTENT_DIR);
        for (auto& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && e.path().extension() == ".json") {
                std::string name = fs::relative(e.path(), root).replace_extension().generic_string();
                out.push_back(name);
            }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// What a level's people add up to: the enemies that must die, by how they must die.
struct Kills {
    int enemies = 0;
    int headshotOnly = 0;
    int aiEnemies = 0;
    int total() const { return enemies + aiEnemies; }
};

Kills countKills(GameObject& level) {
    Kills k;
    for (auto* cb : level.getComponentsInChildren<CharacterBehaviour>(true)) {
        if (cb->type != CharacterTypeEnum::ENEMY || cb->isExploded) continue;
        ++k.enemies;
        k.headshotOnly += cb->HeadshotKill;
    }
    for (auto* cd : level.getComponentsInChildren<CharacterDamage>(true))
        if (cd->gameObject().layer() != 23) ++k.aiEnemies;
    return k;
}

}  // namespace

TEST_F(Content, EveryTopLevelSceneLoads) {
    for (const std::string& name : filesUnder("scenes")) {
        if (name.rfind("scenes/parts/", 0) == 0) continue;  // pieces of the scenes, included by them
        SCOPED_TRACE(name);
        newEngine();
        auto r = scenes().loadSceneNow(name.substr(std::string("scenes/").size()));
        EXPECT_TRUE(r.ok) << r.error;
        engine->run(2);
    }
}

TEST_F(Content, EveryPrefabBuildsOnItsOwn) {
    const std::vector<std::string> prefabs = filesUnder("prefabs");
    ASSERT_FALSE(prefabs.empty());
    for (const std::string& name : prefabs) {
        SCOPED_TRACE(name);
        newEngine();
        SceneLoader loader(*engine);
        auto r = loader.load(name);
        EXPECT_TRUE(r.ok) << r.error;
    }
}

TEST_F(Content, EachLevelHoldsTheKillsItsCatalogueEntryAsksFor) {
    loadGameplay();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    const LevelData* data = LevelData::Instance();
    ASSERT_NE(data, nullptr);
    const auto& chapter = data->chapters.at(0).levels;
    ASSERT_GE(gm->levelsArr.size(), chapter.size());
    std::set<const GameObject*> seen;
    for (size_t l = 0; l < chapter.size(); ++l) {
        SCOPED_TRACE("level " + std::to_string(l + 1));
        GameObject* level = gm->levelsArr[l].get();
        ASSERT_NE(level, nullptr);
        EXPECT_TRUE(seen.insert(level).second) << "two catalogue entries share a level object";
        ASSERT_NE(level->getComponent<LevelScript>(), nullptr);
        EXPECT_EQ(countKills(*level).total(), chapter[l].enemiesToKill);
    }
}

TEST_F(Content, TheChapterCarriesItsSpecialTargets) {
    loadGameplay();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    int headshotOnly = 0, escapers = 0, waves = 0, alerted = 0, nights = 0, detectors = 0, witnesses = 0;
    for (size_t l = 0; l < 6; ++l) {
        GameObject* level = gm->levelsArr[l].get();
        ASSERT_NE(level, nullptr);
        auto* ls = level->getComponent<LevelScript>();
        headshotOnly += countKills(*level).headshotOnly;
        waves += !ls->KillCountEnableObjects.empty() && ls->KillCountToEnable > 0;
        alerted += ls->isAlerted;
        nights += !ls->isDay;
        for (auto* cb : level->getComponentsInChildren<CharacterBehaviour>(true)) {
            detectors += cb->isDetectorKilled;
            auto* pf = cb->gameObject().getComponent<PathFollower>();
            if (!pf || pf->onPathEnd.bindings.empty() || pf->onPathEnd.bindings[0].method != "characterEscaped") continue;
            escapers += cb->type == CharacterTypeEnum::ENEMY;
            witnesses += cb->type == CharacterTypeEnum::CIVILIANFEMALE || cb->type == CharacterTypeEnum::CIVILIANMALE;
        }
    }
    EXPECT_GE(headshotOnly, 1);
    EXPECT_GE(escapers, 1);
    EXPECT_GE(waves, 1);
    EXPECT_GE(alerted, 1);
    EXPECT_GE(nights, 1);
    EXPECT_GE(detectors, 1);
    EXPECT_GE(witnesses, 1);
}

// Loading each built level of the catalogue the way a mission opens it: the gameplay scene with
// the level selected, up to the first frame with the level's object active and the player at its
// firing position. The goal is under 50 ms a level.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.hpp"
#include "app/GameSetup.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/nav/NavMesh.hpp"
#include "platform/nav/NavMeshSurface.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/EventSystem.hpp"

using namespace platform;

namespace {

struct Game {
    std::string dir;
    Engine* engine = nullptr;

    static Game& get() {
        static Game g;
        return g;
    }
    Game() {
        Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        std::string pattern = (std::filesystem::temp_directory_path() / "longshot-bench-levels-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
        StoredSettings::open(dir);
        registerEngineComponents(Registry::instance());
        longshot::registerGameComponents(Registry::instance());
        engine = new Engine();  // kept to the end of the process, like the game's
        StoredSettings::attach(*engine);
        engine->system<EventSystem>();
        longshot::startGame(*engine);
    }
};

struct Built {
    int chapter, level, global;
};

std::vector<Built> builtLevels() {
    std::vector<Built> out;
    if (const LevelData* data = LevelData::Instance())
        for (int c = 0; c < data->chapterCount(); ++c)
            for (int l = 0; l < data->levelsInChapter(c); ++l)
                if (data->isPlayable(c, l)) out.push_back({c, l, data->globalNumberOf(c, l)});
    return out;
}

void BM_LoadLevel(benchmark::State& state, Built b) {
    Game& game = Game::get();
    longshot::prepareSelection(b.chapter, b.level);
    for (auto _ : state) {
        SessionManager::LEVEL_END = false;
        Time::setTimeScale(1.0f);
        SceneLoadResult r = game.engine->system<SceneManager>().loadSceneNow("GamePlayScene");
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        game.engine->run(1);
        GamePlayManager* gm = GamePlayManager::instance.get();
        if (!gm || !gm->currentLevelScript || SessionManager::currentLevelNumber != b.global) {
            state.SkipWithError("the level did not open");
            break;
        }
    }
}

// The navigation mesh of a level that has one, built from the level's colliders as its surface
// does at the start, with the surface's build volume or over the whole level.
void BM_BuildNavMesh(benchmark::State& state, Built b, bool withVolume) {
    Game& game = Game::get();
    longshot::prepareSelection(b.chapter, b.level);
    SessionManager::LEVEL_END = false;
    Time::setTimeScale(1.0f);
    SceneLoadResult r = game.engine->system<SceneManager>().loadSceneNow("GamePlayScene");
    if (!r.ok) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    game.engine->run(1);
    GamePlayManager* gm = GamePlayManager::instance.get();
    NavMeshSurface* surface =
        gm && gm->currentLevelScript ? gm->currentLevelScript->getComponent<NavMeshSurface>() : nullptr;
    if (!surface) {
        state.SkipWithError("the level builds no navigation mesh");
        return;
    }
    NavMeshSystem& nav = game.engine->system<NavMeshSystem>();
    const std::optional<NavBuildVolume> volume = withVolume ? surface->buildVolume() : std::nullopt;
    int tiles = 0;
    for (auto _ : state) {
        if (!nav.buildFromScene(surface->settings, surface->layerMask, volume)) {
            state.SkipWithError(nav.lastError().c_str());
            break;
        }
        tiles = nav.navMesh()->tileCount();
    }
    state.counters["tiles"] = tiles;
}

// Levels whose root carries a navigation surface, read from their prefabs.
bool buildsNavMesh(const Built& b) {
    const auto text = Resources::loadText("prefabs/levels/Level" + std::to_string(b.global + 1));
    return text && text->find("\"NavMeshSurface\"") != std::string::npos;
}

}  // namespace

// The levels are known only once the game's content is set up, after static initialisation.
int main(int argc, char** argv) {
    Log::setMinimumLevel(LogLevel::Warning);
    Game::get();
    for (const Built& b : builtLevels())
        benchmark::RegisterBenchmark(
            ("BM_LoadLevel/" + std::to_string(b.chapter) + ":" + std::to_string(b.level)).c_str(), BM_LoadLevel, b)
            ->Unit(benchmark::kMillisecond);
    for (const Built& b : builtLevels()) {
        if (!buildsNavMesh(b)) continue;
        const std::string name = std::to_string(b.chapter) + ":" + std::to_string(b.level);
        for (bool volume : {true, false})
            benchmark::RegisterBenchmark(
                ((volume ? "BM_BuildNavMesh/volume/" : "BM_BuildNavMesh/whole/") + name).c_str(), BM_BuildNavMesh, b,
                volume)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

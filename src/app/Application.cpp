#include "app/Application.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <memory>

#include "app/GameSetup.hpp"
#include "app/Monkey.hpp"
#include "economy/Constants.hpp"
#include "frontend/LoadingScene.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/Backend.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/backend/sdl/SdlBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/settings/UserData.hpp"

namespace longshot {

using namespace platform;

namespace {

bool frameBudgetLeft(const Options& o, int frame, double elapsed) {
    if (o.frames) return frame < *o.frames;
    if (o.seconds) return elapsed + 1e-9 < *o.seconds;
    return true;
}

}  // namespace

int runApplication(const Options& options) {
    if (options.monkey) return runMonkey(options);
    if (!options.contentDir.empty()) Resources::setContentRoot(options.contentDir);
    const std::string dataDir = options.dataDir.empty() ? UserData::defaultDirectory() : options.dataDir;
    if (!StoredSettings::open(dataDir)) Log::warning("progress will not be saved: cannot use " + dataDir);

    const uint64_t seed = options.seed ? *options.seed
                                       : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::seed(seed);

    Registry& registry = Registry::instance();
    registerEngineComponents(registry);
    registerGameComponents(registry);

    Engine engine;
    StoredSettings::attach(engine);

    std::unique_ptr<Backend> backend;
    SdlBackend* window = nullptr;
    if (options.headless) {
        backend = std::make_unique<HeadlessBackend>();
    } else {
        if (!SdlBackend::displayAvailable()) {
            std::fprintf(stderr,
                         "No display found. Run without a window: longshot --headless --seconds 10 "
                         "(or SDL_VIDEODRIVER=offscreen for screenshots)\n");
            return 1;
        }
        WindowOptions w;
        w.width = options.windowWidth;
        w.height = options.windowHeight;
        w.fullscreen = options.fullscreen;
        w.vsync = !options.noVsync;
        w.screenshotPath = options.screenshot;
        w.screenshotFrames = options.frames.value_or(0);
        auto sdl = std::make_unique<SdlBackend>(w);
        window = sdl.get();
        backend = std::move(sdl);
    }
    std::string error;
    if (!backend->start(engine, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    startGame(engine);
    if (!options.botLevel.empty()) {
        // --level C:L: straight into that mission through the loading scene, as its card's PLAY
        // would; the choice lasts for this run and the save keeps the player's own.
        const auto colon = options.botLevel.find(':');
        auto number = [](const std::string& text) {
            const long n = std::strtol(text.c_str(), nullptr, 10);
            return static_cast<int>(std::clamp(n, 0L, 1000000L));
        };
        Sniper::Constants::HoldSelectionForThisRun(number(options.botLevel.substr(0, colon)),
                                                   number(options.botLevel.substr(colon + 1)));
        SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
    }

    const std::string first = options.scene.empty() ? "LoadingScene" : options.scene;
    SceneLoadResult loaded = engine.system<SceneManager>().loadSceneNow(first);
    if (!loaded.ok) {
        std::fprintf(stderr, "longshot: cannot load scene %s: %s\n", first.c_str(), loaded.error.c_str());
        return 1;
    }

    int frame = 0;
    double elapsed = 0.0;
    const bool screenshotRun = window && !options.screenshot.empty();
    while (!engine.quitRequested()) {
        if (!screenshotRun && !frameBudgetLeft(options, frame, elapsed)) break;
        double dt = 0.0;
        if (!backend->beginFrame(dt)) break;
        engine.step(dt);
        backend->endFrame();
        // Headless, broken content ends the run with one line; a window keeps the error panel up.
        if (options.headless && !LoadingScene::contentError().empty()) {
            std::fprintf(stderr, "longshot: the game cannot start: %s\n", LoadingScene::contentError().c_str());
            engine.applicationQuit();
            StoredSettings::save();
            return 3;
        }
        ++frame;
        elapsed += dt;
        if (screenshotRun && window->finished()) break;
    }
    engine.applicationQuit();
    StoredSettings::save();
    if (screenshotRun && window->screenshotFailed()) return 1;
    return 0;
}

}  // namespace longshot

/*
 * Runs one game process from parsed options to an exit code: it opens the stored settings, seeds
 * the random numbers, registers the component types, starts a window or headless backend and loads
 * the first scene. The main loop then asks the backend for a time step, advances the engine by it
 * and lets the scripted presser act on the state that step left. A quit request, a refused frame,
 * a used-up budget or a finished screenshot leaves the loop, after which the game is told to quit
 * and the settings are saved. With the monkey option, runMonkey takes over before any of this.
 */
#include "app/Application.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/GameSetup.hpp"
#include "app/Monkey.hpp"
#include "audio/GameSounds.hpp"
#include "economy/Constants.hpp"
#include "frontend/LoadingScene.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/Backend.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/settings/UserData.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"

namespace longshot {

using namespace platform;

namespace {

// --press: taps the named objects in order, each once it is on screen and the screen has been
// still for a moment, through the same pointer events a finger sends.
class Presser {
public:
    explicit Presser(std::vector<std::string> paths) : paths_(std::move(paths)) {}

    // A tap takes two calls: one finds the object and puts the finger down, the next lifts it at
    // the same spot and moves on. The first path is looked for on call 40; if it is there, the
    // lift comes on call 41 and the second path is looked for on call 81.
    void frame(Engine& engine) {
        if (next_ >= paths_.size()) return;
        auto& events = engine.system<EventSystem>();
        if (down_) {
            events.pointerUp(kFinger, at_);
            down_ = false;
            ++next_;
            wait_ = kSettleFrames;
            return;
        }
        // The count keeps falling below zero while an object is looked for, and the give-up test
        // below reads that negative count.
        if (--wait_ > 0) return;
        if (paths_[next_] == kBackKey) {
            Input::pressBack();
            ++next_;
            wait_ = kSettleFrames;
            return;
        }
        if (paths_[next_].rfind(kShowPrefix, 0) == 0) {
            // A look at a dialog without the play that brings it up (screenshots of the layout).
            if (GameObject* shown = find(engine, paths_[next_].substr(kShowPrefix.size())))
                shown->setActive(true);
            else
                Log::warning("--press: no object " + paths_[next_]);
            // The list moves on whether or not the object was found, so a wrong path here costs a
            // warning and not the presses after it.
            ++next_;
            wait_ = kSettleFrames;
            return;
        }
        GameObject* g = find(engine, paths_[next_]);
        auto* rt = g && g->activeInHierarchy() ? g->getComponent<RectTransform>() : nullptr;
        if (!rt) {
            if (wait_ < -kGiveUpFrames) {
                Log::warning("--press: " + paths_[next_] + " never showed; stopping the presses");
                // Moving the index to the end makes later calls return at the top. The first look
                // happens at 0, so this comes 601 frames after it.
                next_ = paths_.size();
            }
            return;
        }
        const auto c = rt->worldCorners();
        at_ = Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
        events.pointerDown(kFinger, at_);
        down_ = true;
    }

    static inline const std::string kBackKey = "BACK_KEY";  // the device back key (Esc)
    static inline const std::string kShowPrefix = "show:";  // switch an object on instead of tapping

private:
    static constexpr int kFinger = 0;
    static constexpr int kSettleFrames = 40;
    static constexpr int kGiveUpFrames = 600;

    // The first part of the path must be a root's whole name and the rest is looked up below that
    // root: UI/HUD is HUD under UI. The slash in the prefix test keeps a root named UI from
    // matching UIExtra/HUD.
    static GameObject* find(Engine& engine, const std::string& path) {
        for (GameObject* root : engine.roots()) {
            const std::string& name = root->name();
            if (path == name) return root;
            if (path.rfind(name + "/", 0) == 0)
                if (Transform* t = root->transform().find(path.substr(name.size() + 1))) return &t->gameObject();
        }
        return nullptr;
    }

    std::vector<std::string> paths_;
    size_t next_ = 0;
    int wait_ = kSettleFrames;
    bool down_ = false;
    Vec2 at_{0.0f};
};

// A frame limit wins over a time limit, and with neither the run is unbounded. The small slack
// absorbs rounding: ten steps of 0.1 add up to just under 1.0, which would otherwise buy an
// eleventh frame of a one-second run.
bool frameBudgetLeft(const Options& o, int frame, double elapsed) {
    if (o.frames) return frame < *o.frames;
    if (o.seconds) return elapsed + 1e-9 < *o.seconds;
    return true;
}

}  // namespace

int runApplication(const Options& options) {
    if (options.monkey) return runMonkey(options);
    // Nobody hears a headless game: its sounds are made at their lengths only.
    if (options.headless) GameSounds::makeSilent(true);
    if (!options.contentDir.empty()) Resources::setContentRoot(options.contentDir);
    const std::string dataDir = options.dataDir.empty() ? UserData::defaultDirectory() : options.dataDir;
    if (!StoredSettings::open(dataDir)) Log::warning("progress will not be saved: cannot use " + dataDir);

    const uint64_t seed = options.seed
                              ? *options.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::seed(seed);

    Registry& registry = Registry::instance();
    registerEngineComponents(registry);
    registerGameComponents(registry);

    Engine engine;
    StoredSettings::attach(engine);

    // Declared after the engine, so on every return it is destroyed first, while the engine it was
    // started with still exists.
    std::unique_ptr<Backend> backend;
    WindowBackend* window = nullptr;
    std::string error;
    if (options.headless) {
        backend = std::make_unique<HeadlessBackend>();
    } else {
        if (!displayAvailable()) {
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
        auto opened = openWindowBackend(w, error);
        if (!opened) {
            std::fprintf(stderr, "longshot: %s\n", error.c_str());
            return 1;
        }
        // The plain pointer is taken before the move empties opened. It stays valid because
        // backend keeps the object, and it stays null in a headless run.
        window = opened.get();
        backend = std::move(opened);
    }
    if (!backend->start(engine, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    startGame(engine);
    if (!options.botLevel.empty()) {
        // --level C:L: straight into that mission through the loading scene, as its card's PLAY
        // would; the choice lasts for this run and the save keeps the player's own.
        const auto colon = options.botLevel.find(':');
        // Text without a leading number gives 0 and the value is held to 0..1000000, so "1:x"
        // selects level 0 of chapter 1.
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

    Presser presser(options.presses);
    int frame = 0;
    double elapsed = 0.0;
    // Such a run ends when the window reports that it has finished. The frame count was handed to
    // the window as screenshotFrames, so the budget test must not cut the loop short.
    const bool screenshotRun = window && !options.screenshot.empty();
    while (!engine.quitRequested()) {
        if (!screenshotRun && !frameBudgetLeft(options, frame, elapsed)) break;
        double dt = 0.0;
        if (!backend->beginFrame(dt)) break;
        engine.step(dt);
        backend->endFrame();
        presser.frame(engine);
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
    // Quitting comes before the save so that settings written while the game shuts down still
    // reach the disk.
    engine.applicationQuit();
    StoredSettings::save();
    if (screenshotRun && window->screenshotFailed()) return 1;
    return 0;
}

}  // namespace longshot

// Frame cost of a busy scene, and the cost of loading a large scene file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;

namespace {

// Measures two costs: stepping a frame with thousands of small behaviours and waiting routines,
// and loading a scene of a thousand squads from disk. Spinner does a tiny update every frame,
// while Sleeper only keeps a suspended routine alive. Mover exists for the loading test, where its
// described fields are filled from generated JSON. That test writes the file to a scratch
// directory, points the content root at it, and restores the root afterwards.
struct Spinner : Behaviour {
    float angle = 0.0f;
    float speed = 90.0f;
    void update() override { angle += speed * Time::deltaTime(); }
};

struct Sleeper : Behaviour {
    int wakes = 0;
    Routine doze() {
        // The loop has no exit, so the routine never finishes. A wait of a million seconds at 1/60
        // s a step is 60 million frames, so in practice it stays suspended.
        for (;;) {
            co_await seconds(1.0e6f);
            ++wakes;
        }
    }
    void start() override { startRoutine(doze()); }
};

struct Mover : Behaviour {
    float speed = 1.0f;
    Vec3 offset{0.0f};
    std::string label;
    Ref<GameObject> target;
    Ref<Mover> leader;
    // These names must match the JSON keys that bigScene() writes. Between them the fields cover a
    // number, a vector, a string, an object reference and a component reference.
    static void describe(TypeBuilder<Mover>& t) {
        t.LS_FIELD(speed).LS_FIELD(offset).LS_FIELD(label).LS_FIELD(target).LS_FIELD(leader);
    }
};

void BM_FrameWithBusyScene(benchmark::State& state) {
    Engine engine;
    const int behaviours = 10000, routines = 1000;
    for (int i = 0; i < behaviours; ++i) engine.createObject("Spinner").addComponent<Spinner>();
    for (int i = 0; i < routines; ++i) engine.createObject("Sleeper").addComponent<Sleeper>();
    engine.step(1.0 / 60);  // starts run, routines begin waiting
    for (auto _ : state) engine.step(1.0 / 60);
    state.counters["behaviours"] = behaviours + routines;
    // Read after the timed frames, so it shows whether all 1,000 routines were still waiting.
    state.counters["routines"] = static_cast<double>(engine.routines().runningCount());
}
BENCHMARK(BM_FrameWithBusyScene)->Unit(benchmark::kMicrosecond);

// 1,000 squads of five: a root with a mover and four children, one of which also moves and
// refers across the scene.
std::string bigScene() {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < 1000; ++i) {
        const std::string n = "Squad" + std::to_string(i);
        // Each squad refers to the next, and the modulo sends Squad999 back to Squad0. Nearly
        // every reference therefore names an object that comes later in the file.
        const std::string other = "Squad" + std::to_string((i + 1) % 1000);
        // The comma goes before every squad but the first, which keeps the array valid JSON with
        // no trailing comma.
        if (i) s += ",\n";
        s += "{\"name\": \"" + n + "\", \"tag\": \"Enemy\", \"position\": [" + std::to_string(i) +
             ", 0, 5], \"rotation\": [0, 45, 0],"
             " \"components\": [{\"type\": \"Mover\", \"speed\": 2.5, \"offset\": [0, 1, 0], \"label\": \"lead\","
             " \"target\": \"" +
             other + "/Point\", \"leader\": \"" + other +
             "#Mover\"}],"
             " \"children\": [{\"name\": \"Point\", \"position\": [0, 0, 1]}, {\"name\": \"Body\"},"
             " {\"name\": \"Head\", \"position\": [0, 1.7, 0]},"
             " {\"name\": \"Gun\", \"components\": [{\"type\": \"Mover\", \"target\": \"" +
             n + "/Point\"}]}]}";
    }
    return s + "\n]}\n";
}

void BM_LoadLargeScene(benchmark::State& state) {
    // The scene file names the type "Mover", so it has to be registered before the load.
    Registry::instance().add<Mover>();
    // The process id keeps benchmarks running side by side out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("longshot-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the first load.
    std::ofstream(dir / "scenes" / "Big.json") << bigScene();
    const std::string previous = Resources::contentRoot();
    Resources::setContentRoot(dir.string());
    {
        // The inner scope destroys the engine before the content root is restored and the
        // directory deleted.
        Engine engine;
        size_t objects = 0;
        for (auto _ : state) {
            SceneLoadResult r = SceneLoader(engine).load("scenes/Big");
            if (!r.ok) {
                state.SkipWithError(r.error.c_str());
                break;
            }
            objects = engine.objectCount();
            // Clearing the scene is left out of the time, and each load starts without the objects
            // of the one before. The count is taken first, while they still exist.
            state.PauseTiming();
            engine.destroyScene();
            state.ResumeTiming();
        }
        state.counters["objects"] = static_cast<double>(objects);
    }
    Resources::setContentRoot(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadLargeScene)->Unit(benchmark::kMillisecond);

}  // namespace

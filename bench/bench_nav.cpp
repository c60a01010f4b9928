// Navigation costs on a full-size level: building the mesh as the level loads, and stepping a
// crowd of agents each frame.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMesh.hpp"
#include "platform/nav/NavMeshBuilder.hpp"
#include "platform/nav/NavMeshSystem.hpp"

using namespace platform;

namespace {

// 200 m x 200 m of ground with 300 buildings, crates and walls.
NavMeshBuilder level() {
    NavMeshBuilder b;
    b.addGroundQuad({-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100});
    // A fixed seed gives the same layout on every call, so both benchmarks work on the same level.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-95, 95), size(0.5f, 4.0f), yaw(0, 90);
    for (int i = 0; i < 300; ++i) {
        // These are half extents: footprints are 1 to 8 m a side and heights 2 to 16 m. Using
        // half.y as the centre height below rests each box on the ground.
        const Vec3 half(size(rng), size(rng) * 2.0f, size(rng));
        b.addBox({pos(rng), half.y, pos(rng)}, half, math::euler(0, yaw(rng), 0));
    }
    return b;
}

void BM_BuildLevel200m300Boxes(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Warning);
    // The geometry is gathered once, outside the loop, so only build() is timed.
    const NavMeshBuilder b = level();
    int polys = 0;
    for (auto _ : state) {
        auto r = b.build();
        if (!r) state.SkipWithError(r.error.c_str());
        // A failed build may leave no mesh, so the pointer is checked before it is asked for its
        // count.
        polys = r.mesh ? r.mesh->polygonCount() : 0;
        benchmark::DoNotOptimize(r.mesh.get());
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BuildLevel200m300Boxes)->Unit(benchmark::kMillisecond);

void BM_Step50Agents(benchmark::State& state) {
    Log::setMinimumLevel(LogLevel::Warning);
    Engine engine;
    NavMeshSystem& nav = engine.system<NavMeshSystem>();
    nav.setNavMesh(level().build().mesh);
    std::mt19937 rng(3);
    // Starts fall within 25 m of the centre and destinations within 90 m, so paths often cross
    // much of the level.
    std::uniform_real_distribution<float> near(-25, 25), far(-90, 90);
    std::vector<NavAgent*> agents;
    // A squad's worth of people in one district, heading out across the level.
    while (agents.size() < 50) {
        GameObject& go = engine.createObject("Agent");
        go.transform().setPosition({near(rng), 0, near(rng)});
        auto& a = go.addComponent<NavAgent>();
        // A random start can land where there is no mesh, such as inside a building. That object
        // is removed and another drawn, so the loop ends with exactly 50 usable agents.
        if (!a.isOnNavMesh()) {
            engine.destroyImmediate(go);
            continue;
        }
        agents.push_back(&a);
    }
    auto send = [&](NavAgent& a) {
        // A rejected destination is replaced by a new random one, up to ten times. An agent that
        // fails all ten still has no path, so the timed loop tries it again after the next step.
        for (int tries = 0; tries < 10 && !a.setDestination({far(rng), 0, far(rng)}); ++tries) {
        }
    };
    for (NavAgent* a : agents) send(*a);
    for (auto _ : state) {
        // The navigation system is stepped directly, which keeps the rest of the engine's frame
        // out of the figure.
        nav.step(1.0f / 60.0f);
        for (NavAgent* a : agents)
            if (!a->hasPath()) {
                // Choosing a new destination is not part of the step being measured, so the clock
                // stops for it.
                state.PauseTiming();
                send(*a);
                state.ResumeTiming();
            }
    }
}
BENCHMARK(BM_Step50Agents)->Unit(benchmark::kMicrosecond);

}  // namespace

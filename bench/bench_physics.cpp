// Raycasts into a level-sized scene: 2,000 boxes and spheres spread over 200 m x 200 m.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/SphereCollider.hpp"

using namespace platform;

namespace {

// Scatters 2,000 static colliders and prepares 1,000 rays, then times ray queries and a physics
// step against them. The constructor does all the random work, so the loops measure only the
// physics calls. Each benchmark builds its own Level, and the fixed seed makes them alike.
struct Level {
    Engine engine;
    // Each pair is an origin and a direction; the direction is the full vector to the target, not
    // a unit vector.
    std::vector<std::pair<Vec3, Vec3>> rays;

    Level() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-100.0f, 100.0f), high(0.0f, 20.0f), size(0.5f, 6.0f),
            turn(0.0f, 360.0f);
        for (int i = 0; i < 2000; ++i) {
            GameObject& go = engine.createObject("Prop");
            go.transform().setPosition({across(rng), high(rng), across(rng)});
            if (i % 2 == 0) {
                go.transform().setEulerAngles({0, turn(rng), 0});
                go.addComponent<BoxCollider>().setSize({size(rng), size(rng), size(rng)});
            } else {
                // The drawn size is a diameter, so radii run from 0.25 to 3.
                go.addComponent<SphereCollider>().setRadius(size(rng) * 0.5f);
            }
        }
        // Shots from firing positions around the edge towards points across the level.
        for (int i = 0; i < 1000; ++i) {
            // Origins lie 10 m outside the level's edge and above the highest prop centre, which
            // is at most 20.
            const Vec3 from(across(rng), 25.0f, -110.0f);
            const Vec3 to(across(rng), high(rng), across(rng));
            rays.emplace_back(from, to - from);
        }
        // No engine step has run yet, so the positions set above are passed to the physics world
        // here, before the first query.
        engine.system<PhysicsWorld>().syncTransforms();
    }
};

void BM_Raycast1000Into2000Colliders(benchmark::State& state) {
    Level level;
    int hits = 0;
    for (auto _ : state) {
        for (auto& [o, d] : level.rays) {
            RaycastHit hit;
            // The 300 limit reaches every target: the longest possible ray spans 200 by 25 by 210,
            // about 291.
            hits += Physics::raycast(o, d, hit, 300.0f) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    // The hits add up over all iterations, so dividing by their number gives the hits for one
    // batch of 1,000 rays.
    state.counters["hits/batch"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast1000Into2000Colliders)->Unit(benchmark::kMillisecond);

void BM_Raycast1000Unbounded(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        int hits = 0;
        // This form takes no distance limit and returns no hit details, only whether something was
        // struck.
        for (auto& [o, d] : level.rays) hits += Physics::raycast(o, d) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Raycast1000Unbounded)->Unit(benchmark::kMillisecond);

void BM_StepWith2000StaticColliders(benchmark::State& state) {
    Level level;
    auto& world = level.engine.system<PhysicsWorld>();
    for (auto _ : state) world.simulate(0.02f);
}
BENCHMARK(BM_StepWith2000StaticColliders)->Unit(benchmark::kMicrosecond);

}  // namespace

// Stepping many running tweens: the per-frame cost the tween runner adds.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace {

// Passed as both arguments of each step, so an iteration advances the tweens by the same amount
// however fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

void BM_StepTransformTweens(benchmark::State& state) {
    // The registration's Arg supplies this number. Building the objects and tweens stays outside
    // the timed loop, so only step() is measured.
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i) {
        GameObject& g = engine.createObject("T");
        // The remainders vary the work: i = 8 gives a target z of 1, a duration of 1 + 3 * 0.25 =
        // 1.75 seconds and ease number 8. Endless loops keep the tweens running however many
        // iterations the library picks.
        Tweens::localMove(g.transform(), {0, 1, static_cast<float>(i % 7)}, 1.0f + (i % 5) * 0.25f)
            .setLoops(-1, LoopType::Yoyo)
            .setEase(static_cast<Ease>(i % 19));
    }
    TweenManager& tweens = engine.system<TweenManager>();
    for (auto _ : state) tweens.step(kFrame, kFrame);
    // Read after the timed loop, so the report shows how many tweens were still active at the end.
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_StepTransformTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_StepValueTweens(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    // Sized in full before any tween is made: the lambdas below keep pointers to the elements, and
    // a vector that grew later would leave them dangling.
    std::vector<float> values(static_cast<size_t>(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        Tweens::to([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, 2.0f).setLoops(-1, LoopType::Restart);
    }
    TweenManager& tweens = engine.system<TweenManager>();
    for (auto _ : state) tweens.step(kFrame, kFrame);
    // Keeps the compiler from treating the values the setters write as unused.
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_StepValueTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A few hundred sequences of three tweens each, as a busy HUD would run.
void BM_StepSequences(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    for (int i = 0; i < count; ++i) {
        GameObject& g = engine.createObject("S");
        // The empty callback brings a callback's dispatch into the measured work without adding
        // any of its own.
        Tweens::sequence()
            .append(Tweens::localMove(g.transform(), {1, 0, 0}, 0.5f))
            .join(Tweens::scale(g.transform(), 2.0f, 0.25f))
            .append(Tweens::localRotate(g.transform(), {0, 90, 0}, 0.5f))
            .appendCallback([] {})
            .setLoops(-1, LoopType::Yoyo);
    }
    TweenManager& tweens = engine.system<TweenManager>();
    for (auto _ : state) tweens.step(kFrame, kFrame);
}
BENCHMARK(BM_StepSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

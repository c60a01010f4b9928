#pragma once
// The engine's tween runner: steps every running tween once per frame in the Animate phase
// (after the routines, before lateUpdate), with scaled time or, for tweens set to unscaled
// updates, real time. Game code reaches it through Tweens (Tweens.hpp).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.hpp"

namespace platform {

namespace detail {
class TweenCore;
}

class TweenManager : public System {
public:
    // Where tweens run among the Animate hooks (lower runs first).
    static constexpr int kHookOrder = 200;

    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Engine& engine() { return engine_; }

    // Takes a new tween; it first moves in the next Animate phase.
    void add(std::shared_ptr<detail::TweenCore> tween);
    // Stops a tween (after jumping it to its end when `complete`) and calls its onKill.
    void kill(detail::TweenCore& tween, bool complete);
    // Every tween of an object (or of a component, or of any component of an object).
    int killTarget(const Object& target, bool complete);
    int killAll(bool complete);
    bool isTweening(const Object& target) const;
    // Tweens that run by themselves (a sequence counts once, with what it holds).
    size_t activeCount() const;

    // Advances every tween; the Animate hook calls this with the frame's times.
    void step(float scaledDelta, float unscaledDelta);

    // Shakes draw their offsets from here; the seed makes a run repeatable.
    void setSeed(uint64_t seed);
    float random01();

private:
    Engine& engine_;
    Engine::HookId hook_;
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    bool stepping_ = false;
    uint64_t rng_ = 0;
};

}  // namespace platform

/*
 * Owns the list of tweens and drives it from one Animate hook. Each step adds the frame's scaled
 * or real delta to a tween's clock, seeks the tween to that time and kills it once the clock
 * reaches its full duration. Killing marks the tween and calls its onKill, but leaves it in the
 * list. The list shrinks at the end of step, which also drops tweens that now have a parent, so
 * indexes stay valid while callbacks run.
 */
#include "platform/tween/TweenManager.hpp"

#include <algorithm>
#include <cmath>

#include "platform/tween/TweenCore.hpp"

namespace platform {

namespace {
constexpr uint64_t kDefaultSeed = 0x5eed'1e55'0b57'ac1eULL;
}

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    setSeed(kDefaultSeed);
    hook_ = engine_.addHook(Phase::Animate, kHookOrder, [this] {
        const TimeState& t = engine_.clock().state();
        step(t.deltaTime, t.unscaledDeltaTime);
    });
}

TweenManager::~TweenManager() { engine_.removeHook(hook_); }

void TweenManager::add(std::shared_ptr<detail::TweenCore> tween) {
    if (!tween) return;
    tween->manager = this;
    tweens_.push_back(std::move(tween));
}

void TweenManager::kill(detail::TweenCore& tween, bool complete) {
    if (tween.killed) return;
    if (complete) tween.finish();
    if (tween.killed) return;  // its onComplete killed it already
    tween.killed = true;
    if (tween.onKill) {
        // The callback is moved to a local and the member cleared, so it cannot fire twice. The
        // killed flag is already set, so an onKill that kills the same tween returns at once.
        auto fn = std::move(tween.onKill);
        tween.onKill = nullptr;
        fn();
    }
}

int TweenManager::killTarget(const Object& target, bool complete) {
    int count = 0;
    // Kill works on a copy: completing a tween runs callbacks that may add tweens.
    auto list = tweens_;
    for (auto& t : list) {
        if (t->killed || t->parent) continue;
        if (t->targets(target)) {
            kill(*t, complete);
            ++count;
        } else {
            t->killNested(target, complete, count);
        }
    }
    return count;
}

int TweenManager::killAll(bool complete) {
    int count = 0;
    auto list = tweens_;
    for (auto& t : list) {
        if (t->killed || t->parent) continue;
        kill(*t, complete);
        ++count;
    }
    return count;
}

bool TweenManager::isTweening(const Object& target) const {
    for (auto& t : tweens_)
        if (!t->killed && !t->parent && (t->targets(target) || t->tweensNested(target))) return true;
    return false;
}

size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto& t : tweens_)
        if (!t->killed && !t->parent && !t->targetGone()) ++n;
    return n;
}

void TweenManager::step(float scaledDelta, float unscaledDelta) {
    if (stepping_) return;
    stepping_ = true;
    // Tweens added by callbacks during this step join the list behind `n` and move next frame.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // Callbacks may grow and reallocate the vector, but the tween itself stays put, since the
        // list shares its ownership until the erase below.
        detail::TweenCore* t = tweens_[i].get();
        if (t->killed || t->parent || t->paused) continue;
        if (t->targetGone()) {
            kill(*t, false);
            continue;
        }
        // A negative or non-finite time scale counts as 0, which holds the tween still.
        const float scale = std::isfinite(t->timeScale) ? std::max(t->timeScale, 0.0f) : 0.0f;
        const double dt = static_cast<double>(t->unscaled ? unscaledDelta : scaledDelta) * scale;
        if (!(dt > 0.0)) continue;
        t->clock += dt;
        const double full = t->fullDuration();
        // With a full length of 0.4, a clock at 0.41 seeks to 0.4. Endless tweens have an infinite
        // length, so the test below never ends them.
        t->seek(std::min(t->clock, full), true);
        if (!t->killed && t->clock >= full) kill(*t, false);
    }
    stepping_ = false;
    std::erase_if(tweens_, [](const std::shared_ptr<detail::TweenCore>& t) { return t->killed || t->parent; });
}

// A zero state would make xorshift return zeros forever, so seed 0 selects the default.
void TweenManager::setSeed(uint64_t seed) { rng_ = seed ? seed : kDefaultSeed; }

float TweenManager::random01() {
    // xorshift64*: small, fast, and the same on every platform.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const uint64_t r = rng_ * 0x2545F4914F6CDD1DULL;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to, but not including, 1.
    return static_cast<float>(r >> 40) / static_cast<float>(1ULL << 24);
}

}  // namespace platform

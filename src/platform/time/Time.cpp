/*
 * Turns each frame's real duration into scaled time and a store of fixed steps. A frame runs as
 * beginFrame, then nextFixedStep until it returns false, then endFixedSteps, because each step
 * overwrites deltaTime and only the last call puts the frame's own value back. The static Time
 * functions act on the clock last set as current, or on a fallback when there is none.
 */
#include "platform/time/Time.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
Clock* g_current = nullptr;
Clock g_fallback;  // so that code run outside an engine (a unit test of a formula) reads zeros
constexpr float kMinFixedStep = 0.0001f;
}  // namespace

Clock* Clock::current() { return g_current ? g_current : &g_fallback; }
void Clock::setCurrent(Clock* clock) { g_current = clock; }

void Clock::beginFrame(double realSeconds) {
    // The frame still counts, but it adds no time.
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;  // odd clocks: a frame of nothing
    state_.realtimeSinceStartup += realSeconds;
    // With the default maximum of 1/3, a 2 s stall adds 2 s to the real clock but only 0.333 s to
    // everything below, fixed steps included.
    const float clamped = std::min(static_cast<float>(realSeconds), state_.maximumDeltaTime);
    state_.unscaledDeltaTime = clamped;
    state_.unscaledTime += clamped;
    frameDelta_ = clamped * state_.timeScale;
    state_.deltaTime = frameDelta_;
    state_.time += frameDelta_;
    state_.timeSinceLevelLoad += frameDelta_;
    // Exponential smoothing over roughly the last ten frames.
    state_.smoothDeltaTime = state_.frameCount == 0 ? frameDelta_ : state_.smoothDeltaTime * 0.9f + frameDelta_ * 0.1f;
    state_.frameCount += 1;
    accumulator_ += frameDelta_;
}

bool Clock::nextFixedStep() {
    if (state_.timeScale <= 0.0f) return false;
    // The tolerance lets a step run when rounding leaves the sum a hair short. A 0.05 s frame with
    // 0.02 steps gives two steps and carries 0.01 over to the next frame.
    if (accumulator_ + 1e-6f < state_.fixedDeltaTime) {
        return false;
    }
    accumulator_ -= state_.fixedDeltaTime;
    state_.fixedTime += state_.fixedDeltaTime;
    state_.inFixedStep = true;
    state_.deltaTime = state_.fixedDeltaTime;
    return true;
}

void Clock::endFixedSteps() {
    state_.inFixedStep = false;
    state_.deltaTime = frameDelta_;
}

void Clock::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) scale = 0.0f;
    state_.timeScale = scale;
}

void Clock::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds)) return;
    // The floor matters because a step of zero would never drain the accumulator, and the loop
    // over nextFixedStep would not end.
    state_.fixedDeltaTime = std::max(seconds, kMinFixedStep);
}

void Clock::setMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    state_.maximumDeltaTime = seconds;
}

const TimeState& Time::state() { return Clock::current()->state(); }
void Time::setTimeScale(float scale) { Clock::current()->setTimeScale(scale); }
void Time::setFixedDeltaTime(float seconds) { Clock::current()->setFixedDeltaTime(seconds); }

}  // namespace platform

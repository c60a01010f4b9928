#pragma once
#include <cstdint>

namespace platform {

// Everything a frame knows about time. Scaled values stop while timeScale is 0; unscaled and
// real values keep going (pause menus and real-time waits rely on that).
struct TimeState {
    float deltaTime = 0.0f;          // scaled; inside fixedUpdate it reads fixedDeltaTime
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame, after the clamp
    float smoothDeltaTime = 0.0f;    // scaled, smoothed over recent frames
    float time = 0.0f;               // scaled seconds since start
    float unscaledTime = 0.0f;       // real seconds since start (clamped frames summed)
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the simulation accepts
    float timeSinceLevelLoad = 0.0f;
    int64_t frameCount = 0;
    double realtimeSinceStartup = 0.0;  // real clock, never clamped
    bool inFixedStep = false;
};

// The frame clock: turns real frame durations into scaled time and fixed steps.
class Clock {
public:
    // Starts a frame that lasted `realSeconds` of real time.
    void beginFrame(double realSeconds);
    // True while another fixed step fits in the scaled time accumulated so far; advances fixedTime.
    bool nextFixedStep();
    void endFixedSteps();
    void levelLoaded() { state_.timeSinceLevelLoad = 0.0f; }

    void setTimeScale(float scale);
    void setFixedDeltaTime(float seconds);
    void setMaximumDeltaTime(float seconds);

    const TimeState& state() const { return state_; }
    TimeState& mutableState() { return state_; }

    static Clock* current();
    static void setCurrent(Clock* clock);

private:
    TimeState state_;
    float accumulator_ = 0.0f;
    float frameDelta_ = 0.0f;
};

// Read access for game code, in the engine's usual spelling: Time::deltaTime(), Time::timeScale().
struct Time {
    static const TimeState& state();
    static float deltaTime() { return state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static float smoothDeltaTime() { return state().smoothDeltaTime; }
    static float time() { return state().time; }
    static float unscaledTime() { return state().unscaledTime; }
    static float timeScale() { return state().timeScale; }
    static float fixedDeltaTime() { return state().fixedDeltaTime; }
    static float fixedTime() { return state().fixedTime; }
    static float timeSinceLevelLoad() { return state().timeSinceLevelLoad; }
    static int64_t frameCount() { return state().frameCount; }
    static double realtimeSinceStartup() { return state().realtimeSinceStartup; }
    static void setTimeScale(float scale);
    static void setFixedDeltaTime(float seconds);
};

}  // namespace platform

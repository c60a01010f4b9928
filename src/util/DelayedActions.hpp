#pragma once
// Small timed components: delayed scene events, objects shown for a while, self-removal.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

// Invokes onDelay `delay` seconds of game time after it first starts.
class DelayedEvent : public platform::Behaviour {
public:
    float delay = 0.0f;
    platform::SceneEvent<> onDelay;
    static void describe(platform::TypeBuilder<DelayedEvent>& t);
    void start() override;

private:
    platform::Routine run();
};

// enableStuff activates every object of `objects` (wired to scene events).
class DelayedEnable : public platform::Behaviour {
public:
    float enableTime = 0.0f;  // kept for the scenes that set it
    std::vector<platform::Ref<platform::GameObject>> objects;
    static void describe(platform::TypeBuilder<DelayedEnable>& t);
    void enableStuff();
};

// Each time it is enabled: plays the audio source on its object (if any), then deactivates the
// object after enableDuration seconds of real time. A press on the screen hides it at once.
class AutoDisabler : public platform::Behaviour {
public:
    float enableDuration = 2.0f;
    static void describe(platform::TypeBuilder<AutoDisabler>& t);
    void onEnable() override;
    void update() override;

private:
    platform::Routine hideLater(float seconds);
    platform::RoutineHandle timer_;
    int64_t shownFrame_ = -1;
};

// Each time it is enabled, deactivates its object after enableDuration seconds of real time.
class AutoDisabler1 : public platform::Behaviour {
public:
    float enableDuration = 2.0f;
    static void describe(platform::TypeBuilder<AutoDisabler1>& t);
    void onEnable() override;

private:
    platform::Routine hideLater(float seconds);
};

// Destroys its object 0.2 s of game time after being enabled.
class DestroyMe : public platform::Behaviour {
public:
    static constexpr float kDelay = 0.2f;
    static void describe(platform::TypeBuilder<DestroyMe>& t);
    void onEnable() override;
};

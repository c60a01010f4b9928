/*
 * Timed components built on routines: onEnable or start launches a routine that waits, then raises
 * an event or deactivates the object. DelayedEvent waits in game time, while the two disablers
 * wait in real time, so they still hide their object when game time is stopped. DestroyMe leaves
 * the wait to the engine's delayed destroy.
 */
#include "util/DelayedActions.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Input.hpp"

using namespace platform;

void DelayedEvent::describe(TypeBuilder<DelayedEvent>& t) { t.LS_FIELD(delay).LS_FIELD(onDelay); }

void DelayedEvent::start() { startRoutine(run()); }

Routine DelayedEvent::run() {
    co_await seconds(delay);
    onDelay.invoke();
}

void DelayedEnable::describe(TypeBuilder<DelayedEnable>& t) {
    t.LS_FIELD(enableTime).LS_FIELD(objects).method("enableStuff", &DelayedEnable::enableStuff);
}

// Acts at once, without reading enableTime; empty references are skipped.
void DelayedEnable::enableStuff() {
    for (auto& o : objects)
        if (o) o->setActive(true);
}

void AutoDisabler::describe(TypeBuilder<AutoDisabler>& t) { t.LS_FIELD(enableDuration); }

void AutoDisabler::onEnable() {
    if (auto* s = getComponent<AudioSource>()) s->play();
    // A press in the frame that showed it (the tap that opened it, say) does not count.
    shownFrame_ = Time::frameCount();
    // The handle is kept so that a press can end this wait early.
    timer_ = startRoutine(hideLater(enableDuration));
}

void AutoDisabler::update() {
    // With the object shown in frame 100, presses count from frame 101 on.
    if (Time::frameCount() <= shownFrame_) return;
    bool pressed = Input::getMouseButtonDown(0);
    // Mouse and touch are both read; one new touch among several is enough.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) pressed = true;
    if (!pressed) return;
    // The wait belongs to this showing, so it is ended before the object is hidden.
    stopRoutine(timer_);
    gameObject().setActive(false);
}

Routine AutoDisabler::hideLater(float seconds) {
    co_await realSeconds(seconds);
    gameObject().setActive(false);
}

void AutoDisabler1::describe(TypeBuilder<AutoDisabler1>& t) { t.LS_FIELD(enableDuration); }

void AutoDisabler1::onEnable() { startRoutine(hideLater(enableDuration)); }

Routine AutoDisabler1::hideLater(float seconds) {
    co_await realSeconds(seconds);
    gameObject().setActive(false);
}

void DestroyMe::describe(TypeBuilder<DestroyMe>&) {}

void DestroyMe::onEnable() { Engine::current().destroy(gameObject(), kDelay); }

#include "mission/SlowmoToggler.hpp"

#include "mission/SessionManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

void SlowmoToggler::describe(platform::TypeBuilder<SlowmoToggler>& t) { t.method("Slowmo", &SlowmoToggler::Slowmo); }

void SlowmoToggler::Slowmo(bool on) {
    using platform::Time;
    if (SessionManager::LEVEL_END || SessionManager::isSlowMotion) return;
    // A scene event (a car in a trigger, a timer) must not unfreeze a paused game.
    const float now = Time::timeScale();
    if (now != 1.0f && now != kSlowScale) return;
    Time::setTimeScale(on ? kSlowScale : 1.0f);
}

#include "mission/SlowmoToggler.hpp"

#include "platform/scene/Registry.hpp"
#include "platform/time/Time.hpp"

void SlowmoToggler::describe(platform::TypeBuilder<SlowmoToggler>& t) { t.method("Slowmo", &SlowmoToggler::Slowmo); }

void SlowmoToggler::Slowmo(bool on) { platform::Time::setTimeScale(on ? kSlowScale : 1.0f); }

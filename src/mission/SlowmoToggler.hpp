#pragma once
// Quarter-speed time on demand (wired to scene events). It only switches between normal speed
// and its own quarter speed: a frozen game (pause, the revive offer), the finishing shot's slow
// motion and a level that has ended keep the time scale their owners gave them.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class SlowmoToggler : public platform::Behaviour {
public:
    static constexpr float kSlowScale = 0.25f;

    void Slowmo(bool on);

    static void describe(platform::TypeBuilder<SlowmoToggler>& t);
};

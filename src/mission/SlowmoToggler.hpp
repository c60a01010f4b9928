#pragma once
// Quarter-speed time on demand (wired to scene events).
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class SlowmoToggler : public platform::Behaviour {
public:
    static constexpr float kSlowScale = 0.25f;

    void Slowmo(bool on);

    static void describe(platform::TypeBuilder<SlowmoToggler>& t);
};

#pragma once
// A robber who is harmless at first: his AI hears, shoots and attacks at no range for a few
// seconds after he appears, then at any range.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class level9robbery : public platform::Behaviour {
public:
    static constexpr float kHarmlessSeconds = 4.0f;
    static constexpr float kDangerousRange = 1000.0f;

    void awake() override;

    static void describe(platform::TypeBuilder<level9robbery>& t);

private:
    platform::Routine turnDangerous();
    void setRanges(float range);
};

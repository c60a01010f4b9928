#pragma once
// A helicopter rotor that winds up from standstill to its top speed.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class ChopperWingsRotator : public platform::Behaviour {
public:
    float speed = 0.0f;  // degrees per second
    float maxSpeed = 900.0f;

    static void describe(platform::TypeBuilder<ChopperWingsRotator>& t);

protected:
    void start() override;
    void update() override;
};

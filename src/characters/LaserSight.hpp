#pragma once
// The laser a few gunmen carry: a beam object shown while they aim and switched off when they die.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

class LaserSight : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> beam;

    void StartLaser();
    void TurnOff();
    bool isOn() const { return on_; }

    static void describe(platform::TypeBuilder<LaserSight>& t);

private:
    bool on_ = false;
};

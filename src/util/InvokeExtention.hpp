#pragma once
// Runs an action once after a delay of game time, as a routine of a component: it never runs
// if the component's object is deactivated or destroyed first.
//
//   InvokeExtention::Invoke(*this, [this] { reloadDone(); }, 2.5f);
#include <functional>

#include "platform/core/Component.hpp"

struct InvokeExtention {
    static platform::RoutineHandle Invoke(platform::Behaviour& owner, std::function<void()> action, float delay);
};

#include "util/InvokeExtention.hpp"

using namespace platform;

namespace {
// The action and the delay live in the routine's frame (taken by value).
Routine runLater(std::function<void()> action, float delay) {
    co_await seconds(delay);
    if (action) action();
}
}  // namespace

RoutineHandle InvokeExtention::Invoke(Behaviour& owner, std::function<void()> action, float delay) {
    return owner.startRoutine(runLater(std::move(action), delay));
}

/*
 * Connects components to their object and engine. Identity queries go to the owning object,
 * enabling goes to the engine, which fires the callbacks, and routines go to the engine's
 * scheduler with the behaviour as owner, so they can be stopped together.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::compareTag(const std::string& t) const { return gameObject_->compareTag(t); }

// The flag is written before refresh, because the engine reads it to decide which callback to
// fire.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_ && gameObject_->engine()) gameObject_->engine()->refresh(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
    Engine* e = gameObject().engine();
    if (!e) return {};
    if (!gameObject().activeInHierarchy() || destroyQueued()) {
        // As in any component engine: an inactive object runs no routines.
        Log::debug("'" + name() + "': routine not started, the object is inactive");
        return {};
    }
    return e->routines().start(std::move(routine), this, lifeToken());
}

void Behaviour::stopRoutine(RoutineHandle handle) {
    if (Engine* e = gameObject().engine()) e->routines().stop(handle);
}

void Behaviour::stopAllRoutines() {
    if (Engine* e = gameObject().engine()) e->routines().stopAll(this);
}

// The method name is taken by value: the coroutine keeps its own copy, while the caller's string
// may be gone after the wait.
Routine Behaviour::invokeLater(std::string method, float delay) {
    co_await seconds(delay);
    Engine* e = gameObject().engine();
    if (e && e->methodInvoker && !e->methodInvoker(*this, method))
        Log::debug("'" + name() + "': no method '" + method + "' to invoke");
}

void Behaviour::invoke(const std::string& method, float delay) {
    // Finished handles are dropped on each call, so repeated invokes do not grow the list without
    // end.
    std::erase_if(invokes_, [this](RoutineHandle h) { return !gameObject().engine()->routines().isRunning(h); });
    if (RoutineHandle h = startRoutine(invokeLater(method, delay))) invokes_.push_back(h);
}

void Behaviour::cancelInvoke() {
    for (RoutineHandle h : invokes_) stopRoutine(h);
    invokes_.clear();
}

}  // namespace platform

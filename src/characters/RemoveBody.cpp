#include "characters/RemoveBody.hpp"

#include "platform/core/Engine.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void RemoveBody::describe(TypeBuilder<RemoveBody>& t) { t.LS_FIELD(bodyStayTime); }

void RemoveBody::enableWith(float stayTime) {
    bodyStayTime = stayTime;
    if (enabled())
        restart();
    else
        setEnabled(true);  // onEnable starts the count
}

void RemoveBody::onEnable() { restart(); }

void RemoveBody::onDisable() {
    // A disabled component's routines would go on; a disabled timer must not remove anything.
    stopRoutine(timer_);
    timer_ = {};
}

void RemoveBody::restart() {
    stopRoutine(timer_);
    timer_ = startRoutine(removeLater(bodyStayTime));
}

Routine RemoveBody::removeLater(float stay) {
    co_await seconds(stay);
    timer_ = {};
    if (Engine* e = gameObject().engine()) e->destroy(gameObject());
}

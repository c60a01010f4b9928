/*
 * Counts hits and, once there are enough, hands the object over to physics and raises onFall, one
 * time.
 */
#include "platform/kit/FallingProp.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void FallingProp::describe(TypeBuilder<FallingProp>& t) {
    t.LS_FIELD(body)
        .LS_FIELD(hitsToFall)
        .LS_FIELD(tipForce)
        .LS_FIELD(onFall)
        .method("ApplyDamage", &FallingProp::ApplyDamage);
}

void FallingProp::ApplyDamage(float damage) {
    if (fallen_ || !std::isfinite(damage) || damage <= 0.0f) return;
    // Hits count, not their strength. With hitsToFall at 3 the first two return here and the third
    // goes on; zero or less acts as 1.
    if (++hits_ < std::max(1, hitsToFall)) return;
    fallen_ = true;
    Rigidbody* rb = body ? body.get() : getComponent<Rigidbody>();
    if (!rb) {
        Log::debug("FallingProp: " + name() + " has no rigid body to drop");
    } else {
        // Comes before the push, because a kinematic body does not respond to forces.
        rb->setIsKinematic(false);
        rb->setUseGravity(true);
        rb->wakeUp();
        rb->addForce(transform().forward() * tipForce, ForceMode::Impulse);
    }
    // Raised even when there was no body to drop, so linked scene events still run.
    onFall.invoke();
}

}  // namespace platform

/*
 * Handles a hit in two steps that share the stored damage, the held flag and the list of stopped
 * rotors. OnBulletHit freezes the drone and only stores the damage; AfterSlowMotionBulletHit
 * applies it later, then either restarts what was stopped or lets physics take the body.
 */
#include "setpieces/Drone.hpp"

#include "platform/path/PathFollower.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "util/SceneProps.hpp"

using namespace platform;

void Drone::describe(TypeBuilder<Drone>& t) {
    t.LS_FIELD(damageAmt)
        .method("OnBulletHit", &Drone::OnBulletHit)
        .method("AfterSlowMotionBulletHit", &Drone::AfterSlowMotionBulletHit)
        .method("ReachedClose_Player", &Drone::ReachedClose_Player);
}

void Drone::OnBulletHit(float damage) {
    // Only a route that was moving is paused and marked as held, so resumeFlight does not set off
    // a route that was already standing still.
    if (auto* route = getComponentInParent<PathFollower>(); route && route->isMoving()) {
        route->pause();
        held_ = true;
    }
    for (Rotate* r : gameObject().getComponentsInChildren<Rotate>()) {
        if (r->speed != 0.0f) stoppedRotors_.emplace_back(Ref<Rotate>(r), r->speed);
        r->StopRotation(0.0f);
    }
    damageAmt = damage;
}

void Drone::AfterSlowMotionBulletHit() {
    auto* explosive = getComponent<ExplosiveObject>();
    if (explosive) explosive->ApplyDamage(damageAmt);
    damageAmt = 0.0f;
    // A hit the drone shrugs off must not leave it hanging in the air for good.
    if (explosive && !explosive->detonated) {
        resumeFlight();
        return;
    }
    // A drone without an ExplosiveObject also gets here: it forgets its rotors and falls.
    stoppedRotors_.clear();
    held_ = false;
    if (auto* rb = getComponent<Rigidbody>()) rb->setIsKinematic(false);
}

void Drone::resumeFlight() {
    if (held_)
        if (auto* route = getComponentInParent<PathFollower>(); route && route->isPaused()) route->resume();
    held_ = false;
    for (auto& [rotor, speed] : stoppedRotors_)
        if (Rotate* r = rotor.get()) r->StopRotation(speed);
    stoppedRotors_.clear();
}

void Drone::ReachedClose_Player() {
    if (OnDroneCameraCaught.hasSubscribers()) OnDroneCameraCaught.raise();
}

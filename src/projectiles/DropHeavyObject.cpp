/*
 * DropWreckingBall turns off the kinematic state of this object's Rigidbody, handing it to the
 * physics simulation; without a Rigidbody nothing happens.
 */
#include "projectiles/DropHeavyObject.hpp"

#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void DropHeavyObject::describe(TypeBuilder<DropHeavyObject>& t) {
    t.method("DropWreckingBall", &DropHeavyObject::DropWreckingBall);
}

void DropHeavyObject::DropWreckingBall() {
    if (auto* rb = getComponent<Rigidbody>()) rb->setIsKinematic(false);
}

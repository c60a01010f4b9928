/*
 * Checks and stores a body's settings and velocities, and passes them on to the physics world once
 * the body has joined one. Activation adds the body to the engine's world; deactivation, removal
 * and destruction take it out. Setters reject bad numbers first, then store the value, then tell
 * the world, so a refused call leaves the old state whole. While the body has a slot in the world,
 * velocity reads come from there; otherwise the stored copies answer. Forces, torques and sleep
 * requests have no stored form and do nothing outside the world.
 */
#include "platform/physics/Rigidbody.hpp"

#include <cmath>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

namespace {
// Returns true when the caller must give up, so each guard reads "if refused, return". One NaN or
// infinite component is enough to refuse the whole vector.
bool refuse(const char* what, const Vec3& v) {
    if (math::finite(v)) return false;
    Log::warning(std::string("Rigidbody: refused a non-finite ") + what);
    return true;
}
bool refuse(const char* what, float v) {
    if (std::isfinite(v)) return false;
    Log::warning(std::string("Rigidbody: refused a non-finite ") + what);
    return true;
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (world_) world_->remove(*this);
}

// The version rises even with no world set, so a change made outside one still leaves a mark. The
// world is told whenever world_ is set, even if the body has no slot yet, which is a weaker test
// than inWorld().
void Rigidbody::settingsChanged() {
    ++settingsVersion_;
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setMass(float m) {
    // Zero is refused as well as negatives, unlike drag, where zero is valid and means no damping.
    // The finite test is needed because NaN would pass the comparison with zero.
    if (!std::isfinite(m) || m <= 0.0f) {
        Log::warning("Rigidbody: refused mass " + std::to_string(m) + " (it must be a positive number)");
        return;
    }
    mass_ = m;
    settingsChanged();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    settingsChanged();
}

void Rigidbody::setIsKinematic(bool on) {
    // Setting the same value again returns early, so it neither raises the version nor notifies
    // the world.
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    settingsChanged();
}

void Rigidbody::setDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        Log::warning("Rigidbody: refused drag " + std::to_string(d));
        return;
    }
    drag_ = d;
    settingsChanged();
}

void Rigidbody::setAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        Log::warning("Rigidbody: refused angular drag " + std::to_string(d));
        return;
    }
    angularDrag_ = d;
    settingsChanged();
}

void Rigidbody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    // The stored spin is cleared so that none is left over for when rotation is allowed again or
    // the body enters a world.
    if (on) angularVelocity_ = Vec3(0.0f);
    settingsChanged();
}

// The flag passed to the world picks the velocity: false for linear, true for angular.
Vec3 Rigidbody::velocity() const { return inWorld() ? world_->bodyVelocity(*this, false) : velocity_; }

void Rigidbody::setVelocity(const Vec3& v) {
    if (refuse("velocity", v)) return;
    // Stored before the world check, so a velocity set on an inactive body is kept instead of
    // lost.
    velocity_ = v;
    if (inWorld()) world_->setBodyVelocity(*this, v, false);
}

Vec3 Rigidbody::angularVelocity() const { return inWorld() ? world_->bodyVelocity(*this, true) : angularVelocity_; }

void Rigidbody::setAngularVelocity(const Vec3& w) {
    if (refuse("angular velocity", w)) return;
    // With rotation frozen, a finite spin is accepted but becomes zero, both in the stored copy
    // and in what the world receives.
    angularVelocity_ = freezeRotation_ ? Vec3(0.0f) : w;
    if (inWorld()) world_->setBodyVelocity(*this, angularVelocity_, true);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    // Without a slot in the world there is no computed centre, so the object's position stands in
    // for it.
    return inWorld() ? world_->bodyCenterOfMass(*this) : transform().position();
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (refuse("force", force)) return;
    if (!inWorld()) return;
    // The null position means no point of application is given; addForceAtPosition passes a real
    // one through the same call.
    world_->applyForce(*this, force, nullptr, mode);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    if (refuse("torque", torque)) return;
    if (!inWorld()) return;
    world_->applyTorque(*this, torque, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (refuse("force", force) || refuse("force position", position)) return;
    if (!inWorld()) return;
    world_->applyForce(*this, force, &position, mode);
}

// Finds the strength from the distance to the real blast point, but the direction from a point
// shifted down by upwardsModifier. With force 100, radius 10 and the centre of mass 4 away,
// falloff is 1 - 4/10 = 0.6 and the push is 60. The result is applied without a position, as in
// addForce.
void Rigidbody::addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (refuse("explosion force", force) || refuse("explosion position", position) ||
        refuse("explosion radius", radius) || refuse("explosion upwards modifier", upwardsModifier))
        return;
    if (!inWorld()) return;
    const Vec3 com = worldCenterOfMass();
    const float distance = glm::length(com - position);
    float falloff = 1.0f;
    // A radius of zero or less skips the range test and keeps falloff at 1. Otherwise a body
    // exactly at the radius already gets nothing.
    if (radius > 0.0f) {
        if (distance >= radius) return;
        falloff = 1.0f - distance / radius;
    }
    // Pushing from below the blast gives the familiar lift of debris.
    const Vec3 from = position - Vec3(0.0f, upwardsModifier, 0.0f);
    Vec3 dir = com - from;
    const float len = glm::length(dir);
    // When the centre of mass sits on the push origin there is no direction to normalise, so the
    // body goes straight up instead of dividing by almost zero.
    dir = len > 1e-6f ? dir / len : Vec3(0.0f, 1.0f, 0.0f);
    world_->applyForce(*this, dir * (force * falloff), nullptr, mode);
}

void Rigidbody::sleep() {
    if (inWorld()) world_->setSleeping(*this, true);
}

void Rigidbody::wakeUp() {
    if (inWorld()) world_->setSleeping(*this, false);
}

bool Rigidbody::isSleeping() const { return inWorld() && world_->sleeping(*this); }

void Rigidbody::onActivated() {
    // An object without an engine has no world to join, so the body goes on using its stored
    // velocities.
    if (Engine* e = gameObject().engine()) e->system<PhysicsWorld>().add(*this);
}

void Rigidbody::onDeactivated() {
    if (world_) world_->remove(*this);
}

void Rigidbody::onRemoved() {
    if (world_) world_->remove(*this);
}

// Properties are written through the setters, so values set by name meet the same checks and
// notify the world in the same way as direct calls.
void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.property<float>(
         "mass", [](Rigidbody& r, const float& v) { r.setMass(v); }, [](const Rigidbody& r) { return r.mass(); })
        .property<bool>(
            "useGravity", [](Rigidbody& r, const bool& v) { r.setUseGravity(v); },
            [](const Rigidbody& r) { return r.useGravity(); })
        .property<bool>(
            "isKinematic", [](Rigidbody& r, const bool& v) { r.setIsKinematic(v); },
            [](const Rigidbody& r) { return r.isKinematic(); })
        .property<float>(
            "drag", [](Rigidbody& r, const float& v) { r.setDrag(v); }, [](const Rigidbody& r) { return r.drag(); })
        .property<float>(
            "angularDrag", [](Rigidbody& r, const float& v) { r.setAngularDrag(v); },
            [](const Rigidbody& r) { return r.angularDrag(); })
        .property<bool>(
            "freezeRotation", [](Rigidbody& r, const bool& v) { r.setFreezeRotation(v); },
            [](const Rigidbody& r) { return r.freezeRotation(); })
        .property<Vec3>(
            "velocity", [](Rigidbody& r, const Vec3& v) { r.setVelocity(v); },
            [](const Rigidbody& r) { return r.velocity(); })
        .property<Vec3>(
            "angularVelocity", [](Rigidbody& r, const Vec3& v) { r.setAngularVelocity(v); },
            [](const Rigidbody& r) { return r.angularVelocity(); })
        .method("sleep", &Rigidbody::sleep)
        .method("wakeUp", &Rigidbody::wakeUp);
}

}  // namespace platform

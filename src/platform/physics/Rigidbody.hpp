#pragma once
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

class PhysicsWorld;
template <class T>
class TypeBuilder;

enum class ForceMode {
    Force,           // mass * distance / time^2, applied over the next step
    Acceleration,    // distance / time^2, mass ignored
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, mass ignored
};

// A simulated body. Its shape is made of the colliders on its object and on children that have
// no Rigidbody of their own. A dynamic body moves its transform after each physics step; a
// kinematic one follows its transform and pushes dynamic bodies. Setting the transform of a
// dynamic body teleports it.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool on);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    // World-space velocities; angular in radians per second.
    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    // World-space centre of mass.
    Vec3 worldCenterOfMass() const;

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    // A blast at `position` reaching `radius` metres (0 = everywhere, full force). The force falls
    // off linearly with the distance from the blast to the body and pushes away from a point
    // `upwardsModifier` metres below the blast, so bodies lift.
    void addExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    static void describe(TypeBuilder<Rigidbody>& t);

protected:
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

private:
    friend class PhysicsWorld;
    bool inWorld() const { return world_ != nullptr && slot_ >= 0; }
    void settingsChanged();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    // Velocities kept while the body is outside the world (and handed over when it enters).
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    uint64_t settingsVersion_ = 1;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace platform

#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace platform {

// The physics world of one engine: created on first use with engine.system<PhysicsWorld>().
// Steps in the FixedStep phase with Time::fixedDeltaTime(), then delivers trigger enter/stay/exit
// and collision enter to the behaviours of the objects that own the colliders.
class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the current engine, created if needed; null without an engine.
    static PhysicsWorld* current();

    Engine& engine() const { return engine_; }

    // One simulation step of `dt` seconds followed by the contact callbacks. The engine calls
    // this from its fixed steps; tests may call it directly.
    void simulate(float dt);
    // Brings every collider and kinematic body in line with its transform.
    void syncTransforms();

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& g);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }

    void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool getIgnoreLayerCollision(int layer1, int layer2) const;
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool getIgnoreCollision(const Collider& a, const Collider& b) const;

    bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                 QueryTriggerInteraction triggers);
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                       QueryTriggerInteraction triggers);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit, float maxDistance,
                    LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers);

    // Every live collider with its world-space shape; `dynamic` is true for colliders that move
    // with a non-kinematic Rigidbody (everything else is static geometry).
    struct ColliderInfo {
        Collider* collider = nullptr;
        WorldShape shape;
        int layer = 0;
        bool isTrigger = false;
        bool dynamic = false;
    };
    void forEachCollider(const std::function<void(const ColliderInfo&)>& fn);

    size_t colliderCount() const;
    size_t bodyCount() const;

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void colliderChanged(Collider& c);
    void bodySettingsChanged(Rigidbody& rb);
    Vec3 bodyVelocity(const Rigidbody& rb, bool angular) const;
    void setBodyVelocity(Rigidbody& rb, const Vec3& v, bool angular);
    void applyForce(Rigidbody& rb, const Vec3& force, const Vec3* worldPoint, ForceMode mode);
    void applyTorque(Rigidbody& rb, const Vec3& torque, ForceMode mode);
    Vec3 bodyCenterOfMass(const Rigidbody& rb) const;
    void setSleeping(Rigidbody& rb, bool sleep);
    bool sleeping(const Rigidbody& rb) const;
    Impl& impl() { return *impl_; }

    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers_ = true;
    Engine::HookId stepHook_;
};

}  // namespace platform

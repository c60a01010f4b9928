#pragma once
// A barrel, an explosive vehicle or a drone: it takes hits until its hit points run out, then,
// a moment later, blasts everything around it that it can see. Damage falls off with distance
// to nothing at the edge of the blast. A pooled explosive goes back to its pool once its sound
// has played; one placed in the scene is removed.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/scene/Prefab.hpp"

namespace platform {
class AudioSource;
class Collider;
class ImpactEffects;
class ObjectPool;
class Rigidbody;
class Transform;
}  // namespace platform

class ExplosiveObject : public platform::Behaviour {
public:
    using VehicleDetroyed = platform::Event<>;
    using DroneDestroyed = platform::Event<>;
    // An enemy vehicle blew up.
    static inline VehicleDetroyed OnDetroyAllVehicles;
    // A drone blew up.
    static inline DroneDestroyed OnDroneDestroyed;

    platform::Ref<platform::ImpactEffects> WeaponEffectsComponent;  // the scene's when unset
    float hitPoints = 100.0f;
    float initialHitPoints = 100.0f;
    float explosionDamage = 200.0f;
    float damageDelay = 0.2f;
    float explosionDamageAmt = 0.0f;
    float blastForce = 15.0f;
    float radius = 7.0f;
    platform::LayerMask blastMask = platform::LayerMask::everything();
    platform::LayerMask obstructionMask = platform::LayerMask::everything();
    platform::Ref<platform::Transform> myTransform;
    bool detonated = false;
    bool audioPlayed = false;
    int objectPoolIndex = 0;
    bool CarEnemy = false;
    bool DroneEnemy = false;
    platform::Ref<platform::AudioSource> aSource;
    platform::Ref<platform::Collider> hitCollider;
    platform::Ref<platform::Rigidbody> hitRigidbody;
    platform::Ref<platform::ObjectPool> pool;  // a pooled explosive's pool; the scene's when unset
    // Flash, smoke and flying debris of this kind of explosive, left in the world for a while.
    std::shared_ptr<platform::Prefab> explosionPrefab;
    float explosionLifetime = 4.0f;

    static void describe(platform::TypeBuilder<ExplosiveObject>& t);

    void ApplyDamage(float damage);
    void ResetExplosiveObject();

    // Blasts set off so far (one per detonation).
    int blasts() const { return blasts_; }

    // The rays that look for cover: every layer but the one rays ignore.
    static constexpr platform::LayerMask kDefaultRayLayers = platform::LayerMask(~(1u << 2));

protected:
    void awake() override;

private:
    platform::Routine Detonate();
    platform::Routine DetectDestroyed();
    void blast(const platform::Vec3& at);
    void damageByLayer(platform::Collider& target, platform::Collider& rayHit, const platform::Vec3& at, float amount);
    void finish();

    int blasts_ = 0;
};

#pragma once
// The slow-motion bullet of the finishing shot: a visible bullet with its own camera that flies
// from the muzzle to the hit point while the rest of the scene crawls, and delivers the shot's
// damage, hit sound and blood when it gets there.
//
// The weapon keeps the bullet object at the muzzle; the mission controller parents it under a
// "BulletHolder", activates it and calls SetAttributes with the weapon's hit. From then on the
// bullet's own clip drives the flight through TravelTowardsEnemy, DropBulletPart, SetTimeScale
// and OnAnimationCompleteEvent.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Collider;
class ImpactEffects;
class MeshRenderer;
}  // namespace platform

class CharacterDamage;
class ScriptedCharacterDamage;

using TimeScaleNormal = platform::Event<>;

class Bullet : public platform::Behaviour {
public:
    // Raised 0.07 s (scaled) after the bullet enters a trigger.
    static inline TimeScaleNormal OnTimeScaleNormal;

    // Devices with less memory than this get no trail copies and no glass effect.
    static constexpr int kRichEffectsMemoryMB = 3072;
    static constexpr int kTrailCopies = 10;

    // --- Editor links ---------------------------------------------------------------------------
    // The bullet camera's rig: put on the bullet's pose every frame (late, after the tweens). Its lens sits on a child,
    // behind the bullet and looking the way it flies (the bullet's own +z faces the shooter).
    platform::Ref<platform::Transform> cam_;
    platform::Ref<platform::GameObject> bulletMesh;
    platform::Ref<platform::GameObject> bulletCylinder;
    platform::Ref<platform::GameObject> bulletTailObject;
    platform::Ref<platform::GameObject> endPart_Particle;
    platform::Ref<platform::GameObject> middlePart_Particle;
    platform::Ref<platform::Transform> Dummy;
    platform::Ref<platform::GameObject> BloodSplatter;
    platform::Ref<platform::GameObject> glassObject;
    // Template of the model copies that stretch the trail on devices with memory to spare.
    platform::Ref<platform::GameObject> trailCopyTemplate;

    platform::SceneEvent<> OnBulletCollision_Event;  // the bullet arrived and dealt its hit
    platform::SceneEvent<> OnBulletDestroy_Event;    // the bullet object is going away
    platform::SceneEvent<> AnimationCompleteEvent;   // kept for the scenes; never raised

    // --- Flight state -----------------------------------------------------------------------------
    platform::Ref<platform::GameObject> targetEnemy;
    bool isDestroyMe = false;
    bool startBulletMovement = false;
    bool startBulletScale = false;
    bool isTargetHit = false;
    platform::Ref<platform::Collider> target;  // the collider touched last

    // --- The shot, as the weapon resolved it ------------------------------------------------------
    platform::RaycastHit hit;
    platform::Ref<platform::ImpactEffects> weaponEffectsComponent;
    float damageAmt = 0.0f;
    platform::Vec3 directionArg{0.0f};
    platform::Vec3 playerPos{0.0f};
    platform::Ref<platform::Transform> myTransform;
    bool isPlayer = true;
    bool isExplosion = false;

    // --- What the hit found ---------------------------------------------------------------------
    platform::Ref<CharacterDamage> targetCharacter_npc;
    platform::Ref<ScriptedCharacterDamage> targetCharacter;
    platform::Ref<platform::GameObject> head;
    platform::Ref<platform::GameObject> body;
    std::vector<platform::Ref<platform::GameObject>> Temp;  // the trail copies
    std::vector<platform::Ref<platform::MeshRenderer>> renderers;

    static void describe(platform::TypeBuilder<Bullet>& t);

    // --- Calls ------------------------------------------------------------------------------------
    // The mission controller hands the shot over right after it activates the bullet.
    void SetAttributes(platform::ImpactEffects* weaponEffects, const platform::RaycastHit& weaponHit, float damage,
                       platform::Vec3 direction, platform::Vec3 attackerPosition, platform::Transform* shooter,
                       bool byPlayer, bool explosion);

    // Clip events.
    void TravelTowardsEnemy();
    void DropBulletPart(int no);
    void SetTimeScale(float t);
    void OnAnimationCompleteEvent(int state);

    void ActiveTrail();
    void BulletMesh();
    // Arrival: the damage, the hit sound, the blood. Runs once, however the bullet gets there.
    void TargetHit(platform::Collider* collider);
    void WaitForBulletHit();

    // Travel tween length and delay, and the turn of the model that settles its spin.
    static constexpr float kTravelTime = 4.0f;
    static constexpr float kTravelDelay = 2.5f;
    static constexpr float kSpinSettleTime = 5.0f;
    static constexpr float kApproachTime = 3.0f;
    static constexpr float kSlowMoSoundDelay = 1.2f;
    static constexpr float kShowMeshDelay = 0.2f;
    static constexpr float kTriggerDelay = 0.07f;
    static constexpr float kRemoveRenderersAfter = 3.0f;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onCollisionEnter(platform::Collision& collision) override;
    void onDestroy() override;

private:
    platform::Routine slowMoSound();
    platform::Routine showMeshLater();
    platform::Routine triggerEntered();
    platform::Routine reachedHitPoint();
    bool isOwnCollider(const platform::Collider& c) const;
    void makeTrailCopies();
    void setMainCamera(bool on);
    void applyHit();

    int pendingTriggers_ = 0;  // trigger arrivals still waiting out their delay
};

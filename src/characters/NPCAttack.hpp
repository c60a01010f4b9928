#pragma once
// The enemy's gun. The brain calls Fire once per shot cycle; a burst may follow. Each shot is
// traced from the enemy's eyes to a scattered aim point and hurts the first thing it meets (the
// player, another enemy, a prop), with its sound, tracer and muzzle flash.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class AudioClip;
class AudioSource;
class ImpactEffects;
class MeshRenderer;
class PlayerMover;
class Transform;
}  // namespace platform

class AI;

class NPCAttack : public platform::Behaviour {
public:
    static constexpr float kPointBlank = 2.5f;  // closer than this the aim point is not scattered
    static constexpr float kHeardVolume = 0.8f;

    platform::Ref<AI> AIComponent;
    platform::Ref<platform::ImpactEffects> WeaponEffectsComponent;
    platform::Ref<platform::PlayerMover> FPSWalker;
    platform::Ref<platform::GameObject> playerObj;
    platform::Ref<platform::Transform> myTransform;
    platform::Vec3 targetPos{0.0f};
    float range = 100.0f;  // kept for scenes that set it; a shot reaches its aim point
    float inaccuracy = 0.5f;
    float fireRate = 0.097f;
    int burstShots = 0;
    int randomShots = 0;
    float force = 20.0f;
    float damage = 10.0f;
    bool isMeleeAttack = false;
    float damageAmt = 0.0f;
    bool doneShooting = true;
    int shotsFired = 0;
    bool randBurstState = false;
    int randShotsAmt = 0;
    bool shooting = false;
    bool mFlashState = false;
    platform::Vec3 rayOrigin{0.0f};
    platform::Vec3 targetDir{0.0f};
    std::vector<platform::RaycastHit> hits;
    bool hitObject = false;
    platform::Ref<platform::MeshRenderer> muzzleFlash;
    platform::Ref<platform::Transform> muzzleFlashTransform;
    std::shared_ptr<platform::AudioClip> firesnd;
    std::shared_ptr<platform::AudioClip> reloadSnd;
    float fireFxRandPitch = 0.86f;
    platform::Ref<platform::AudioSource> aSource;
    float shootStartTime = 0.0f;

    void Fire();
    void PlayReloadSound();
    // The aim point of the next shot (scatter included), as FireOneShot takes it.
    platform::Vec3 aimPoint();

    void onEnable() override;
    void update() override;
    void lateUpdate() override;

    static void describe(platform::TypeBuilder<NPCAttack>& t);

private:
    void FireOneShot();
    void applyHit(const platform::RaycastHit& hit);
    bool targetWorthFiring() const;
};

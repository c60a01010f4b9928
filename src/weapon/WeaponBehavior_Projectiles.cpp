// Shots that are not rays: projectiles from the pool (arrows, grenades), and the third-person
// view's ray from behind the player.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/services/Random.hpp"
#include "weapon/ThrownProjectile.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace {

// A spin faster than this makes a thrown object look like a fault, not a throw.
constexpr float kMaxSpin = 10.0f;

Vec3 unitOr(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f && std::isfinite(len) ? v / len : fallback;
}

}  // namespace

Vec3 WeaponBehavior::aimPoint(const Vec3& spread, Vec3& lookDirection) const {
    const Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    const Vec3 camFwd = cam ? cam->forward() : transform().forward();
    const Vec3 pivot = player_ ? player_->transform().position() + Vec3(0.0f, 0.8f, 0.0f) : camPos;
    const Vec3 along = unitOr(camFwd + spread, camFwd);
    // From a camera behind the player the ray starts level with the player, so that it cannot
    // stop on something between the camera and the player's back.
    const Vec3 from = camPos + along * glm::length(camPos - pivot);
    RaycastHit hit;
    const Vec3 aim =
        Physics::raycast(from, along, hit, range, bulletMask) ? hit.point : camPos + 20.0f * (camFwd + spread);
    lookDirection = unitOr(aim - pivot, along);
    return aim;
}

void WeaponBehavior::thirdPersonRay(const Vec3& lookDirection) {
    const Vec3 pivot = player_ ? player_->transform().position() + Vec3(0.0f, 0.8f, 0.0f)
                               : (camera_ ? camera_->position() : transform().position());
    RaycastHit hit;
    if (Physics::raycast(pivot, lookDirection, hit, range, bulletMask)) HitObject(hit, lookDirection, false);
}

void WeaponBehavior::launchProjectile(const Vec3& direction) {
    ObjectPool* pool = pool_.get();
    Transform* cam = camera_.get();
    if (!pool || !cam) return;
    const float ahead = isDeadZone() ? 0.5f : projSpawnForward;
    GameObject* p = pool->spawn(projectilePoolIndex, cam->position() + cam->forward() * ahead, cam->rotation());
    if (!p) return;
    lastProjectile_ = Ref<GameObject>(p);

    // It leaves from inside the player's capsule: it must not knock against it on the way out.
    if (GameObject* player = player_.get())
        for (Collider* body : player->getComponents<Collider>())
            for (Collider* own : p->getComponentsInChildren<Collider>()) Physics::ignoreCollision(*body, *own);

    const Vec3 dir = unitOr(direction, cam->forward());
    const float mult = std::isfinite(fireHoldMult) ? std::clamp(fireHoldMult, 0.0f, 1.0f) : 0.0f;
    const float strength = pullProjectileForce ? projectileForce * mult + minimumProjForce : projectileForce;
    Vec3 spin =
        cam->up() * (Random::range(1.0f, 1.5f) * projRotSide) + cam->right() * (Random::range(1.0f, 1.5f) * projRotUp);
    if (const float s = glm::length(spin); s > kMaxSpin) spin *= kMaxSpin / s;

    const Camera* lens = cam->gameObject().getComponent<Camera>();
    const bool nearCamera = lens && lens->nearClipPlane < 0.1f;
    if (auto* thrown = p->getComponent<ThrownProjectile>()) {
        thrown->launch(*this, player_.get(), dir * strength, spin, mult, fuseTime, nearCamera);
    } else if (auto* rb = p->getComponent<Rigidbody>()) {
        const float mass = rb->mass() > 1e-4f ? rb->mass() : 1.0f;
        rb->setVelocity(dir * strength / mass);
        rb->setAngularVelocity(spin);
    }
}

void WeaponBehavior::projectileHit(const RaycastHit& hit, Vec3 direction, float dmg) {
    const float saved = damageOverride_;
    damageOverride_ = std::isfinite(dmg) ? std::max(0.0f, dmg) : 0.0f;
    HitObject(hit, direction, false);
    damageOverride_ = saved;
}

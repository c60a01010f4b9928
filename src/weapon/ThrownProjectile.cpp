#include "weapon/ThrownProjectile.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

void ThrownProjectile::describe(TypeBuilder<ThrownProjectile>& t) {
    t.LS_FIELD(kind).LS_FIELD(damage).LS_FIELD(holdBonusDamage).LS_FIELD(fuse).LS_FIELD(hiddenTime);
}

float ThrownProjectile::fuseFor(float fuseTime, float holdMult) {
    const float base = std::isfinite(fuseTime) ? std::max(0.0f, fuseTime) : 0.0f;
    const float held = std::isfinite(holdMult) ? std::clamp(holdMult, 0.0f, 1.0f) : 0.0f;
    // However long it was held, it never goes off in the thrower's hand.
    return base * (1.0f - held) + 0.2f;
}

void ThrownProjectile::onEnable() {
    // A copy back from the pool starts over, whatever it was doing when it was taken back.
    launched_ = stuck_ = fuseDone_ = false;
    extraDamage = 0.0f;
    shooter_.reset();
    thrower_.reset();
    if (auto* e = getComponent<ExplosiveObject>(); e && (e->detonated || e->hitPoints < e->initialHitPoints))
        e->ResetExplosiveObject();
    if (auto* rb = getComponent<Rigidbody>()) rb->setIsKinematic(false);
    showModel(true);
}

void ThrownProjectile::showModel(bool on) {
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>()) r->setEnabled(on);
}

void ThrownProjectile::launch(WeaponBehavior& from, GameObject* thrower, const Vec3& impulse, const Vec3& spin,
                              float holdMult, float fuseTime, bool hideAtFirst) {
    shooter_ = Ref<WeaponBehavior>(&from);
    thrower_ = Ref<GameObject>(thrower);
    launched_ = true;
    stuck_ = fuseDone_ = false;
    const float held = std::isfinite(holdMult) ? std::clamp(holdMult, 0.0f, 1.0f) : 0.0f;
    if (Rigidbody* rb = getComponent<Rigidbody>()) {
        rb->setIsKinematic(false);
        // An impulse is a change of velocity of impulse / mass; set it outright, so that a body
        // that is not in the world yet leaves as fast as one that is.
        const float mass = rb->mass() > 1e-4f ? rb->mass() : 1.0f;
        rb->setVelocity(impulse / mass);
        rb->setAngularVelocity(spin);
    }
    if (kind == ProjectileKind::Arrow) {
        extraDamage = held * holdBonusDamage;
        if (hideAtFirst && hiddenTime > 0.0f) {
            showModel(false);
            startRoutine(ShowAfter(hiddenTime));
        }
    } else {
        fuse = fuseFor(fuseTime, held);
        startRoutine(Fuse(fuse));
    }
}

Routine ThrownProjectile::ShowAfter(float seconds) {
    co_await platform::seconds(seconds);
    showModel(true);
}

Routine ThrownProjectile::Fuse(float wait) {
    co_await seconds(wait);
    fuseDone_ = true;
    if (auto* e = getComponent<ExplosiveObject>()) {
        e->ApplyDamage(std::max(1.0f, e->hitPoints));
        co_return;
    }
    // A grenade built without a blast still shows one, and goes.
    if (Engine* eng = gameObject().engine())
        if (auto* fx = eng->findObjectOfType<ImpactEffects>()) fx->ExplosionEffect(transform().position(), 3.0f);
    gameObject().setActive(false);
}

void ThrownProjectile::fixedUpdate() {
    if (!launched_ || stuck_ || kind != ProjectileKind::Arrow) return;
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) return;
    const Vec3 v = rb->velocity();
    const float speed = glm::length(v);
    if (!(speed > 1e-3f)) return;
    // Nose first along the flight, and look ahead over this step: a fast arrow would pass
    // through a thin target between two steps of the physics.
    const Vec3 dir = v / speed;
    const Vec3 at = transform().position();
    transform().setRotation(math::lookRotation(dir, std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
    const float reach = speed * std::max(1e-3f, Time::fixedDeltaTime()) + 0.05f;
    const LayerMask mask = shooter_ ? shooter_->bulletMask : LayerMask::everything();
    for (const RaycastHit& hit : Physics::raycastAll(at, dir, reach, mask, QueryTriggerInteraction::Ignore)) {
        Collider* c = hit.collider.get();
        if (!c) continue;
        const Transform& ct = c->transform();
        if (&ct.gameObject() == &gameObject() || ct.isChildOf(transform())) continue;
        if (GameObject* p = thrower_.get(); p && (&ct.gameObject() == p || ct.isChildOf(p->transform()))) continue;
        strike(hit, dir);
        return;
    }
}

void ThrownProjectile::strike(const RaycastHit& hit, const Vec3& direction) {
    stuck_ = true;
    if (Rigidbody* rb = getComponent<Rigidbody>()) {
        rb->setVelocity(Vec3(0.0f));
        rb->setAngularVelocity(Vec3(0.0f));
        rb->setIsKinematic(true);
    }
    transform().setPosition(hit.point);
    Ref<Collider> struck = hit.collider;
    // It stays in what it hit and moves with it.
    if (struck) transform().setParent(&struck->transform(), true);
    if (WeaponBehavior* w = shooter_.get()) w->projectileHit(hit, direction, damage + extraDamage);
}

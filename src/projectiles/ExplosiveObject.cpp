/*
 * Takes damage until its hit points run out, then explodes once after a delay and hurts and pushes
 * what is around it. ApplyDamage starts Detonate, which shows the effects, calls blast and leaves
 * DetectDestroyed to wait for the sound before finish recycles or destroys the object. blast finds
 * the colliders in reach, and damageByLayer picks the receiver by physics layer. Another explosive
 * in reach gets an ordinary ApplyDamage call, so chains run through each one's own delay. The
 * detonated flag holds until ResetExplosiveObject clears it.
 */
#include "projectiles/ExplosiveObject.hpp"

#include <algorithm>
#include <cmath>

#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/FallingProp.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"
#include "projectiles/BreakableWithPerson.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "util/PhysicsLayers.hpp"
#include "util/SceneProps.hpp"

using namespace platform;

void ExplosiveObject::describe(TypeBuilder<ExplosiveObject>& t) {
    t.LS_FIELD(WeaponEffectsComponent)
        .LS_FIELD(hitPoints)
        .LS_FIELD(initialHitPoints)
        .LS_FIELD(explosionDamage)
        .LS_FIELD(damageDelay)
        .LS_FIELD(blastForce)
        .LS_FIELD(radius)
        .LS_FIELD(blastMask)
        .LS_FIELD(obstructionMask)
        .LS_FIELD(myTransform)
        .LS_FIELD(objectPoolIndex)
        .LS_FIELD(CarEnemy)
        .LS_FIELD(DroneEnemy)
        .LS_FIELD(aSource)
        .LS_FIELD(pool)
        .LS_FIELD(explosionPrefab)
        .LS_FIELD(explosionLifetime)
        .method("ApplyDamage", &ExplosiveObject::ApplyDamage)
        .method("ResetExplosiveObject", &ExplosiveObject::ResetExplosiveObject);
}

// Fills only the links left empty in the editor; a link that is already set is kept.
void ExplosiveObject::awake() {
    if (!myTransform) myTransform = &transform();
    if (!aSource) aSource = getComponent<AudioSource>();
    if (!WeaponEffectsComponent)
        if (Engine* e = gameObject().engine()) WeaponEffectsComponent = e->findObjectOfType<ImpactEffects>();
}

void ExplosiveObject::ApplyDamage(float damage) {
    // A NaN would stick in hitPoints and make every later comparison false, so the object could
    // never explode.
    if (!std::isfinite(damage)) return;
    hitPoints -= damage;
    // A hit that lands while the fuse burns changes nothing: one explosive, one blast.
    if (hitPoints <= 0.0f && !detonated) {
        detonated = true;
        startRoutine(Detonate());
    }
}

Routine ExplosiveObject::Detonate() {
    co_await seconds(damageDelay);
    Transform* own = myTransform ? myTransform.get() : &transform();
    const Vec3 at = own->position();
    if (ImpactEffects* fx = WeaponEffectsComponent.get()) fx->ExplosionEffect(at, radius);
    if (explosionPrefab)
        if (GameObject* bang = instantiate(explosionPrefab, at, Quat(1.0f, 0.0f, 0.0f, 0.0f)))
            if (Engine* e = bang->engine()) e->destroy(*bang, explosionLifetime);

    // A car stops and keeps its mesh as a wreck, a drone keeps its mesh, and anything else is
    // hidden. Without a MeshRenderer on this very object the whole block is skipped, including the
    // stopping of a car.
    if (auto* mesh = getComponent<MeshRenderer>()) {
        if (CarEnemy) {
            if (auto* route = getComponentInParent<PathFollower>()) route->pause();
            for (Rotate* wheel : gameObject().getComponentsInChildren<Rotate>()) wheel->StopRotation(0.0f);
            // A car that turns its own wheels stops turning them too.
            if (auto* car = getComponentInParent<SimpleVehicle>()) car->isActive = false;
        } else if (!DroneEnemy) {
            mesh->setEnabled(false);
        }
    }

    if (AudioSource* s = aSource.get(); s && s->clip) {
        // Ties the pitch to slow motion: at a time scale of 0.2 it falls between 0.15 and 0.2.
        const float scale = Time::timeScale();
        s->pitch = Random::range(0.75f * scale, scale);
        s->play();
        audioPlayed = true;
    }

    blast(at);
    ++blasts_;
    if (CarEnemy && OnDetroyAllVehicles.hasSubscribers()) OnDetroyAllVehicles.raise();
    if (DroneEnemy && OnDroneDestroyed.hasSubscribers()) OnDroneDestroyed.raise();
    startRoutine(DetectDestroyed());
}

void ExplosiveObject::blast(const Vec3& at) {
    // The floor keeps the falloff below from dividing by zero when the radius is zero or negative.
    const float reach = std::max(radius, 1e-3f);
    for (Collider* c : Physics::overlapSphere(at, reach, blastMask, QueryTriggerInteraction::Ignore)) {
        // Held as a Ref because damage dealt earlier in this loop may have removed a collider that
        // is still in the list.
        Ref<Collider> target(c);
        if (!target || &target->gameObject() == &gameObject()) continue;
        const Vec3 to = target->transform().position();
        RaycastHit hit;
        // The ray aims at the target's transform position, not at the nearest point of its
        // collider. It may run to twice the reach, as a collider can touch the sphere while its
        // transform lies outside.
        if (!Physics::raycast(at, to - at, hit, 2.0f * reach, kDefaultRayLayers)) continue;
        hitCollider = target;
        const float distance = glm::length(to - at);
        // Falls off in a straight line: 100 damage with a reach of 5 gives 60 at distance 2. At
        // 4.96 it gives 0.8, which is below 1, so that target gets neither damage nor push.
        explosionDamageAmt = explosionDamage * std::clamp(1.0f - distance / reach, 0.0f, 1.0f);
        // Too little to matter at the edge, or something stands in the way.
        if (explosionDamageAmt < 1.0f || hit.collider.get() != target.get()) continue;
        damageByLayer(*target, *hit.collider, at, explosionDamageAmt);
        // The damage may have removed the target (a chain, a body swapped for a corpse).
        if (!target) continue;
        if (Rigidbody* rb = target->gameObject().getComponent<Rigidbody>()) {
            hitRigidbody = rb;
            // The force is multiplied by the body's mass, so light and heavy bodies at the same
            // distance gain about the same speed.
            rb->addExplosionForce(blastForce * rb->mass(), at, reach, 3.0f, ForceMode::Impulse);
        }
    }
    // Only an object outside the pool loses its box, since ResetExplosiveObject would not switch
    // it back on.
    if (objectPoolIndex == 0)
        if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
}

void ExplosiveObject::damageByLayer(Collider& target, Collider& rayHit, const Vec3& at, float amount) {
    GameObject& go = target.gameObject();
    Transform* self = &transform();
    const Vec3 none(0.0f);
    switch (go.layer()) {
        case PhysicsLayer::Scenery:
            // Tested ahead of BreakableProp, its base class: matching the base first could bypass
            // the event that tells who stands behind the pane.
            if (auto* pane = go.getComponent<BreakableWithPerson>())
                pane->ApplyDamage(amount);
            else if (auto* b = go.getComponent<BreakableProp>())
                b->ApplyDamage(amount);
            else if (auto* f = go.getComponent<FallingProp>())
                f->ApplyDamage(amount);
            else if (auto* e = go.getComponent<ExplosiveObject>())
                e->ApplyDamage(amount);
            else if (auto* m = go.getComponent<LandMine>())
                m->ApplyDamage(amount);
            break;
        case PhysicsLayer::Player:
            if (auto* v = go.getComponent<PlayerVitals>()) v->ApplyDamage(amount);
            break;
        case PhysicsLayer::AiHitZones: {
            // Looked up before the damage goes out and held as a Ref, since the first ApplyDamage
            // may remove the part.
            Ref<LocationDamageModified> part(go.getComponent<LocationDamageModified>());
            if (auto* cd = go.getComponent<CharacterDamage>())
                cd->ApplyDamage(amount, none, at, self, false, true, nullptr, 0.0f);
            if (part) part->ApplyDamage(amount, none, at, self, false, true);
            break;
        }
        case PhysicsLayer::ScriptedCharacters:
        case PhysicsLayer::ScriptedDirect: {
            const bool direct = go.layer() == PhysicsLayer::ScriptedDirect;
            auto* scd = rayHit.gameObject().getComponentInParent<ScriptedCharacterDamage>();
            if (!scd) break;
            if (auto* cb = scd->gameObject().getComponentInParent<CharacterBehaviour>()) cb->isExploded = direct;
            Ref<GameObject> struck(&rayHit.gameObject());
            // The two flags are opposites: ScriptedDirect passes the hit as the player's and not
            // an explosion, the other layer as an explosion not by the player. Bullet passes its
            // flags in the same order.
            scd->ApplyDamage(amount, none, at, self, direct, !direct);
            if (direct && struck) struck->setTag("Flesh");
            break;
        }
        case PhysicsLayer::Explosives:
            if (auto* e = go.getComponent<ExplosiveObject>()) e->ApplyDamage(amount);
            break;
        default:
            break;
    }
}

Routine ExplosiveObject::DetectDestroyed() {
    // With nothing to play there is nothing to wait for.
    while (audioPlayed) {
        // Checked every 0.2 s, so the object can outlast its sound by about that much. A source
        // that has gone away ends the wait too.
        AudioSource* s = aSource.get();
        if (!s || !s->isPlaying()) break;
        co_await seconds(0.2f);
    }
    finish();
}

// An index of 0 means the object is not pooled and is destroyed. A pooled one is reset before it
// goes back, ready for its next use, and is merely deactivated when no pool can be found.
void ExplosiveObject::finish() {
    Engine* e = gameObject().engine();
    if (objectPoolIndex != 0) {
        ResetExplosiveObject();
        ObjectPool* p = pool.get();
        if (!p && e) p = e->findObjectOfType<ObjectPool>();
        if (p)
            p->recycle(gameObject());
        else
            gameObject().setActive(false);
        return;
    }
    if (e) e->destroy(gameObject());
}

// Undoes what a blast changed on a pooled object. Clearing audioPlayed matters because a later
// blast without a sound would otherwise enter the wait in DetectDestroyed.
void ExplosiveObject::ResetExplosiveObject() {
    hitPoints = initialHitPoints;
    detonated = false;
    audioPlayed = false;
    if (auto* mesh = getComponent<MeshRenderer>()) mesh->setEnabled(true);
}

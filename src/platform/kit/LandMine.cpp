/*
 * Turns damage or contact into a single explosion. ApplyDamage wears the hit points down and
 * onTriggerEnter reacts to rigid bodies; both end in Detonate, which can also be called directly.
 * Detonate plays the linked effects, hides the object, pushes and damages what overlaps the blast
 * sphere, fires onExplode and then hands the object to the engine for destruction.
 */
#include "platform/kit/LandMine.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void LandMine::describe(TypeBuilder<LandMine>& t) {
    t.LS_FIELD(hitPoints)
        .LS_FIELD(blastRadius)
        .LS_FIELD(blastDamage)
        .LS_FIELD(blastForce)
        .LS_FIELD(blastMask)
        .LS_FIELD(triggeredByContact)
        .LS_FIELD(effects)
        .LS_FIELD(explosionSound)
        .LS_FIELD(onExplode)
        .method("ApplyDamage", &LandMine::ApplyDamage)
        .method("Detonate", &LandMine::Detonate);
}

void LandMine::ApplyDamage(float damage) {
    if (exploded_ || !std::isfinite(damage) || damage <= 0.0f) return;
    hitPoints -= damage;
    if (hitPoints <= 0.0f) Detonate();
}

void LandMine::onTriggerEnter(Collider& other) {
    if (triggeredByContact && other.attachedRigidbody()) Detonate();
}

void LandMine::Detonate() {
    if (exploded_) return;
    // Set before any damage goes out: a neighbouring mine set off below may blast back at this
    // one, and the flag ends that loop.
    exploded_ = true;
    const Vec3 centre = transform().position();
    const float radius = std::max(0.1f, blastRadius);
    if (ImpactEffects* fx = effects.get()) fx->ExplosionEffect(centre, radius);
    if (AudioSource* s = explosionSound.get()) s->play();
    for (auto* r : gameObject().getComponentsInChildren<MeshRenderer>()) r->setEnabled(false);
    for (auto* c : gameObject().getComponentsInChildren<Collider>()) c->setEnabled(false);

    // One share of damage per object, however many colliders it has; the mine itself is out.
    std::set<GameObject*> damaged;
    // A body built from several colliders gets the impulse once, not once per collider.
    std::set<Rigidbody*> pushed;
    for (Collider* c : Physics::overlapSphere(centre, radius, blastMask, QueryTriggerInteraction::Ignore)) {
        GameObject* go = &c->gameObject();
        if (go == &gameObject() || go->transform().isChildOf(transform())) continue;
        if (Rigidbody* rb = c->attachedRigidbody(); rb && pushed.insert(rb).second)
            rb->addExplosionForce(blastForce, centre, radius, 1.0f, ForceMode::Impulse);
        if (!damaged.insert(go).second) continue;
        const float d = glm::length(c->closestPoint(centre) - centre);
        // Linear falloff to the collider's closest point: with radius 6 and damage 200, a distance
        // of 3 gives 100.
        const float share = blastDamage * std::clamp(1.0f - d / radius, 0.0f, 1.0f);
        if (share <= 0.0f) continue;
        for (auto& comp : go->components()) {
            const TypeInfo* t = Registry::instance().typeOf(*comp);
            // The method is looked up by name, and only the first component that has it receives
            // the share.
            if (t && t->method("ApplyDamage")) {
                callMethod(*comp, "ApplyDamage", Arg::ofFloat(share));
                break;
            }
        }
    }
    onExplode.invoke();
    // With a sound linked, the hidden object stays for two seconds so playback has time.
    if (Engine* e = gameObject().engine()) e->destroy(gameObject(), explosionSound ? 2.0f : 0.0f);
}

}  // namespace platform

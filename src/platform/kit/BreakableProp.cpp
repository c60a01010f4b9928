/*
 * Takes damage off the hit points and, when they run out, breaks the prop once. ApplyDamage is the
 * way in; breakApart sets the broken_ latch that makes later damage return at once.
 */
#include "platform/kit/BreakableProp.hpp"

#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"

namespace platform {

void BreakableProp::describe(TypeBuilder<BreakableProp>& t) {
    t.LS_FIELD(hitPoints)
        .LS_FIELD(intactObject)
        .LS_FIELD(brokenObject)
        .LS_FIELD(breakSound)
        .LS_FIELD(pieceForce)
        .LS_FIELD(destroyOnBreak)
        .LS_FIELD(onBreak)
        .method("ApplyDamage", &BreakableProp::ApplyDamage);
}

void BreakableProp::ApplyDamage(float damage) {
    // NaN has to be stopped here: once subtracted it would make hitPoints NaN, and a comparison
    // with NaN is false, so the prop could not break any more.
    if (broken_ || !std::isfinite(damage) || damage <= 0.0f) return;
    hitPoints -= damage;
    if (hitPoints <= 0.0f) breakApart();
}

void BreakableProp::breakApart() {
    // Set before the event is raised, so a listener that deals damage to this prop again does not
    // start a second break.
    broken_ = true;
    hitPoints = 0.0f;
    if (GameObject* intact = intactObject.get(); intact && intact != &gameObject()) {
        intact->setActive(false);
    } else {
        // No separate intact look: the prop itself stops being seen and stops stopping bullets.
        for (auto* r : gameObject().getComponents<MeshRenderer>()) r->setEnabled(false);
        for (auto* c : gameObject().getComponents<Collider>()) c->setEnabled(false);
    }
    if (GameObject* broken = brokenObject.get()) {
        broken->setActive(true);
        for (auto* rb : broken->getComponentsInChildren<Rigidbody>()) {
            const Vec3 away = rb->transform().position() - transform().position();
            // A piece within 0.001 of the prop's origin has no usable direction, and normalizing a
            // zero vector gives NaN, so it gets a random one. The upward 0.5 is added after
            // normalizing: a piece straight above is pushed with 1.5 times pieceForce, 3 at the
            // default of 2.
            Vec3 dir = glm::length(away) > 1e-3f ? glm::normalize(away) : Random::onUnitSphere();
            rb->addForce((dir + Vec3(0, 0.5f, 0)) * pieceForce, ForceMode::Impulse);
        }
    }
    if (AudioSource* s = breakSound.get()) s->play();
    onBreak.invoke();
    if (destroyOnBreak)
        if (Engine* e = gameObject().engine()) e->destroy(gameObject(), breakSound ? 2.0f : 0.0f);
}

}  // namespace platform

/*
 * Shows bullet impacts, marks, tracers and explosions with pooled objects, one pool for each kind.
 * A call takes an object from its pool or creates one, places it and, except for puffs, marks it
 * live with age 0; update() then ages and fades the live ones and retires them for reuse. Puffs
 * are left to their particle systems. Puffs, marks and tracers have a cap and are reused in turn,
 * while the explosion pool grows whenever no finished one is free.
 */
#include "platform/kit/ImpactEffects.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

namespace platform {

void ImpactEffects::describe(TypeBuilder<ImpactEffects>& t) {
    t.LS_FIELD(impactParticleCount)
        .LS_FIELD(maxImpacts)
        .LS_FIELD(dustColor)
        .LS_FIELD(fleshColor)
        .LS_FIELD(waterColor)
        .LS_FIELD(maxBulletMarks)
        .LS_FIELD(markLifetime)
        .LS_FIELD(markFadeTime)
        .LS_FIELD(markSize)
        .LS_FIELD(markColor)
        .LS_FIELD(maxTracers)
        .LS_FIELD(tracerLifetime)
        .LS_FIELD(tracerWidth)
        .LS_FIELD(tracerLength)
        .LS_FIELD(tracerColor)
        .LS_FIELD(explosionParticleCount)
        .LS_FIELD(explosionLightTime);
}

// Created on the first effect, and again if the link has become empty. Needs the engine to be
// there, as do the methods that create pooled objects.
GameObject& ImpactEffects::holder() {
    // A root of its own: the effects stay where they landed whatever the player does.
    if (!holder_) holder_ = Ref<GameObject>(&gameObject().engine()->createObject("ImpactEffects(" + name() + ")"));
    return *holder_;
}

ParticleSystem* ImpactEffects::nextPuff() {
    // At least 1, whatever the scene sets. The reuse path below runs when the pool has reached the
    // cap, so it cannot be empty and the modulo does not divide by zero.
    const size_t cap = static_cast<size_t>(std::max(1, maxImpacts));
    // Empty links go first; otherwise they would fill the cap and be handed out for reuse.
    std::erase_if(puffs_, [](const Ref<GameObject>& r) { return !r; });
    if (puffs_.size() < cap) {
        GameObject& go = gameObject().engine()->createObject("Impact", &holder().transform());
        auto& ps = go.addComponent<ParticleSystem>();
        // With no start of its own and a rate of zero, the system shows nothing until emit() is
        // called.
        ps.playOnAwake = false;
        ps.looping = false;
        ps.duration = 0.1f;
        ps.rateOverTime = 0.0f;
        ps.startLifetime = 0.45f;
        ps.startSpeed = 1.6f;
        ps.startSize = 0.05f;
        ps.endSize = 0.22f;
        ps.gravityModifier = 0.4f;
        ps.shape = ParticleShape::Cone;
        ps.shapeAngle = 35.0f;
        puffs_.push_back(Ref<GameObject>(&go));
        return &ps;
    }
    // The counter just runs on and the modulo wraps it: with three puffs it picks 0, 1, 2, 0.
    GameObject* go = puffs_[nextPuff_++ % puffs_.size()].get();
    return go ? go->getComponent<ParticleSystem>() : nullptr;
}

void ImpactEffects::ImpactEffect(GameObject* hitObject, const Vec3& point, bool npcShot, bool melee,
                                 const Vec3& normal) {
    (void)npcShot;
    (void)melee;
    if (!math::finite(point)) return;
    ParticleSystem* ps = nextPuff();
    if (!ps) return;
    // Dust is the fallback, also when no object is passed.
    Color c = dustColor;
    if (hitObject && (hitObject->compareTag("Flesh") || hitObject->compareTag("Head")))
        c = fleshColor;
    else if (hitObject && hitObject->compareTag("Water"))
        c = waterColor;
    ps->startColor = c;
    // Same colour with zero alpha, so the puff fades out without changing hue.
    ps->endColor = Color(c.r, c.g, c.b, 0.0f);
    Vec3 n = normal;
    // A zero or broken normal cannot be normalized, so the puff points straight up instead.
    if (!math::finite(n) || glm::length(n) < 1e-4f) n = Vec3(0, 1, 0);
    ps->transform().setPositionAndRotation(point, math::lookRotation(glm::normalize(n)));
    ps->emit(std::max(1, impactParticleCount));
    ++impactsShown_;
}

void ImpactEffects::BulletMarks(const RaycastHit& hit) {
    Collider* col = hit.collider.get();
    // Marks go on solid surfaces: triggers are skipped here, bodies by their tags below.
    if (!col || col->isTrigger()) return;
    if (col->compareTag("Flesh") || col->compareTag("Head")) return;
    if (!math::finite(hit.point) || !math::finite(hit.normal) || glm::length(hit.normal) < 1e-4f) return;
    const size_t cap = static_cast<size_t>(std::max(1, maxBulletMarks));
    Mark* m = nullptr;
    std::erase_if(marks_, [](const Mark& k) { return !k.object; });
    if (marks_.size() < cap) {
        GameObject& go = gameObject().engine()->createObject("BulletMark", &holder().transform());
        auto& r = go.addComponent<MeshRenderer>();
        r.mesh = PrimitiveMesh::Quad;
        r.material.color = markColor;
        r.material.transparent = true;
        r.castShadows = false;
        marks_.push_back(Mark{Ref<GameObject>(&go), 0.0f, false});
        // Points into the vector, so nothing may be added to marks_ or removed from it for the
        // rest of this call.
        m = &marks_.back();
    } else {
        // The oldest mark moves to the new spot.
        m = &marks_[nextMark_++ % marks_.size()];
    }
    // On floors and ceilings, with |n.y| over 0.95, the quad looks almost along y. A y up vector
    // would be nearly parallel to that and leave the turn undefined, so z is used there.
    const Vec3 n = glm::normalize(hit.normal);
    GameObject& go = *m->object;
    // The quad faces along its z axis; it looks into the surface and sits a hair in front of it.
    go.transform().setPositionAndRotation(
        hit.point + n * 0.004f, math::lookRotation(-n, std::abs(n.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0)));
    go.transform().setLocalScale(Vec3(markSize, markSize, 1.0f));
    auto* r = go.getComponent<MeshRenderer>();
    // A reused mark may be half faded or hidden by update(), so colour, tint, active state and age
    // are all set again.
    r->material.color = markColor;
    r->tint = Color::white();
    go.setActive(true);
    m->age = 0.0f;
    m->live = true;
}

void ImpactEffects::BulletTracers(const Vec3& start, const Vec3& direction, float tracerDist, float swimDist,
                                  bool underwater) {
    if (!math::finite(start) || !math::finite(direction) || glm::length(direction) < 1e-6f) return;
    const float dist = underwater ? swimDist : tracerDist;
    // Written as a negated test so that NaN is turned away as well as zero and negative distances.
    if (!(dist > 0.0f)) return;
    const size_t cap = static_cast<size_t>(std::max(1, maxTracers));
    std::erase_if(tracers_, [](const Tracer& k) { return !k.object; });
    Tracer* t = nullptr;
    if (tracers_.size() < cap) {
        GameObject& go = gameObject().engine()->createObject("Tracer", &holder().transform());
        auto& lr = go.addComponent<LineRenderer>();
        lr.useWorldSpace = true;
        // Point 0 is the tail of the streak and point 1 its head; update() moves both.
        lr.setPositionCount(2);
        tracers_.push_back(Tracer{Ref<GameObject>(&go)});
        t = &tracers_.back();
    } else {
        t = &tracers_[nextTracer_++ % tracers_.size()];
    }
    t->start = start;
    t->dir = glm::normalize(direction);
    t->dist = dist;
    t->age = 0.0f;
    t->live = true;
    auto* lr = t->object->getComponent<LineRenderer>();
    // The tail is half as wide as the head and fully transparent, so the streak tapers off behind.
    lr->startWidth = tracerWidth * 0.5f;
    lr->endWidth = tracerWidth;
    lr->startColor = Color(tracerColor.r, tracerColor.g, tracerColor.b, 0.0f);
    lr->endColor = tracerColor;
    lr->setPosition(0, start);
    // On a path shorter than the streak the head starts at the path's end instead of beyond it.
    lr->setPosition(1, start + t->dir * std::min(tracerLength, dist));
    t->object->setActive(true);
}

void ImpactEffects::ExplosionEffect(const Vec3& position, float radius) {
    if (!math::finite(position)) return;
    // A radius that is not finite counts as 1, and small or negative ones are raised to 0.5.
    // Speed, sizes and light range below scale with it: a radius of 4 gives speed 6, sizes from
    // 1.2 to 3.6 and a light range of 16.
    const float r = std::max(0.5f, std::isfinite(radius) ? radius : 1.0f);
    Blast* b = nullptr;
    // Looks for a finished blast. There is no cap here, so an explosion does not cut short one
    // still showing.
    for (auto& k : blasts_)
        if (k.object && !k.live) {
            b = &k;
            break;
        }
    if (!b) {
        GameObject& go = gameObject().engine()->createObject("Explosion", &holder().transform());
        auto& ps = go.addComponent<ParticleSystem>();
        ps.playOnAwake = false;
        ps.rateOverTime = 0.0f;
        ps.shape = ParticleShape::Sphere;
        ps.startColor = Color(1.0f, 0.6f, 0.2f, 1.0f);
        ps.endColor = Color(0.2f, 0.2f, 0.2f, 0.0f);
        ps.gravityModifier = -0.1f;
        ps.maxParticles = 400;
        auto& light = go.addComponent<Light>();
        light.type = LightType::Point;
        light.color = Color(1.0f, 0.7f, 0.35f, 1.0f);
        blasts_.push_back(Blast{Ref<GameObject>(&go)});
        b = &blasts_.back();
    }
    GameObject& go = *b->object;
    go.transform().setPosition(position);
    go.setActive(true);
    auto* ps = go.getComponent<ParticleSystem>();
    ps->startSpeed = r * 1.5f;
    ps->startSize = 0.3f * r;
    ps->endSize = 0.9f * r;
    ps->startLifetime = 0.9f;
    ps->emit(std::max(1, explosionParticleCount));
    auto* light = go.getComponent<Light>();
    light->range = r * 4.0f;
    light->intensity = 6.0f;
    // update() switches the light off when its time is up, so a reused blast has to switch it on
    // again.
    light->setEnabled(true);
    // The starting brightness is kept apart because update() works out the fade from it, not from
    // the light's current value.
    b->intensity = 6.0f;
    b->age = 0.0f;
    b->live = true;
}

// Retired marks stay in the pool for reuse, so the size of marks_ would count too many.
int ImpactEffects::liveMarks() const {
    return static_cast<int>(
        std::count_if(marks_.begin(), marks_.end(), [](const Mark& m) { return m.object && m.live; }));
}

int ImpactEffects::liveTracers() const {
    return static_cast<int>(
        std::count_if(tracers_.begin(), tracers_.end(), [](const Tracer& t) { return t.object && t.live; }));
}

// These renderers belong to pooled objects: a later BulletMarks call may move one of them to
// another spot.
std::vector<MeshRenderer*> ImpactEffects::markRenderers() const {
    std::vector<MeshRenderer*> out;
    for (auto& m : marks_)
        if (m.object && m.live)
            if (auto* r = m.object->getComponent<MeshRenderer>()) out.push_back(r);
    return out;
}

std::vector<LineRenderer*> ImpactEffects::tracerRenderers() const {
    std::vector<LineRenderer*> out;
    for (auto& t : tracers_)
        if (t.object && t.live)
            if (auto* r = t.object->getComponent<LineRenderer>()) out.push_back(r);
    return out;
}

void ImpactEffects::update() {
    const float dt = Time::deltaTime();
    for (auto& m : marks_) {
        if (!m.live || !m.object) continue;
        m.age += dt;
        // With a lifetime of 10 and a fade time of 2, a mark aged 9 has 1 left and is drawn at
        // half alpha. With a fade time of 0 it stays solid until it disappears.
        const float left = markLifetime - m.age;
        auto* r = m.object->getComponent<MeshRenderer>();
        if (left <= 0.0f) {
            m.live = false;
            m.object->setActive(false);
        } else if (r && markFadeTime > 0.0f && left < markFadeTime) {
            r->tint = Color(1, 1, 1, left / markFadeTime);
        }
    }
    for (auto& t : tracers_) {
        if (!t.live || !t.object) continue;
        t.age += dt;
        auto* lr = t.object->getComponent<LineRenderer>();
        // Kept above zero because the age is divided by it below.
        const float life = std::max(1e-3f, tracerLifetime);
        if (t.age >= life || !lr) {
            t.live = false;
            t.object->setActive(false);
            continue;
        }
        // The streak runs out along the path and fades as it goes.
        const float k = t.age / life;
        // The head runs from one streak length to the full distance, with the tail one streak
        // length behind. For length 5 and distance 25, halfway through its life the head is at 5 +
        // 20 * 0.5 = 15 and the tail at 10. If the path is shorter than the streak, the line
        // covers all of it and just fades.
        const float head =
            std::min(t.dist, std::min(tracerLength, t.dist) + (t.dist - std::min(tracerLength, t.dist)) * k);
        const float tail = std::max(0.0f, head - tracerLength);
        lr->setPosition(0, t.start + t.dir * tail);
        lr->setPosition(1, t.start + t.dir * head);
        lr->endColor = Color(tracerColor.r, tracerColor.g, tracerColor.b, tracerColor.a * (1.0f - k));
    }
    for (auto& b : blasts_) {
        if (!b.live || !b.object) continue;
        b.age += dt;
        auto* light = b.object->getComponent<Light>();
        const float life = std::max(1e-3f, explosionLightTime);
        // Falls evenly from the starting brightness, 6 to 3 at half time. The floor of zero
        // matters when particles outlive the light and the age passes `life`.
        if (light) light->intensity = std::max(0.0f, b.intensity * (1.0f - b.age / life));
        if (b.age >= life && light) light->setEnabled(false);
        auto* ps = b.object->getComponent<ParticleSystem>();
        // The blast stays live until its particles are gone too, so ExplosionEffect() does not
        // move an object whose smoke still shows.
        if (b.age >= life && (!ps || !ps->isAlive())) b.live = false;
    }
}

// The holder is a root of its own and would outlast this object, so it is destroyed here. It is
// empty when no effect was ever shown.
void ImpactEffects::onDestroy() {
    if (GameObject* h = holder_.get())
        if (Engine* e = h->engine()) e->destroy(*h);
}

}  // namespace platform

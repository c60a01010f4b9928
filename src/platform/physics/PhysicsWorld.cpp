// The world step: the fixed step, contacts and triggers gathered from Bullet and delivered to the behaviours.
#include "platform/physics/PhysicsWorldImpl.hpp"

namespace platform {

Vec3 PhysicsWorld::Impl::preStepVelocity(const Collider& c) const {
    // Uses the velocity saved before the solver ran, since by delivery time the step may have
    // changed the body's own. A collider with no slot or no body counts as still.
    auto* s = slotOf(c);
    if (!s || s->body < 0) return Vec3(0.0f);
    return bodies[static_cast<size_t>(s->body)]->preStepVelocity;
}

auto PhysicsWorld::Impl::gatherContacts() -> std::map<std::pair<uint64_t, uint64_t>, ContactRecord> {
    std::map<std::pair<uint64_t, uint64_t>, ContactRecord> out;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet also keeps points for shapes that are near but not touching; those further
            // apart than the limit are no contact.
            if (pt.getDistance() > kContactDistance) continue;
            // Resolved per point and not per manifold, as a body may carry several colliders and
            // the index tells which one was touched.
            Collider* ca = colliderOf(m->getBody0(), pt.m_index0);
            Collider* cb = colliderOf(m->getBody1(), pt.m_index1);
            if (!ca || !cb || ca == cb || ca->isTrigger() || cb->isTrigger()) continue;
            auto key = pairKey(*ca, *cb);
            auto [it, fresh] = out.try_emplace(key);
            ContactRecord& r = it->second;
            if (fresh) {
                r.a = Ref<Collider>(ca);
                r.b = Ref<Collider>(cb);
                // Judged against the pairs of the previous step. A known pair still gets a record,
                // so that it stays in contactPairs, but its points are skipped because only new
                // contacts are delivered.
                r.known = contactPairs.count(key) > 0;
            }
            if (r.known) continue;
            // The first point fixes which collider is a; later ones may name the pair the other
            // way round. Flipping keeps the impulses from cancelling: 2 along +y and a swapped 3
            // along -y add up to 5 along +y.
            const bool swapped = r.a.get() != ca;
            Vec3 normal = toVec(pt.m_normalWorldOnB);  // from b towards a
            if (swapped) normal = -normal;
            ContactPoint cp;
            cp.point = (toVec(pt.getPositionWorldOnA()) + toVec(pt.getPositionWorldOnB())) * 0.5f;
            cp.normal = normal;
            cp.separation = pt.getDistance();
            cp.thisCollider = r.a;
            cp.otherCollider = r.b;
            r.points.push_back(cp);
            r.impulse += normal * pt.getAppliedImpulse();
        }
    }
    return out;
}

auto PhysicsWorld::Impl::gatherTriggers() -> std::map<std::pair<uint64_t, uint64_t>, PairState> {
    std::map<std::pair<uint64_t, uint64_t>, PairState> out;
    for (auto& sp : colliders) {
        if (!sp || !sp->trigger || !sp->inWorld || !sp->valid) continue;
        // Overlaps are tested afresh for each trigger in the world, with g carrying the shared map
        // that collects the pairs.
        TriggerGather g;
        g.impl = this;
        g.self = sp->object.get();
        g.trigger = sp->collider;
        g.out = &out;
        world.contactTest(sp->object.get(), g);
    }
    return out;
}

// --- Delivery ------------------------------------------------------------------------------

namespace {

// Behaviours that hear about a collider: those on its object and, when it is part of a body on
// another object, those on the body's object. As usual, disabled behaviours hear too (so they
// can switch themselves on in response); inactive objects do not.
std::vector<Ref<Behaviour>> listenersOf(Collider& c) {
    std::vector<Ref<Behaviour>> out;
    auto collect = [&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        for (Behaviour* b : go.getComponents<Behaviour>()) out.emplace_back(b);
    };
    collect(c.gameObject());
    // The comparison of objects keeps behaviours from hearing twice when the body sits on the
    // collider's own object.
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
    return out;
}

enum class TriggerPhase { Enter, Stay, Exit };

void sendTrigger(Collider& self, Ref<Collider> other, TriggerPhase phase) {
    for (auto& r : listenersOf(self)) {
        Behaviour* b = r.get();
        // Resolved again for each listener, because an earlier handler may have destroyed the
        // other collider.
        Collider* o = other.get();
        if (!b || !o) return;
        switch (phase) {
            case TriggerPhase::Enter:
                b->onTriggerEnter(*o);
                break;
            case TriggerPhase::Stay:
                b->onTriggerStay(*o);
                break;
            case TriggerPhase::Exit:
                b->onTriggerExit(*o);
                break;
        }
    }
}

}  // namespace

// --- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    impl_->world.setGravity(bt(gravity_));
    stepHook_ = engine_.addHook(Phase::FixedStep, 0, [this] { simulate(engine_.clock().state().fixedDeltaTime); });
}

// The hook captures this, so it must not outlive the world.
PhysicsWorld::~PhysicsWorld() { engine_.removeHook(stepHook_); }

PhysicsWorld* PhysicsWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<PhysicsWorld>() : nullptr;
}

size_t PhysicsWorld::colliderCount() const { return impl_->colliderCount; }
size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount; }

void PhysicsWorld::setGravity(const Vec3& g) {
    if (!math::finite(g)) {
        Log::warning("Physics: refused a non-finite gravity");
        return;
    }
    gravity_ = g;
    impl_->world.setGravity(bt(g));
    // Bullet's own setGravity passes over sleeping bodies, so each body that uses gravity is given
    // the new value and woken; asleep, it would not react to the change.
    for (auto& b : impl_->bodies)
        if (b && b->body && b->rb->useGravity()) {
            b->body->setGravity(bt(g));
            b->body->activate(true);
        }
}

void PhysicsWorld::syncTransforms() { impl_->sync(false); }

void PhysicsWorld::simulate(float dt) {
    // The negated comparison turns away NaN as well as zero and negative steps; infinity needs the
    // second test.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Impl& m = *impl_;
    m.sync(true);
    // Saved after the sync and before the step, because the solver changes velocities on impact
    // and onCollisionEnter reports the approach speed.
    for (auto& b : m.bodies)
        if (b && b->body) b->preStepVelocity = toVec(b->body->getLinearVelocity());
    // Zero substeps makes Bullet advance by the whole dt at once, without its own accumulator or
    // interpolation; the engine already supplies fixed steps.
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    // Triggers carried by bodies follow them before the overlap tests. Only the bodies' write-back
    // ran since the sync above, so with nothing written back there is nothing to follow.
    m.sync(false);

    auto contacts = m.gatherContacts();
    auto triggers = m.gatherTriggers();

    // New contacts and trigger changes are copied out, and both pair tables replaced, before the
    // first handler runs, so what handlers do cannot alter this step's comparison.
    std::vector<Impl::ContactRecord> entered;
    for (auto& [key, rec] : contacts)
        if (!rec.known) entered.push_back(rec);
    std::map<std::pair<uint64_t, uint64_t>, Impl::PairState> nextContacts;
    for (auto& [key, rec] : contacts) nextContacts[key] = Impl::PairState{rec.a, rec.b};
    m.contactPairs = std::move(nextContacts);

    std::vector<Impl::PairState> enters, stays, exits;
    // Compares this step's overlaps with the last. From {A-B, B-C} to {B-C, C-D}: C-D enters, B-C
    // stays and A-B exits.
    for (auto& [key, p] : triggers) (m.triggerPairs.count(key) ? stays : enters).push_back(p);
    for (auto& [key, p] : m.triggerPairs)
        if (!triggers.count(key)) {
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            // A collider that was switched off or destroyed leaves without a word, as usual.
            if (a && b && m.slotOf(*a) && m.slotOf(*b)) exits.push_back(p);
        }
    // Has to come after both comparisons, as it overwrites the old table and empties the new one.
    m.triggerPairs = std::move(triggers);

    for (auto& rec : entered) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? rec.a : rec.b).get();
            Collider* other = (side == 0 ? rec.b : rec.a).get();
            // Handlers for the first side may destroy either collider, so both are resolved again
            // for the second side, which is dropped if one is gone.
            if (!self || !other) break;
            Collision c;
            c.collider = Ref<Collider>(other);
            c.rigidbody = Ref<Rigidbody>(other->attachedRigidbody());
            // Velocity of the other as seen from self: self moving at +5 in x towards a resting
            // collider gets -5.
            c.relativeVelocity = m.preStepVelocity(*other) - m.preStepVelocity(*self);
            // The normals point from b to a, so the sum is the push on a; b receives the opposite.
            c.impulse = side == 0 ? rec.impulse : -rec.impulse;
            // Each point is taken by value, so flipping it for side b leaves the record untouched.
            for (auto cp : rec.points) {
                if (side == 1) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                c.contacts.push_back(cp);
            }
            for (auto& r : listenersOf(*self)) {
                // Stops as soon as a handler has destroyed the other collider, since the remaining
                // listeners would get a dead reference.
                if (!c.collider) break;
                if (Behaviour* b = r.get()) b->onCollisionEnter(c);
            }
        }
    }
    // Both colliders of a pair are told, each with the other as argument. Resolving b only after
    // a's handlers have run skips it if they destroyed it.
    for (auto& p : enters) {
        if (Collider* a = p.a.get()) sendTrigger(*a, p.b, TriggerPhase::Enter);
        if (Collider* b = p.b.get()) sendTrigger(*b, p.a, TriggerPhase::Enter);
    }
    for (auto& p : stays) {
        if (Collider* a = p.a.get()) sendTrigger(*a, p.b, TriggerPhase::Stay);
        if (Collider* b = p.b.get()) sendTrigger(*b, p.a, TriggerPhase::Stay);
    }
    for (auto& p : exits) {
        if (Collider* a = p.a.get()) sendTrigger(*a, p.b, TriggerPhase::Exit);
        if (Collider* b = p.b.get()) sendTrigger(*b, p.a, TriggerPhase::Exit);
    }
}

}  // namespace platform

// Which colliders and bodies the world holds, and which layers and pairs may touch.
#include "platform/physics/PhysicsWorldImpl.hpp"

namespace platform {

// Keeps the Bullet world's contents in step with the collider and body slots. Slots live in lists
// addressed by index, and colliders and rigidbodies carry that index, so a freed place is reused
// rather than closed up. Adding or removing either kind marks the world dirty, while the inWorld
// flags stop an object from being entered or taken out twice. Changes to ignored layers or pairs
// take the affected objects out and put them back, so that Bullet builds their pairs anew.
void PhysicsWorld::Impl::addObject(ColliderSlot& s) {
    if (s.inWorld || !s.object) return;
    // Group 1 with mask -1 lets each pair pass Bullet's group test, so layers and ignored pairs
    // have no say in these two numbers.
    world.addCollisionObject(s.object.get(), 1, -1);
    s.inWorld = true;
    ++addedSinceOptimize;
}

void PhysicsWorld::Impl::removeObject(ColliderSlot& s) {
    if (!s.inWorld) return;
    // Bullet holds a bare pointer while the slot owns the object, so it must leave the world
    // before the slot is reset.
    world.removeCollisionObject(s.object.get());
    s.inWorld = false;
}

void PhysicsWorld::Impl::addBody(BodySlot& b) {
    if (b.inWorld || !b.body) return;
    world.addRigidBody(b.body.get(), 1, -1);
    b.inWorld = true;
}

void PhysicsWorld::Impl::removeBody(BodySlot& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void PhysicsWorld::Impl::refilter(const btCollisionObject* o) {
    if (!o) return;
    // The second user index tells which list the first one points into. A collider's slot must
    // exist here, whereas a missing body slot is tolerated.
    if (o->getUserIndex2() == kColliderObject) {
        auto& s = *colliders[static_cast<size_t>(o->getUserIndex())];
        if (s.inWorld) {
            removeObject(s);
            addObject(s);
        }
    } else if (auto* b = bodies[static_cast<size_t>(o->getUserIndex())].get(); b && b->inWorld) {
        removeBody(*b);
        addBody(*b);
    }
}

void PhysicsWorld::Impl::refilterAll() {
    for (auto& s : colliders)
        if (s && s->inWorld) {
            removeObject(*s);
            addObject(*s);
        }
    for (auto& b : bodies)
        if (b && b->inWorld) {
            removeBody(*b);
            addBody(*b);
        }
}

// A collider that belongs to a body is represented in Bullet by the body's object, otherwise by
// its own. The result may be null, which refilter accepts.
const btCollisionObject* PhysicsWorld::Impl::objectOf(const Collider& c) const {
    auto* s = slotOf(c);
    if (!s) return nullptr;
    if (s->body >= 0) return bodies[static_cast<size_t>(s->body)]->body.get();
    return s->object.get();
}

void PhysicsWorld::Impl::detachFromBody(int slotIndex, ColliderSlot& s) {
    if (s.body < 0) return;
    auto& b = *bodies[static_cast<size_t>(s.body)];
    // The body's list holds slot indices, so the index is erased there before s.body is cleared,
    // and the body is flagged because its set of parts has changed.
    std::erase(b.colliders, slotIndex);
    b.rebuild = true;
    s.body = -1;
}

// --- Membership ----------------------------------------------------------------------------

namespace {
// A free place in a slot list: one given back earlier, else a new one at the end.
template <class Slot>
int takeSlot(std::vector<std::unique_ptr<Slot>>& list, std::vector<int>& freeList) {
    // The last place given back is used first. With three slots and place 1 free, the call returns
    // 1; the next returns 3 and the list grows to four. The place is still null, so the caller
    // must fill it.
    if (!freeList.empty()) {
        const int index = freeList.back();
        freeList.pop_back();
        return index;
    }
    list.emplace_back();
    return static_cast<int>(list.size()) - 1;
}
}  // namespace

void PhysicsWorld::add(Collider& c) {
    if (c.world_) return;
    Impl& m = *impl_;
    const int index = takeSlot(m.colliders, m.freeColliders);
    auto slot = std::make_unique<Impl::ColliderSlot>();
    slot->collider = &c;
    slot->trigger = c.isTrigger();
    slot->layer = c.gameObject().layer();
    m.colliders[static_cast<size_t>(index)] = std::move(slot);
    c.world_ = this;
    c.slot_ = index;
    ++m.colliderCount;
    // The slot is reached through the list because the local pointer was emptied by the move.
    m.assign(index, *m.colliders[static_cast<size_t>(index)]);
    m.dirty = true;
}

void PhysicsWorld::remove(Collider& c) {
    Impl& m = *impl_;
    Impl::ColliderSlot* s = m.slotOf(c);
    if (!s) return;
    const int index = c.slot_;
    m.removeObject(*s);
    m.detachFromBody(index, *s);
    // Ignored pairs are keyed by instance id and go with the collider, so adding it again starts
    // with none of them.
    for (auto it = m.ignoredPairs.begin(); it != m.ignoredPairs.end();)
        it = (it->first == c.instanceId() || it->second == c.instanceId()) ? m.ignoredPairs.erase(it) : std::next(it);
    m.colliders[static_cast<size_t>(index)].reset();
    m.freeColliders.push_back(index);
    c.world_ = nullptr;
    c.slot_ = -1;
    --m.colliderCount;
    m.dirty = true;
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.world_) return;
    Impl& m = *impl_;
    const int index = takeSlot(m.bodies, m.freeBodies);
    auto slot = std::make_unique<Impl::BodySlot>();
    slot->rb = &rb;
    m.bodies[static_cast<size_t>(index)] = std::move(slot);
    rb.world_ = this;
    rb.slot_ = index;
    ++m.bodyCount;
    m.dirty = true;
    m.reassign = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    Impl& m = *impl_;
    Impl::BodySlot* b = m.slotOf(rb);
    if (!b) return;
    if (b->body) {
        // The velocities exist in the Bullet body, which dies with the slot, so they are saved to
        // the rigidbody first.
        rb.velocity_ = toVec(b->body->getLinearVelocity());
        rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
    }
    m.removeBody(*b);
    for (int ci : b->colliders) {
        auto& s = *m.colliders[static_cast<size_t>(ci)];
        // The colliders outlive their body. With valid cleared, queries pass over them until they
        // are set up again.
        s.body = -1;
        s.valid = false;
    }
    const int index = rb.slot_;
    m.bodies[static_cast<size_t>(index)].reset();
    m.freeBodies.push_back(index);
    rb.world_ = nullptr;
    rb.slot_ = -1;
    --m.bodyCount;
    m.dirty = true;
    m.reassign = true;
}

void PhysicsWorld::colliderChanged(Collider&) { impl_->dirty = true; }

void PhysicsWorld::bodySettingsChanged(Rigidbody&) { impl_->dirty = true; }

// --- Layers --------------------------------------------------------------------------------

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::warning("Physics: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    Impl& m = *impl_;
    // The table is kept symmetric: ignoring 2 and 5 sets bit 5 in entry 2 and bit 2 in entry 5.
    // Comparing entry a alone therefore shows whether anything changed, and a repeated call skips
    // the costly refilter.
    const uint32_t before = m.ignoredLayers[a];
    if (ignore) {
        m.ignoredLayers[a] |= 1u << b;
        m.ignoredLayers[b] |= 1u << a;
    } else {
        m.ignoredLayers[a] &= ~(1u << b);
        m.ignoredLayers[b] &= ~(1u << a);
    }
    if (m.ignoredLayers[a] != before) m.refilterAll();
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !impl_->layersCollide(a, b);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& m = *impl_;
    const auto key = pairKey(a, b);
    const bool had = m.ignoredPairs.count(key) != 0;
    // Asking for the state already held returns before the sync and the re-adding.
    if (had == ignore) return;
    if (ignore)
        m.ignoredPairs.insert(key);
    else
        m.ignoredPairs.erase(key);
    // Syncing comes before objectOf, since a collider's object depends on which body it belongs
    // to.
    m.sync(false);
    m.refilter(m.objectOf(a));
    m.refilter(m.objectOf(b));
}

bool PhysicsWorld::getIgnoreCollision(const Collider& a, const Collider& b) const {
    return impl_->ignoredPairs.count(pairKey(a, b)) != 0;
}

}  // namespace platform

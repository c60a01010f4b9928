// Rays, sphere casts and overlaps, walked over a flat grid of the colliders.
#include "platform/physics/PhysicsWorldImpl.hpp"

namespace platform {

// Answers ray, sphere and overlap queries and lists the live colliders. Colliders that neither
// move nor belong to a body are filed in a flat grid over x and z, and the others go in a loose
// list. A ray query checks its arguments, syncs the world, walks the grid and hands each candidate
// to RayGather, which tests the exact shape. Sphere casts use Bullet's convex sweep instead, and
// overlaps use its broadphase, each with a gatherer that applies the layer mask and trigger rule.
bool PhysicsWorld::Impl::rayCandidate(const ColliderSlot& s) const {
    if (!s.valid || !s.collider) return false;
    if (s.body >= 0) {
        const BodySlot* b = bodies[static_cast<size_t>(s.body)].get();
        return b && b->inWorld;
    }
    return s.inWorld;
}

void PhysicsWorld::Impl::buildGrid() {
    grid.dirty = false;
    grid.start.clear();
    grid.items.clear();
    grid.placed.clear();
    grid.loose.clear();
    // These arrays are indexed by slot, so they cover the whole collider list, including free
    // places.
    grid.stamp.assign(colliders.size(), 0);
    grid.lo.assign(colliders.size(), Vec3(0.0f));
    grid.hi.assign(colliders.size(), Vec3(0.0f));
    grid.ray = 0;
    // The box starts inside out. If no collider widens it, lo.x stays above hi.x, which is how the
    // empty case is recognised below.
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderSlot* s = colliders[i].get();
        if (!s || !rayCandidate(*s) || s->body >= 0 || s->moves) continue;
        Vec3 a, b;
        s->ws.bounds(a, b);
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    if (lo.x > hi.x) {
        grid.nx = grid.nz = 0;
    } else {
        const float extent = std::max(hi.x - lo.x, hi.z - lo.z);
        // Cells are at least 4 wide and otherwise a 96th of the longer side. An extent of 960
        // gives cells of 10, while 100 stays at 4. This holds the grid to roughly 97 cells a side
        // however large the scene is.
        grid.cell = std::max(4.0f, extent / 96.0f);
        grid.minX = lo.x;
        grid.minZ = lo.z;
        // The added one leaves room for a coordinate right on the far edge.
        grid.nx = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / grid.cell)) + 1);
        grid.nz = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / grid.cell)) + 1);
        // One entry more than there are cells, so that the items of cell c run from start[c] up to
        // start[c + 1], even for the last cell.
        grid.start.assign(static_cast<size_t>(grid.nx) * grid.nz + 1, 0);
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderSlot* s = colliders[i].get();
        // A body's parts join and leave the world with it, which is no rebuild: they are loose
        // and asked at each ray whether they are in.
        if (!s || !s->collider || (s->body < 0 && !rayCandidate(*s))) continue;
        if (s->body >= 0 || s->moves || grid.nx == 0) {
            grid.loose.push_back(static_cast<int>(i));
            continue;
        }
        Vec3 a, b;
        s->ws.bounds(a, b);
        // The stored box is slightly larger than the shape, which gives a perfectly flat collider
        // some thickness. The cell range below uses the unpadded bounds.
        grid.lo[i] = a - Vec3(1e-3f);
        grid.hi[i] = b + Vec3(1e-3f);
        const int x0 = cellX(a.x), x1 = cellX(b.x), z0 = cellZ(a.z), z1 = cellZ(b.z);
        // A collider spanning too many cells would fill the item list with copies of itself. One
        // of 16 by 16 cells is still placed; 17 by 16 makes 272 and goes to the loose list.
        if ((x1 - x0 + 1) * (z1 - z0 + 1) > 256) {
            grid.loose.push_back(static_cast<int>(i));
            continue;
        }
        // The cell range is remembered so that the filling pass visits exactly the cells counted
        // here.
        grid.placed.push_back({static_cast<int>(i), x0, x1, z0, z1});
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) ++grid.start[static_cast<size_t>(z) * grid.nx + x + 1];
    }
    // Without a grid start is empty, and the back() call below would have nothing to read.
    if (grid.nx == 0) return;
    // Counts were stored one place ahead, so a running sum turns them into offsets. Cells holding
    // 2, 0 and 3 items give 0, 2, 2, 5, and the third cell owns items 2 to 4.
    for (size_t c = 1; c < grid.start.size(); ++c) grid.start[c] += grid.start[c - 1];
    grid.items.resize(static_cast<size_t>(grid.start.back()));
    // The filling pass advances a copy of the offsets, as start itself must keep the beginning of
    // each cell.
    grid.cursor.assign(grid.start.begin(), grid.start.end() - 1);
    for (const RayGrid::Placed& p : grid.placed)
        for (int z = p.z0; z <= p.z1; ++z)
            for (int x = p.x0; x <= p.x1; ++x)
                grid.items[static_cast<size_t>(grid.cursor[static_cast<size_t>(z) * grid.nx + x]++)] = p.slot;
}

// --- Queries -------------------------------------------------------------------------------

namespace {

// UseGlobal defers to the world's setting; a value that is neither that nor Collide leaves
// triggers out.
bool hitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// Checks the query arguments; gives the unit direction and the capped distance.
bool prepareQuery(const char* what, const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& dir) {
    // An infinite maxDistance is accepted and capped further down; for the distance, NaN alone is
    // refused here.
    if (!usable(origin) || !usable(direction) || std::isnan(maxDistance)) {
        Log::warning(std::string("Physics.") + what + ": refused non-finite arguments");
        return false;
    }
    const float len = glm::length(direction);
    // Written as a negated comparison so that a NaN length fails too. A zero direction ends here
    // without a warning, as does one whose length overflows.
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    if (maxDistance <= 0.0f) return false;
    // maxDistance is changed in place, so callers must go on with the capped value.
    maxDistance = std::min(maxDistance, Physics::kMaxQueryDistance);
    dir = direction / len;
    return true;
}

// Tests one ray against collider slots and keeps either the nearest hit or all of them. castRay
// feeds it directly through consider. Used as a Bullet callback it does the same work in
// needsCollision and then declines, so Bullet's own narrow test never runs.
struct RayGather : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    Vec3 origin{0.0f}, dir{0.0f};
    float maxDistance = 0.0f;
    LayerMask mask;
    bool triggers = true;
    bool all = false;
    // The results are mutable because needsCollision is const in Bullet's interface yet has to
    // record hits.
    mutable std::vector<RaycastHit> hits;
    mutable RaycastHit best;
    mutable bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The shapes are tested exactly here; Bullet only supplies the candidates.
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        impl->forSlots(o, [&](const PhysicsWorld::Impl::ColliderSlot& s) { consider(s); });
        return false;
    }
    void consider(const PhysicsWorld::Impl::ColliderSlot& s) const {
        {
            if (!s.valid) return;
            Collider& c = *s.collider;
            if (!mask.contains(c.gameObject().layer())) return;
            if (c.isTrigger() && !triggers) return;
            // A body's part moves with the body, so its shape is asked of the collider at the time
            // of the query; other colliders use the shape stored in the slot.
            const WorldShape ws = s.body >= 0 ? c.worldShape() : s.ws;
            float t;
            Vec3 n;
            // After a first hit the ray is shortened to that distance, so farther shapes are
            // rejected inside the shape test. On a tie the earlier hit stays.
            const float limit = all || !found ? maxDistance : best.distance;
            if (!ws.raycast(origin, dir, limit, t, n)) return;
            RaycastHit h;
            h.point = origin + dir * t;
            h.normal = n;
            h.distance = t;
            h.collider = Ref<Collider>(&c);
            if (all)
                hits.push_back(h);
            else if (!found || t < best.distance) {
                best = h;
                found = true;
            }
        }
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return m_closestHitFraction; }
};

}  // namespace

namespace {
// Every ray query walks the grid; All keeps every hit instead of the nearest (a template so the
// nearest-hit walk, the game's hot query, compiles without the other case in its loop).
template <bool All>
bool castRay(PhysicsWorld::Impl& impl, bool globalTriggers, const char* what, const Vec3& origin, const Vec3& direction,
             float maxDistance, LayerMask mask, QueryTriggerInteraction triggers, RayGather& g) {
    Vec3 dir;
    // False from this function means the query was refused, not that nothing was hit; callers read
    // the hits from g.
    if (!prepareQuery(what, origin, direction, maxDistance, dir)) return false;
    impl.sync(false);
    g.impl = &impl;
    g.origin = origin;
    g.dir = dir;
    g.maxDistance = maxDistance;
    g.mask = mask;
    g.triggers = hitsTriggers(triggers, globalTriggers);
    g.all = All;
    // The callback returns the nearest distance so far, or infinity while there is none. With All
    // it stays infinite, so a hit does not cut the range. A negative index tests nothing and just
    // reports that value.
    impl.walkGrid(origin, dir, maxDistance, [&](int i) -> float {
        const auto* s = i >= 0 ? impl.colliders[static_cast<size_t>(i)].get() : nullptr;
        // Loose parts of a body are listed whether or not the body is in the world, so membership
        // is asked again for each ray.
        if (s && impl.rayCandidate(*s)) g.consider(*s);
        if constexpr (All) return std::numeric_limits<float>::infinity();
        return g.found ? g.best.distance : std::numeric_limits<float>::infinity();
    });
    return true;
}
}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                           LayerMask mask, QueryTriggerInteraction triggers) {
    RayGather g;
    if (!castRay<false>(*impl_, queriesHitTriggers_, "raycast", origin, direction, maxDistance, mask, triggers, g))
        return false;
    // On a miss the caller's hit is left untouched, and a null pointer is fine when the yes or no
    // is enough.
    if (g.found && hit) *hit = g.best;
    return g.found;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction triggers) {
    RayGather g;
    if (!castRay<true>(*impl_, queriesHitTriggers_, "raycastAll", origin, direction, maxDistance, mask, triggers, g))
        return {};
    // Hits arrive in walking order, not by distance. The stable sort keeps that order among equal
    // distances.
    std::stable_sort(g.hits.begin(), g.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // The hits are a member of g, not a local variable, so without the move they would be copied.
    return std::move(g.hits);
}

namespace {

// Collects the nearest accepted hit of a sphere sweep. A filtered hit returns the closest fraction
// unchanged, so the sweep carries on as if it had not happened; an accepted one lowers it, which
// lets Bullet skip anything farther.
struct SweepGather : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    Vec3 origin{0.0f}, dir{0.0f};
    float radius = 0.0f, maxDistance = 0.0f;
    LayerMask mask;
    bool triggers = true;
    bool found = false;
    RaycastHit best;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in m_triangleIndex. Without shape
        // info the object has a single shape, taken as child 0.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = impl->colliderOf(r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        if (!mask.contains(c->gameObject().layer())) return m_closestHitFraction;
        if (c->isTrigger() && !triggers) return m_closestHitFraction;
        // Like a ray, a sweep does not report what it starts in.
        const Vec3 q = c->closestPoint(origin);
        // Touching counts as starting inside. With radius 0.5, a collider whose closest point is
        // 0.4 from the origin is skipped.
        if (glm::length(q - origin) <= radius) return m_closestHitFraction;
        // The closest fraction begins at 1, so without the check on found a first hit at the very
        // end of the sweep would be lost.
        if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
        Vec3 n =
            toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        // The reported normal is turned to face against the sweep; if it is too short to
        // normalise, the reversed direction stands in.
        if (glm::dot(n, dir) > 0.0f) n = -n;
        const float len = glm::length(n);
        best.normal = len > 1e-9f ? n / len : -dir;
        best.point = toVec(r.m_hitPointLocal);
        // This is how far the sphere's centre travels, not the distance from the origin to the hit
        // point. A fraction of 0.25 over 40 gives 10.
        best.distance = r.m_hitFraction * maxDistance;
        best.collider = Ref<Collider>(c);
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Narrows the broadphase's box candidates down to colliders that really reach the sphere.
struct AabbGather : btBroadphaseAabbCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    Vec3 center{0.0f};
    float radius = 0.0f;
    LayerMask mask;
    bool triggers = true;
    std::vector<Collider*> out;
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        impl->forSlots(o, [&](const PhysicsWorld::Impl::ColliderSlot& s) {
            if (!s.valid) return;
            Collider& c = *s.collider;
            if (!mask.contains(c.gameObject().layer())) return;
            if (c.isTrigger() && !triggers) return;
            const WorldShape ws = s.body >= 0 ? c.worldShape() : s.ws;
            const Vec3 d = ws.closestPoint(center) - center;
            // Squared lengths avoid a root. With radius 2, an offset of (1, 1, 1) gives 3 against
            // 4 and counts; touching exactly counts as well.
            if (glm::dot(d, d) <= radius * radius) out.push_back(&c);
        });
        return true;
    }
};

}  // namespace

bool PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit* hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    if (!std::isfinite(radius) || radius < 0.0f) {
        Log::warning("Physics.sphereCast: refused radius " + std::to_string(radius));
        return false;
    }
    Vec3 dir;
    if (!prepareQuery("sphereCast", origin, direction, maxDistance, dir)) return false;
    // A sphere this small is treated as a ray, which takes the grid path instead of Bullet's
    // sweep.
    if (radius <= kMinDimension) return raycast(origin, dir, hit, maxDistance, mask, triggers);
    impl_->sync(false);
    btSphereShape sphere(radius);
    SweepGather g;
    g.impl = impl_.get();
    g.origin = origin;
    g.dir = dir;
    g.radius = radius;
    g.maxDistance = maxDistance;
    g.mask = mask;
    g.triggers = hitsTriggers(triggers, queriesHitTriggers_);
    const btQuaternion identity(0, 0, 0, 1);
    // The end point lies exactly maxDistance along the unit direction, which is what lets the
    // gatherer turn a fraction into a distance.
    impl_->world.convexSweepTest(&sphere, btTransform(identity, bt(origin)),
                                 btTransform(identity, bt(origin + dir * maxDistance)), g, 0.0f);
    if (g.found && hit) *hit = g.best;
    return g.found;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    // A radius of zero is allowed and asks which colliders contain or touch the point.
    if (!usable(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::warning("Physics.overlapSphere: refused non-finite or negative arguments");
        return {};
    }
    impl_->sync(false);
    AabbGather g;
    g.impl = impl_.get();
    g.center = center;
    g.radius = radius;
    g.mask = mask;
    g.triggers = hitsTriggers(triggers, queriesHitTriggers_);
    impl_->broadphase.aabbTest(bt(center - Vec3(radius)), bt(center + Vec3(radius)), g);
    // Sorting by address brings duplicates together for unique. The result is therefore ordered by
    // address, not by distance from the centre.
    std::sort(g.out.begin(), g.out.end());
    g.out.erase(std::unique(g.out.begin(), g.out.end()), g.out.end());
    return std::move(g.out);
}

void PhysicsWorld::forEachCollider(const std::function<void(const ColliderInfo&)>& fn) {
    impl_->sync(false);
    // References are gathered before the first call to fn, so a callback that adds or removes
    // colliders does not disturb the walk over the slot list.
    std::vector<Ref<Collider>> live;
    for (auto& s : impl_->colliders)
        if (s && s->valid) live.emplace_back(s->collider);
    for (auto& r : live) {
        Collider* c = r.get();
        // An earlier callback may have destroyed this collider, so its reference is checked just
        // before use.
        if (!c) continue;
        ColliderInfo info;
        info.collider = c;
        info.shape = c->worldShape();
        info.layer = c->gameObject().layer();
        info.isTrigger = c->isTrigger();
        Rigidbody* rb = c->attachedRigidbody();
        // A collider without a rigidbody is reported as not dynamic, the same as one on a
        // kinematic body.
        info.dynamic = rb && !rb->isKinematic();
        fn(info);
    }
}

}  // namespace platform

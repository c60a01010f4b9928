#pragma once
// The physics world's private state, shared by the PhysicsWorld*.cpp files: the collider and body
// slots mirrored into Bullet, the ray grid and the contact records. Nothing outside
// platform/physics includes this.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/PhysicsWorld.hpp"

// Debian builds Bullet in single precision with no extra definitions; a mismatch here would
// silently change the layout of every Bullet type we share with the library.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be built and used in single precision");

namespace platform {

// Conversions and shape helpers of the world's files.
namespace physicsimpl {

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }

constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
constexpr float kMinDimension = 1e-4f;
constexpr float kContactDistance = 1e-3f;

inline std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s) {
    switch (s.type) {
        case ColliderType::Box: {
            const Vec3 half = glm::max(s.halfExtents, Vec3(kMinDimension));
            auto box = std::make_unique<btBoxShape>(bt(half));
            // The margin sits inside the box; keep it smaller than thin boxes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderType::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinDimension));
        case ColliderType::Capsule: {
            const float r = std::max(s.radius, kMinDimension);
            const float cylinder = s.height - 2.0f * r;
            if (cylinder <= kMinDimension) return std::make_unique<btSphereShape>(r);
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(kMinDimension);
}

inline bool sameDimensions(const WorldShape& a, const WorldShape& b) {
    return a.type == b.type && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.direction == b.direction;
}

inline bool finiteShape(const WorldShape& s) {
    return math::finite(s.position) && math::finite(s.rotation) && math::finite(s.halfExtents) &&
           std::isfinite(s.radius) && std::isfinite(s.height);
}

inline float volumeOf(const WorldShape& s) {
    switch (s.type) {
        case ColliderType::Box:
            return 8.0f * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
        case ColliderType::Sphere:
            return 4.18879f * s.radius * s.radius * s.radius;
        case ColliderType::Capsule:
            return 4.18879f * s.radius * s.radius * s.radius +
                   math::kPi * s.radius * s.radius * std::max(0.0f, s.height - 2.0f * s.radius);
    }
    return 0.0f;
}

inline std::pair<uint64_t, uint64_t> pairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.instanceId(), y = b.instanceId();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

inline bool usable(const Vec3& v) { return math::finite(v); }

}  // namespace physicsimpl
using namespace physicsimpl;

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        Collider* collider = nullptr;
        int body = -1;  // body slot when part of a rigidbody's compound
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // only for colliders on their own
        WorldShape ws;
        Vec3 relPos{0.0f};  // pose relative to the body's transform, for compound children
        Quat relRot{1, 0, 0, 0};
        uint64_t poseVersion = 0;
        uint64_t shapeVersion = 0;
        int layer = 0;
        bool trigger = false;
        bool valid = false;
        bool inWorld = false;
        // It has moved since it was placed in the ray grid: from then on it is tested by every
        // ray (the grid's loose list) instead of making the grid be rebuilt each time it moves.
        bool moves = false;
    };
    struct BodySlot {
        Rigidbody* rb = nullptr;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the compound's children
        std::unique_ptr<btSphereShape> placeholder;
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        std::vector<int> colliders;  // compound child i is colliders[i]
        Vec3 com{0.0f};              // centre of mass in the transform's frame (unscaled)
        Vec3 preStepVelocity{0.0f};
        uint64_t poseVersion = 0;
        uint64_t settingsVersion = 0;
        bool rebuild = true;
        bool inWorld = false;
    };
    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl->pairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };
    struct PairState {
        Ref<Collider> a, b;
    };

    // Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, a few
    // megabytes written through when the world is made (every level load). A level touches a few
    // hundred pairs at most; past the pools Bullet allocates as it goes.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<int> freeColliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<int> freeBodies;
    size_t colliderCount = 0, bodyCount = 0;

    uint32_t ignoredLayers[32] = {};
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;
    std::map<std::pair<uint64_t, uint64_t>, PairState> triggerPairs;
    std::map<std::pair<uint64_t, uint64_t>, PairState> contactPairs;

    bool dirty = true;  // something was added, removed or changed outside transforms

    // A flat grid over x-z for rays. Bullet's tree walk cannot stop at the first hit, so a shot
    // across a whole level visits most of it; the grid is walked cell by cell from the muzzle and
    // stops at the cell that holds the nearest hit. Rebuilt when a collider comes, goes or
    // changes; one that moves goes to the loose list once, so walking people do not rebuild it.
    struct RayGrid {
        bool dirty = true;
        float cell = 8.0f;
        float minX = 0, minZ = 0;
        int nx = 0, nz = 0;
        // The slots of cell c are items[start[c] .. start[c + 1]), in slot order. Flat arrays
        // kept between rebuilds: a vector per cell made the rebuild mostly allocation.
        std::vector<int> start, items, cursor;
        struct Placed {
            int slot, x0, x1, z0, z1;
        };
        std::vector<Placed> placed;
        std::vector<int> loose;  // parts of bodies, moving and very large shapes: tested by every ray
        std::vector<uint32_t> stamp;
        std::vector<Vec3> lo, hi;  // bounds per slot, for a cheap reject before the exact test
        uint32_t ray = 0;
    } grid;
    bool reassign = true;  // colliders may belong to another body now
    // Poses change through Transform setters we cannot observe, but every change bumps one
    // engine-wide counter: when it has not moved since the last sync, a query can skip the scan
    // of every collider.
    uint64_t seenPoses = 0;
    // A collider's rigidbody is looked up again when it moved and some object changed parent.
    uint64_t seenHierarchy = 0;
    bool hierarchyMoved = true;  // during a sync
    // Objects added one by one leave a poor broadphase tree; a level load rebuilds it once.
    size_t addedSinceOptimize = 0;

    explicit Impl(PhysicsWorld& o) : owner(o) {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& b : bodies)
            if (b && b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& c : colliders)
            if (c && c->inWorld) world.removeCollisionObject(c->object.get());
        for (auto& c : colliders)
            if (c && c->collider) {
                c->collider->world_ = nullptr;
                c->collider->slot_ = -1;
            }
        for (auto& b : bodies)
            if (b && b->rb) {
                b->rb->world_ = nullptr;
                b->rb->slot_ = -1;
            }
    }

    float fixedDt() const {
        const float dt = owner.engine().clock().state().fixedDeltaTime;
        return dt > 0.0f && std::isfinite(dt) ? dt : 0.02f;
    }

    // --- Lookup -------------------------------------------------------------------------------

    ColliderSlot* slotOf(const Collider& c) const {
        if (c.world_ != &owner || c.slot_ < 0 || c.slot_ >= static_cast<int>(colliders.size())) return nullptr;
        return colliders[static_cast<size_t>(c.slot_)].get();
    }
    BodySlot* slotOf(const Rigidbody& rb) const {
        if (rb.world_ != &owner || rb.slot_ < 0 || rb.slot_ >= static_cast<int>(bodies.size())) return nullptr;
        return bodies[static_cast<size_t>(rb.slot_)].get();
    }

    // Collider slots that make up a Bullet object.
    template <class F>
    void forSlots(const btCollisionObject* o, F&& f) const {
        const int kind = o->getUserIndex2(), index = o->getUserIndex();
        if (kind == kColliderObject) {
            if (auto* s = colliders[static_cast<size_t>(index)].get()) f(*s);
        } else if (kind == kBodyObject) {
            if (auto* b = bodies[static_cast<size_t>(index)].get())
                for (int ci : b->colliders) f(*colliders[static_cast<size_t>(ci)]);
        }
    }

    Collider* colliderOf(const btCollisionObject* o, int child) const {
        const int kind = o->getUserIndex2(), index = o->getUserIndex();
        if (kind == kColliderObject) {
            auto* s = colliders[static_cast<size_t>(index)].get();
            return s ? s->collider : nullptr;
        }
        if (kind == kBodyObject) {
            auto* b = bodies[static_cast<size_t>(index)].get();
            if (!b || b->colliders.empty()) return nullptr;
            if (child < 0 || child >= static_cast<int>(b->colliders.size())) child = 0;
            return colliders[static_cast<size_t>(b->colliders[static_cast<size_t>(child)])]->collider;
        }
        return nullptr;
    }

    bool layersCollide(int a, int b) const { return (ignoredLayers[a & 31] & (1u << (b & 31))) == 0; }

    bool collidersMayTouch(const Collider& a, const Collider& b, int layerA, int layerB) const {
        if (&a == &b) return false;
        if (!layersCollide(layerA, layerB)) return false;
        if (!ignoredPairs.empty() && ignoredPairs.count(pairKey(a, b))) return false;
        return true;
    }

    bool pairAllowed(const btCollisionObject* o0, const btCollisionObject* o1) const {
        auto dynamicBody = [this](const btCollisionObject* o) {
            if (o->getUserIndex2() != kBodyObject) return false;
            auto* b = bodies[static_cast<size_t>(o->getUserIndex())].get();
            return b && !b->rb->isKinematic() && !b->colliders.empty();
        };
        auto touchable = [this](const btCollisionObject* o) {
            if (o->getUserIndex2() == kColliderObject) {
                auto* s = colliders[static_cast<size_t>(o->getUserIndex())].get();
                return s && !s->trigger;
            }
            auto* b = bodies[static_cast<size_t>(o->getUserIndex())].get();
            return b && !b->colliders.empty();
        };
        // Triggers are found by their own overlap tests; static and kinematic pairs never touch.
        if (!touchable(o0) || !touchable(o1)) return false;
        if (!dynamicBody(o0) && !dynamicBody(o1)) return false;
        bool any = false;
        forSlots(o0, [&](const ColliderSlot& a) {
            if (any) return;
            forSlots(o1, [&](const ColliderSlot& b) {
                if (!any && collidersMayTouch(*a.collider, *b.collider, a.layer, b.layer)) any = true;
            });
        });
        return any;
    }

    // --- Membership ---------------------------------------------------------------------------

    void addObject(ColliderSlot& s);
    void removeObject(ColliderSlot& s);
    void addBody(BodySlot& b);
    void removeBody(BodySlot& b);
    // Broadphase pairs are filtered once, when they appear: re-adding makes Bullet ask again.
    void refilter(const btCollisionObject* o);
    void refilterAll();
    const btCollisionObject* objectOf(const Collider& c) const;

    void detachFromBody(int slotIndex, ColliderSlot& s);

    // --- Ray grid -----------------------------------------------------------------------------

    bool rayCandidate(const ColliderSlot& s) const;

    void buildGrid();
    int cellX(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - grid.minX) / grid.cell)), 0, grid.nx - 1);
    }
    int cellZ(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - grid.minZ) / grid.cell)), 0, grid.nz - 1);
    }

    // Calls visit(slot index) for the loose slots, then for the slots of every cell the ray
    // crosses, nearest first; visit returns the distance of the best hit so far (or +inf), and the
    // walk stops once that lies inside the cells already visited.
    template <class Visit>
    void walkGrid(const Vec3& origin, const Vec3& dir, float maxDistance, Visit&& visit) {
        if (grid.dirty) buildGrid();
        if (++grid.ray == 0) {
            std::fill(grid.stamp.begin(), grid.stamp.end(), 0u);
            grid.ray = 1;
        }
        const Vec3 inv(1.0f / dir.x, 1.0f / dir.y, 1.0f / dir.z);
        float best = std::numeric_limits<float>::infinity();
        auto boxMissed = [&](size_t i) {
            // Slab test against the slot's bounds, up to the nearest hit found so far.
            const Vec3 a = (grid.lo[i] - origin) * inv, b = (grid.hi[i] - origin) * inv;
            const Vec3 mn = glm::min(a, b), mx = glm::max(a, b);
            const float enter = std::max(std::max(mn.x, mn.y), std::max(mn.z, 0.0f));
            const float leave = std::min(std::min(mx.x, mx.y), std::min(mx.z, std::min(maxDistance, best)));
            return enter > leave;
        };
        auto once = [&](int i, bool bounded) {
            const size_t k = static_cast<size_t>(i);
            if (k >= grid.stamp.size() || grid.stamp[k] == grid.ray) return;
            grid.stamp[k] = grid.ray;
            if (bounded && boxMissed(k)) return;
            best = visit(i);
        };
        for (int i : grid.loose) once(i, false);
        if (grid.nx == 0) return;
        // Clip the ray to the grid's x-z rectangle.
        const float gx0 = grid.minX, gz0 = grid.minZ, gx1 = gx0 + grid.nx * grid.cell, gz1 = gz0 + grid.nz * grid.cell;
        float t0 = 0.0f, t1 = maxDistance;
        auto clip = [&](float o, float d, float lo, float hi) {
            if (std::fabs(d) < 1e-12f) return o >= lo && o <= hi;
            float a = (lo - o) / d, b = (hi - o) / d;
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            return t0 <= t1;
        };
        if (!clip(origin.x, dir.x, gx0, gx1) || !clip(origin.z, dir.z, gz0, gz1)) return;
        const Vec3 start = origin + dir * t0;
        int x = cellX(start.x), z = cellZ(start.z);
        const int stepX = dir.x > 0 ? 1 : -1, stepZ = dir.z > 0 ? 1 : -1;
        const float inf = std::numeric_limits<float>::infinity();
        const float dX = std::fabs(dir.x) > 1e-12f ? grid.cell / std::fabs(dir.x) : inf;
        const float dZ = std::fabs(dir.z) > 1e-12f ? grid.cell / std::fabs(dir.z) : inf;
        const float nextX0 = gx0 + (x + (stepX > 0 ? 1 : 0)) * grid.cell;
        const float nextZ0 = gz0 + (z + (stepZ > 0 ? 1 : 0)) * grid.cell;
        float tX = std::fabs(dir.x) > 1e-12f ? (nextX0 - origin.x) / dir.x : inf;
        float tZ = std::fabs(dir.z) > 1e-12f ? (nextZ0 - origin.z) / dir.z : inf;
        while (x >= 0 && z >= 0 && x < grid.nx && z < grid.nz) {
            const size_t c = static_cast<size_t>(z) * grid.nx + x;
            for (int k = grid.start[c]; k < grid.start[c + 1]; ++k) once(grid.items[static_cast<size_t>(k)], true);
            const float exit = std::min(tX, tZ);
            if (best <= exit || exit > t1) return;
            if (tX < tZ) {
                x += stepX;
                tX += dX;
            } else {
                z += stepZ;
                tZ += dZ;
            }
        }
    }

    // --- Sync ---------------------------------------------------------------------------------

    void sync(bool force);

    int desiredBody(const ColliderSlot& s) const;

    void assign(int index, ColliderSlot& s);

    void assignAll();

    // Brings one collider's slot up to date with its transform, shape, layer and trigger flag, and
    // notes in the ray grid what that changed.
    void syncCollider(int index, ColliderSlot& s);
    void updateCollider(int index, ColliderSlot& s);
    static bool inGrid(const ColliderSlot& s) { return s.body < 0 && s.valid && s.inWorld; }

    btTransform bodyFrame(const BodySlot& b) const;

    void buildBody(BodySlot& b);

    void applySettings(BodySlot& b);

    void syncBody(BodySlot& b);

    void writeBack();

    // --- Contacts -----------------------------------------------------------------------------

    struct ContactRecord {
        Ref<Collider> a, b;
        std::vector<ContactPoint> points;  // normals point towards a
        Vec3 impulse{0.0f};
        // In contact in the step before too: no callback is due, so points and impulse are left out.
        bool known = false;
    };

    Vec3 preStepVelocity(const Collider& c) const;

    std::map<std::pair<uint64_t, uint64_t>, ContactRecord> gatherContacts();

    struct TriggerGather : btCollisionWorld::ContactResultCallback {
        Impl* impl = nullptr;
        const btCollisionObject* self = nullptr;
        Collider* trigger = nullptr;
        std::map<std::pair<uint64_t, uint64_t>, PairState>* out = nullptr;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > 0.0f) return 0;
            const bool firstIsSelf = w0->getCollisionObject() == self;
            const btCollisionObject* other = firstIsSelf ? w1->getCollisionObject() : w0->getCollisionObject();
            Collider* c = impl->colliderOf(other, firstIsSelf ? index1 : index0);
            if (!c || c == trigger) return 0;
            auto* so = impl->slotOf(*c);
            auto* st = impl->slotOf(*trigger);
            if (!so || !st || !so->valid) return 0;
            if (!impl->collidersMayTouch(*trigger, *c, st->layer, so->layer)) return 0;
            Rigidbody* ra = trigger->attachedRigidbody();
            Rigidbody* rb = c->attachedRigidbody();
            // Usual rule: a trigger reacts to bodies, and never to parts of its own body.
            if (!ra && !rb) return 0;
            if (ra && ra == rb) return 0;
            auto key = pairKey(*trigger, *c);
            if (!out->count(key)) (*out)[key] = PairState{Ref<Collider>(trigger), Ref<Collider>(c)};
            return 0;
        }
    };

    std::map<std::pair<uint64_t, uint64_t>, PairState> gatherTriggers();
};

}  // namespace platform

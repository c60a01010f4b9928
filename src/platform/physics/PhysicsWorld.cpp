#include "platform/physics/PhysicsWorld.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/physics/Collision.hpp"

// Debian builds Bullet in single precision with no extra definitions; a mismatch here would
// silently change the layout of every Bullet type we share with the library.
static_assert(sizeof(btScalar) == sizeof(float), "Bullet must be built and used in single precision");

namespace platform {

namespace {

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform bt(const Vec3& p, const Quat& q) { return btTransform(bt(q), bt(p)); }

constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;
constexpr float kMinDimension = 1e-4f;
constexpr float kContactDistance = 1e-3f;

std::unique_ptr<btCollisionShape> makeShape(const WorldShape& s) {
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

bool sameDimensions(const WorldShape& a, const WorldShape& b) {
    return a.type == b.type && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.direction == b.direction;
}

bool finiteShape(const WorldShape& s) {
    return math::finite(s.position) && math::finite(s.rotation) && math::finite(s.halfExtents) &&
           std::isfinite(s.radius) && std::isfinite(s.height);
}

float volumeOf(const WorldShape& s) {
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

std::pair<uint64_t, uint64_t> pairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.instanceId(), y = b.instanceId();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

bool usable(const Vec3& v) { return math::finite(v); }

}  // namespace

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

    bool dirty = true;     // something was added, removed or changed outside transforms

    // A flat grid over x-z for rays. Bullet's tree walk cannot stop at the first hit, so a shot
    // across a whole level visits most of it; the grid is walked cell by cell from the muzzle and
    // stops at the cell that holds the nearest hit. Rebuilt after anything moves.
    struct RayGrid {
        bool dirty = true;
        float cell = 8.0f;
        float minX = 0, minZ = 0;
        int nx = 0, nz = 0;
        // The slots of cell c are items[start[c] .. start[c + 1]), in slot order. Flat arrays
        // kept between rebuilds: the grid is rebuilt whenever anything moves, which is most frames,
        // and a vector per cell made that rebuild mostly allocation.
        std::vector<int> start, items, cursor;
        struct Placed {
            int slot, x0, x1, z0, z1;
        };
        std::vector<Placed> placed;
        std::vector<int> loose;  // parts of bodies and very large shapes: tested by every ray
        std::vector<uint32_t> stamp;
        std::vector<Vec3> lo, hi;  // bounds per slot, for a cheap reject before the exact test
        uint32_t ray = 0;
    } grid;
    bool reassign = true;  // colliders may belong to another body now
    // Poses change through Transform setters we cannot observe, but every change bumps one
    // engine-wide counter: when it has not moved since the last sync, a query can skip the scan
    // of every collider.
    uint64_t seenPoses = 0;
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

    // --- Lookup ---------------------------------------------------------------------------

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

    // --- Membership -----------------------------------------------------------------------

    void addObject(ColliderSlot& s) {
        if (s.inWorld || !s.object) return;
        world.addCollisionObject(s.object.get(), 1, -1);
        s.inWorld = true;
        ++addedSinceOptimize;
    }
    void removeObject(ColliderSlot& s) {
        if (!s.inWorld) return;
        world.removeCollisionObject(s.object.get());
        s.inWorld = false;
    }
    void addBody(BodySlot& b) {
        if (b.inWorld || !b.body) return;
        world.addRigidBody(b.body.get(), 1, -1);
        b.inWorld = true;
    }
    void removeBody(BodySlot& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    // Broadphase pairs are filtered once, when they appear: re-adding makes Bullet ask again.
    void refilter(const btCollisionObject* o) {
        if (!o) return;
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
    void refilterAll() {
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
    const btCollisionObject* objectOf(const Collider& c) const {
        auto* s = slotOf(c);
        if (!s) return nullptr;
        if (s->body >= 0) return bodies[static_cast<size_t>(s->body)]->body.get();
        return s->object.get();
    }

    void detachFromBody(int slotIndex, ColliderSlot& s) {
        if (s.body < 0) return;
        auto& b = *bodies[static_cast<size_t>(s.body)];
        std::erase(b.colliders, slotIndex);
        b.rebuild = true;
        s.body = -1;
    }

    // --- Ray grid -------------------------------------------------------------------------

    bool rayCandidate(const ColliderSlot& s) const {
        if (!s.valid || !s.collider) return false;
        if (s.body >= 0) {
            const BodySlot* b = bodies[static_cast<size_t>(s.body)].get();
            return b && b->inWorld;
        }
        return s.inWorld;
    }

    void buildGrid() {
        grid.dirty = false;
        grid.start.clear();
        grid.items.clear();
        grid.placed.clear();
        grid.loose.clear();
        grid.stamp.assign(colliders.size(), 0);
        grid.lo.assign(colliders.size(), Vec3(0.0f));
        grid.hi.assign(colliders.size(), Vec3(0.0f));
        grid.ray = 0;
        Vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = 0; i < colliders.size(); ++i) {
            const ColliderSlot* s = colliders[i].get();
            if (!s || !rayCandidate(*s) || s->body >= 0) continue;
            Vec3 a, b;
            s->ws.bounds(a, b);
            lo = glm::min(lo, a);
            hi = glm::max(hi, b);
        }
        if (lo.x > hi.x) {
            grid.nx = grid.nz = 0;
        } else {
            const float extent = std::max(hi.x - lo.x, hi.z - lo.z);
            grid.cell = std::max(4.0f, extent / 96.0f);
            grid.minX = lo.x;
            grid.minZ = lo.z;
            grid.nx = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / grid.cell)) + 1);
            grid.nz = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / grid.cell)) + 1);
            grid.start.assign(static_cast<size_t>(grid.nx) * grid.nz + 1, 0);
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            const ColliderSlot* s = colliders[i].get();
            if (!s || !rayCandidate(*s)) continue;
            if (s->body >= 0 || grid.nx == 0) {
                grid.loose.push_back(static_cast<int>(i));
                continue;
            }
            Vec3 a, b;
            s->ws.bounds(a, b);
            grid.lo[i] = a - Vec3(1e-3f);
            grid.hi[i] = b + Vec3(1e-3f);
            const int x0 = cellX(a.x), x1 = cellX(b.x), z0 = cellZ(a.z), z1 = cellZ(b.z);
            if ((x1 - x0 + 1) * (z1 - z0 + 1) > 256) {
                grid.loose.push_back(static_cast<int>(i));
                continue;
            }
            grid.placed.push_back({static_cast<int>(i), x0, x1, z0, z1});
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) ++grid.start[static_cast<size_t>(z) * grid.nx + x + 1];
        }
        if (grid.nx == 0) return;
        for (size_t c = 1; c < grid.start.size(); ++c) grid.start[c] += grid.start[c - 1];
        grid.items.resize(static_cast<size_t>(grid.start.back()));
        grid.cursor.assign(grid.start.begin(), grid.start.end() - 1);
        for (const RayGrid::Placed& p : grid.placed)
            for (int z = p.z0; z <= p.z1; ++z)
                for (int x = p.x0; x <= p.x1; ++x)
                    grid.items[static_cast<size_t>(grid.cursor[static_cast<size_t>(z) * grid.nx + x]++)] = p.slot;
    }
    int cellX(float x) const { return std::clamp(static_cast<int>(std::floor((x - grid.minX) / grid.cell)), 0, grid.nx - 1); }
    int cellZ(float z) const { return std::clamp(static_cast<int>(std::floor((z - grid.minZ) / grid.cell)), 0, grid.nz - 1); }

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

    // --- Sync -----------------------------------------------------------------------------

    void sync(bool force) {
        if (!force && !dirty && Transform::poseCounter() == seenPoses) return;
        grid.dirty = true;
        if (reassign) assignAll();
        for (size_t i = 0; i < colliders.size(); ++i)
            if (auto* s = colliders[i].get()) syncCollider(static_cast<int>(i), *s);
        for (auto& b : bodies)
            if (b) syncBody(*b);
        if (addedSinceOptimize > 64 && addedSinceOptimize * 8 > colliderCount) broadphase.optimize();
        addedSinceOptimize = 0;
        dirty = false;
        reassign = false;
        seenPoses = Transform::poseCounter();
    }

    int desiredBody(const ColliderSlot& s) const {
        if (s.trigger) return -1;
        Rigidbody* rb = s.collider->attachedRigidbody();
        const BodySlot* b = rb ? slotOf(*rb) : nullptr;
        return b ? rb->slot_ : -1;
    }

    void assign(int index, ColliderSlot& s) {
        const int want = desiredBody(s);
        if (want == s.body && (want >= 0 || s.object)) return;
        detachFromBody(index, s);
        if (want >= 0) {
            removeObject(s);
            s.object.reset();
            s.body = want;
            auto& b = *bodies[static_cast<size_t>(want)];
            b.colliders.push_back(index);
            b.rebuild = true;
        } else {
            s.object = std::make_unique<btCollisionObject>();
            s.object->setUserIndex(index);
            s.object->setUserIndex2(kColliderObject);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            s.object->setCollisionFlags(flags);
            s.shapeVersion = 0;  // build the shape below
            s.valid = false;
        }
    }

    void assignAll() {
        for (size_t i = 0; i < colliders.size(); ++i)
            if (auto* s = colliders[i].get()) assign(static_cast<int>(i), *s);
    }

    void syncCollider(int index, ColliderSlot& s) {
        Collider& c = *s.collider;
        const uint64_t pose = c.transform().version();
        const int layer = c.gameObject().layer();
        const bool trigger = c.isTrigger();
        if (pose == s.poseVersion && c.shapeVersion() == s.shapeVersion && layer == s.layer && trigger == s.trigger)
            return;
        const bool moved = pose != s.poseVersion;
        if (trigger != s.trigger) {
            s.trigger = trigger;
            if (s.object) {
                removeObject(s);
                s.object.reset();  // rebuilt below with the right flags
            }
            detachFromBody(index, s);
            assign(index, s);
        } else if (moved) {
            assign(index, s);  // a new parent may bring a rigidbody
        }
        const bool layerChanged = layer != s.layer;
        s.layer = layer;
        s.poseVersion = pose;
        const WorldShape ws = c.worldShape();
        if (!finiteShape(ws)) {
            if (s.valid || s.shapeVersion == 0)
                Log::warning(c.typeName() + " on '" + c.name() + "': its shape is not finite; left out of physics");
            s.valid = false;
            s.shapeVersion = c.shapeVersion();
            if (s.body < 0) removeObject(s);
            return;
        }
        if (s.body >= 0) {
            auto& b = *bodies[static_cast<size_t>(s.body)];
            const Transform& bt = b.rb->transform();
            const Quat inv = glm::conjugate(bt.rotation());
            const Vec3 relPos = inv * (ws.position - bt.position());
            const Quat relRot = inv * ws.rotation;
            if (!s.valid || c.shapeVersion() != s.shapeVersion || !sameDimensions(ws, s.ws) ||
                glm::length(relPos - s.relPos) > 1e-5f || std::fabs(glm::dot(relRot, s.relRot)) < 1.0f - 1e-7f)
                b.rebuild = true;
            if (layerChanged) b.rebuild = true;
            s.ws = ws;
            s.shapeVersion = c.shapeVersion();
            s.valid = true;
            return;
        }
        if (!s.shape || !s.valid || c.shapeVersion() != s.shapeVersion || !sameDimensions(ws, s.ws)) {
            auto shape = makeShape(ws);
            s.object->setCollisionShape(shape.get());
            s.shape = std::move(shape);
            if (s.inWorld) removeObject(s);  // a new shape gets a fresh broadphase entry
        }
        s.ws = ws;
        s.shapeVersion = c.shapeVersion();
        s.valid = true;
        s.object->setWorldTransform(bt(ws.position, ws.rotation));
        if (!s.inWorld) {
            addObject(s);
        } else if (layerChanged) {
            removeObject(s);
            addObject(s);
        } else {
            world.updateSingleAabb(s.object.get());
        }
    }

    btTransform bodyFrame(const BodySlot& b) const {
        const Transform& t = b.rb->transform();
        const Quat r = t.rotation();
        return bt(t.position() + r * b.com, r);
    }

    void buildBody(BodySlot& b) {
        Vec3 v = b.rb->velocity_, w = b.rb->angularVelocity_;
        if (b.body) {
            v = toVec(b.body->getLinearVelocity());
            w = toVec(b.body->getAngularVelocity());
        }
        removeBody(b);
        Rigidbody& rb = *b.rb;
        const Transform& t = rb.transform();
        const Quat inv = glm::conjugate(t.rotation());
        const Vec3 origin = t.position();

        // Centre of mass: the volume-weighted centre of the colliders.
        std::vector<int> kept;
        Vec3 sum(0.0f);
        float volume = 0.0f;
        for (int ci : b.colliders) {
            auto& s = *colliders[static_cast<size_t>(ci)];
            if (!s.valid) continue;
            kept.push_back(ci);
            s.relPos = inv * (s.ws.position - origin);
            s.relRot = inv * s.ws.rotation;
            const float vol = std::max(volumeOf(s.ws), 1e-9f);
            sum += s.relPos * vol;
            volume += vol;
        }
        b.colliders = kept;
        b.com = volume > 0.0f ? sum / volume : Vec3(0.0f);

        auto compound = std::make_unique<btCompoundShape>();
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        for (int ci : b.colliders) {
            auto& s = *colliders[static_cast<size_t>(ci)];
            shapes.push_back(makeShape(s.ws));
            compound->addChildShape(bt(s.relPos - b.com, s.relRot), shapes.back().get());
        }
        btCollisionShape* shape = compound.get();
        if (b.colliders.empty()) {
            // A body without colliders still falls; it just touches nothing.
            if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
            shape = b.placeholder.get();
        }
        const bool kinematic = rb.isKinematic();
        const float mass = kinematic ? 0.0f : rb.mass();
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape->calculateLocalInertia(mass, inertia);
        const btTransform frame = bodyFrame(b);
        b.motion = std::make_unique<btDefaultMotionState>(frame);
        btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
        info.m_friction = 0.6f;
        info.m_rollingFriction = 0.0f;
        auto body = std::make_unique<btRigidBody>(info);
        // Replaced only now that the old body has left the world.
        b.body = std::move(body);
        b.compound = std::move(compound);
        b.shapes = std::move(shapes);
        b.body->setUserIndex(rb.slot_);
        b.body->setUserIndex2(kBodyObject);
        int flags = b.body->getCollisionFlags();
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.colliders.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.body->setCollisionFlags(flags);
        if (kinematic) b.body->setActivationState(DISABLE_DEACTIVATION);
        applySettings(b);
        addBody(b);
        if (!kinematic) {
            b.body->setLinearVelocity(bt(v));
            b.body->setAngularVelocity(bt(rb.freezeRotation() ? Vec3(0.0f) : w));
        }
        b.poseVersion = t.version();
        b.rebuild = false;
        b.settingsVersion = rb.settingsVersion_;
    }

    void applySettings(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        const float dt = fixedDt();
        auto damping = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt); };
        b.body->setDamping(damping(rb.drag()), damping(rb.angularDrag()));
        b.body->setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
        if (rb.freezeRotation()) b.body->setAngularVelocity(btVector3(0, 0, 0));
        int flags = b.body->getFlags();
        if (rb.useGravity()) {
            flags &= ~BT_DISABLE_WORLD_GRAVITY;
            b.body->setFlags(flags);
            b.body->setGravity(bt(owner.gravity()));
        } else {
            b.body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(btVector3(0, 0, 0));
        }
    }

    void syncBody(BodySlot& b) {
        Rigidbody& rb = *b.rb;
        const bool kinematicChanged = b.body && ((b.body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0) != rb.isKinematic();
        if (b.rebuild || !b.body || kinematicChanged ||
            (rb.settingsVersion_ != b.settingsVersion && !rb.isKinematic() && b.body->getInvMass() != 1.0f / rb.mass())) {
            buildBody(b);
            return;
        }
        if (rb.settingsVersion_ != b.settingsVersion) {
            applySettings(b);
            b.settingsVersion = rb.settingsVersion_;
            b.body->activate(true);
        }
        const uint64_t pose = rb.transform().version();
        if (pose != b.poseVersion) {
            // Moved by game code: a kinematic body sweeps there (and pushes), a dynamic one teleports.
            const btTransform frame = bodyFrame(b);
            b.motion->setWorldTransform(frame);
            b.body->setWorldTransform(frame);
            if (!rb.isKinematic()) {
                b.body->setInterpolationWorldTransform(frame);
                b.body->activate(true);
            }
            if (b.inWorld) world.updateSingleAabb(b.body.get());
            b.poseVersion = pose;
        }
    }

    void writeBack() {
        for (auto& bp : bodies) {
            if (!bp || !bp->body || !bp->inWorld) continue;
            BodySlot& b = *bp;
            Rigidbody& rb = *b.rb;
            if (rb.isKinematic() || !b.body->isActive()) continue;
            const btTransform& frame = b.body->getWorldTransform();
            const Quat r = toQuat(frame.getRotation());
            const Vec3 p = toVec(frame.getOrigin()) - r * b.com;
            if (!math::finite(p) || !math::finite(r)) {
                Log::warning("Rigidbody on '" + rb.name() + "': the simulation diverged; the body is reset");
                b.body->setLinearVelocity(btVector3(0, 0, 0));
                b.body->setAngularVelocity(btVector3(0, 0, 0));
                b.poseVersion = 0;  // the next sync puts it back on its transform
                continue;
            }
            rb.transform().setPositionAndRotation(p, r);
            b.poseVersion = rb.transform().version();
            for (int ci : b.colliders) {
                auto& s = *colliders[static_cast<size_t>(ci)];
                s.poseVersion = s.collider->transform().version();
                s.ws = s.collider->worldShape();
            }
        }
    }

    // --- Contacts -------------------------------------------------------------------------

    struct ContactRecord {
        Ref<Collider> a, b;
        std::vector<ContactPoint> points;  // normals point towards a
        Vec3 impulse{0.0f};
    };

    Vec3 preStepVelocity(const Collider& c) const {
        auto* s = slotOf(c);
        if (!s || s->body < 0) return Vec3(0.0f);
        return bodies[static_cast<size_t>(s->body)]->preStepVelocity;
    }

    std::map<std::pair<uint64_t, uint64_t>, ContactRecord> gatherContacts() {
        std::map<std::pair<uint64_t, uint64_t>, ContactRecord> out;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kContactDistance) continue;
                Collider* ca = colliderOf(m->getBody0(), pt.m_index0);
                Collider* cb = colliderOf(m->getBody1(), pt.m_index1);
                if (!ca || !cb || ca == cb || ca->isTrigger() || cb->isTrigger()) continue;
                auto key = pairKey(*ca, *cb);
                auto [it, fresh] = out.try_emplace(key);
                ContactRecord& r = it->second;
                if (fresh) {
                    r.a = Ref<Collider>(ca);
                    r.b = Ref<Collider>(cb);
                }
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

    std::map<std::pair<uint64_t, uint64_t>, PairState> gatherTriggers() {
        std::map<std::pair<uint64_t, uint64_t>, PairState> out;
        for (auto& sp : colliders) {
            if (!sp || !sp->trigger || !sp->inWorld || !sp->valid) continue;
            TriggerGather g;
            g.impl = this;
            g.self = sp->object.get();
            g.trigger = sp->collider;
            g.out = &out;
            world.contactTest(sp->object.get(), g);
        }
        return out;
    }
};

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
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) collect(rb->gameObject());
    return out;
}

enum class TriggerPhase { Enter, Stay, Exit };

void sendTrigger(Collider& self, Ref<Collider> other, TriggerPhase phase) {
    for (auto& r : listenersOf(self)) {
        Behaviour* b = r.get();
        Collider* o = other.get();
        if (!b || !o) return;
        switch (phase) {
            case TriggerPhase::Enter: b->onTriggerEnter(*o); break;
            case TriggerPhase::Stay: b->onTriggerStay(*o); break;
            case TriggerPhase::Exit: b->onTriggerExit(*o); break;
        }
    }
}

}  // namespace

// --- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    impl_->world.setGravity(bt(gravity_));
    stepHook_ = engine_.addHook(Phase::FixedStep, 0, [this] { simulate(engine_.clock().state().fixedDeltaTime); });
}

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
    for (auto& b : impl_->bodies)
        if (b && b->body && b->rb->useGravity()) {
            b->body->setGravity(bt(g));
            b->body->activate(true);
        }
}

void PhysicsWorld::syncTransforms() { impl_->sync(false); }

void PhysicsWorld::simulate(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Impl& m = *impl_;
    m.sync(true);
    for (auto& b : m.bodies)
        if (b && b->body) b->preStepVelocity = toVec(b->body->getLinearVelocity());
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.sync(true);  // triggers carried by bodies follow them before the overlap tests

    auto contacts = m.gatherContacts();
    auto triggers = m.gatherTriggers();

    std::vector<Impl::ContactRecord> entered;
    for (auto& [key, rec] : contacts)
        if (!m.contactPairs.count(key)) entered.push_back(rec);
    std::map<std::pair<uint64_t, uint64_t>, Impl::PairState> nextContacts;
    for (auto& [key, rec] : contacts) nextContacts[key] = Impl::PairState{rec.a, rec.b};
    m.contactPairs = std::move(nextContacts);

    std::vector<Impl::PairState> enters, stays, exits;
    for (auto& [key, p] : triggers) (m.triggerPairs.count(key) ? stays : enters).push_back(p);
    for (auto& [key, p] : m.triggerPairs)
        if (!triggers.count(key)) {
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            // A collider that was switched off or destroyed leaves without a word, as usual.
            if (a && b && m.slotOf(*a) && m.slotOf(*b)) exits.push_back(p);
        }
    m.triggerPairs = std::move(triggers);

    for (auto& rec : entered) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? rec.a : rec.b).get();
            Collider* other = (side == 0 ? rec.b : rec.a).get();
            if (!self || !other) break;
            Collision c;
            c.collider = Ref<Collider>(other);
            c.rigidbody = Ref<Rigidbody>(other->attachedRigidbody());
            c.relativeVelocity = m.preStepVelocity(*other) - m.preStepVelocity(*self);
            c.impulse = side == 0 ? rec.impulse : -rec.impulse;
            for (auto cp : rec.points) {
                if (side == 1) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                c.contacts.push_back(cp);
            }
            for (auto& r : listenersOf(*self)) {
                if (!c.collider) break;
                if (Behaviour* b = r.get()) b->onCollisionEnter(c);
            }
        }
    }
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

// --- Membership ----------------------------------------------------------------------------

namespace {
// A free place in a slot list: one given back earlier, else a new one at the end.
template <class Slot>
int takeSlot(std::vector<std::unique_ptr<Slot>>& list, std::vector<int>& freeList) {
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
        rb.velocity_ = toVec(b->body->getLinearVelocity());
        rb.angularVelocity_ = toVec(b->body->getAngularVelocity());
    }
    m.removeBody(*b);
    for (int ci : b->colliders) {
        auto& s = *m.colliders[static_cast<size_t>(ci)];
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

// --- Bodies --------------------------------------------------------------------------------

namespace {
btRigidBody* builtBody(PhysicsWorld::Impl& m, const Rigidbody& rb, bool build) {
    auto* b = m.slotOf(rb);
    if (!b) return nullptr;
    if (build && (!b->body || b->rebuild || m.dirty)) m.sync(true);
    b = m.slotOf(rb);
    return b ? b->body.get() : nullptr;
}
}  // namespace

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb, bool angular) const {
    btRigidBody* body = builtBody(*impl_, rb, false);
    if (!body) return angular ? rb.angularVelocity_ : rb.velocity_;
    return toVec(angular ? body->getAngularVelocity() : body->getLinearVelocity());
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, const Vec3& v, bool angular) {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body || rb.isKinematic()) return;
    if (angular)
        body->setAngularVelocity(bt(v));
    else
        body->setLinearVelocity(bt(v));
    body->activate(true);
}

void PhysicsWorld::applyForce(Rigidbody& rb, const Vec3& force, const Vec3* worldPoint, ForceMode mode) {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body) return;
    if (rb.isKinematic()) {
        Log::debug("Rigidbody on '" + rb.name() + "': kinematic bodies take no forces");
        return;
    }
    body->activate(true);
    const btVector3 rel = worldPoint ? bt(*worldPoint) - body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
        case ForceMode::Force: body->applyForce(bt(force), rel); break;
        case ForceMode::Acceleration: body->applyForce(bt(force * rb.mass()), rel); break;
        case ForceMode::Impulse: body->applyImpulse(bt(force), rel); break;
        case ForceMode::VelocityChange: body->applyImpulse(bt(force * rb.mass()), rel); break;
    }
}

void PhysicsWorld::applyTorque(Rigidbody& rb, const Vec3& torque, ForceMode mode) {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body || rb.isKinematic() || rb.freezeRotation()) return;
    body->activate(true);
    switch (mode) {
        case ForceMode::Force: body->applyTorque(bt(torque)); break;
        case ForceMode::Impulse: body->applyTorqueImpulse(bt(torque)); break;
        case ForceMode::Acceleration:
            body->setAngularVelocity(body->getAngularVelocity() + bt(torque * impl_->fixedDt()));
            break;
        case ForceMode::VelocityChange: body->setAngularVelocity(body->getAngularVelocity() + bt(torque)); break;
    }
}

Vec3 PhysicsWorld::bodyCenterOfMass(const Rigidbody& rb) const {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body) return rb.transform().position();
    return toVec(body->getCenterOfMassPosition());
}

void PhysicsWorld::setSleeping(Rigidbody& rb, bool sleep) {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body || rb.isKinematic()) return;
    if (sleep) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    } else {
        body->activate(true);
    }
}

bool PhysicsWorld::sleeping(const Rigidbody& rb) const {
    btRigidBody* body = builtBody(*impl_, rb, false);
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

// --- Layers --------------------------------------------------------------------------------

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::warning("Physics: layers must be 0..31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    Impl& m = *impl_;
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
    if (had == ignore) return;
    if (ignore)
        m.ignoredPairs.insert(key);
    else
        m.ignoredPairs.erase(key);
    m.sync(false);
    m.refilter(m.objectOf(a));
    m.refilter(m.objectOf(b));
}

bool PhysicsWorld::getIgnoreCollision(const Collider& a, const Collider& b) const {
    return impl_->ignoredPairs.count(pairKey(a, b)) != 0;
}

// --- Queries -------------------------------------------------------------------------------

namespace {

bool hitsTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// Checks the query arguments; gives the unit direction and the capped distance.
bool prepareQuery(const char* what, const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& dir) {
    if (!usable(origin) || !usable(direction) || std::isnan(maxDistance)) {
        Log::warning(std::string("Physics.") + what + ": refused non-finite arguments");
        return false;
    }
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    if (maxDistance <= 0.0f) return false;
    maxDistance = std::min(maxDistance, Physics::kMaxQueryDistance);
    dir = direction / len;
    return true;
}

struct RayGather : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    Vec3 origin{0.0f}, dir{0.0f};
    float maxDistance = 0.0f;
    LayerMask mask;
    bool triggers = true;
    bool all = false;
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
            const WorldShape ws = s.body >= 0 ? c.worldShape() : s.ws;
            float t;
            Vec3 n;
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
bool castRay(PhysicsWorld::Impl& impl, bool globalTriggers, const char* what, const Vec3& origin,
             const Vec3& direction, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
             RayGather& g) {
    Vec3 dir;
    if (!prepareQuery(what, origin, direction, maxDistance, dir)) return false;
    impl.sync(false);
    g.impl = &impl;
    g.origin = origin;
    g.dir = dir;
    g.maxDistance = maxDistance;
    g.mask = mask;
    g.triggers = hitsTriggers(triggers, globalTriggers);
    g.all = All;
    impl.walkGrid(origin, dir, maxDistance, [&](int i) -> float {
        if (i >= 0) g.consider(*impl.colliders[static_cast<size_t>(i)]);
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
    if (g.found && hit) *hit = g.best;
    return g.found;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggerInteraction triggers) {
    RayGather g;
    if (!castRay<true>(*impl_, queriesHitTriggers_, "raycastAll", origin, direction, maxDistance, mask, triggers, g))
        return {};
    std::stable_sort(g.hits.begin(), g.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(g.hits);
}

namespace {

struct SweepGather : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    Vec3 origin{0.0f}, dir{0.0f};
    float radius = 0.0f, maxDistance = 0.0f;
    LayerMask mask;
    bool triggers = true;
    bool found = false;
    RaycastHit best;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = impl->colliderOf(r.m_hitCollisionObject, child);
        if (!c) return m_closestHitFraction;
        if (!mask.contains(c->gameObject().layer())) return m_closestHitFraction;
        if (c->isTrigger() && !triggers) return m_closestHitFraction;
        // Like a ray, a sweep does not report what it starts in.
        const Vec3 q = c->closestPoint(origin);
        if (glm::length(q - origin) <= radius) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction && found) return m_closestHitFraction;
        Vec3 n = toVec(normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
        if (glm::dot(n, dir) > 0.0f) n = -n;
        const float len = glm::length(n);
        best.normal = len > 1e-9f ? n / len : -dir;
        best.point = toVec(r.m_hitPointLocal);
        best.distance = r.m_hitFraction * maxDistance;
        best.collider = Ref<Collider>(c);
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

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
    impl_->world.convexSweepTest(&sphere, btTransform(identity, bt(origin)),
                                 btTransform(identity, bt(origin + dir * maxDistance)), g, 0.0f);
    if (g.found && hit) *hit = g.best;
    return g.found;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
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
    std::sort(g.out.begin(), g.out.end());
    g.out.erase(std::unique(g.out.begin(), g.out.end()), g.out.end());
    return std::move(g.out);
}

void PhysicsWorld::forEachCollider(const std::function<void(const ColliderInfo&)>& fn) {
    impl_->sync(false);
    std::vector<Ref<Collider>> live;
    for (auto& s : impl_->colliders)
        if (s && s->valid) live.emplace_back(s->collider);
    for (auto& r : live) {
        Collider* c = r.get();
        if (!c) continue;
        ColliderInfo info;
        info.collider = c;
        info.shape = c->worldShape();
        info.layer = c->gameObject().layer();
        info.isTrigger = c->isTrigger();
        Rigidbody* rb = c->attachedRigidbody();
        info.dynamic = rb && !rb->isKinematic();
        fn(info);
    }
}

}  // namespace platform

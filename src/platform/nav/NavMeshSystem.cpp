/*
 * Moves agents over a Detour navigation mesh. A Detour crowd does the steering, while agents_ is
 * the lasting list: an agent holds an index into the crowd, -1 when it has no slot, so the crowd
 * can be dropped and refilled from the list. A step first places agents that lack a slot or whose
 * transform was moved from outside, then hands over parameters, advances the crowd and writes
 * positions back. Routes are searched here and put straight into the crowd agent's corridor. The
 * mesh is built from physics colliders or set by a caller, and either way the crowd is rebuilt
 * with it.
 */
#include "platform/nav/NavMeshSystem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"
#include "platform/core/Log.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMeshBuilder.hpp"
#include "platform/nav/NavMeshIgnore.hpp"
#include "platform/nav/NavMeshSurface.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

namespace {
// The crowd is set up for this radius, and fillParams() clamps agents to it.
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kInitialCapacity = 64;
// The crowd keeps at most this many polygons of a route; longer routes are walked in legs.
constexpr int kLegPolys = 255;
// Size of the search buffer in plan(). A route that does not end in the goal's polygon is marked
// partial.
constexpr int kPlanPolys = 4096;
// Closer than this to the end of the route counts as there, whatever the stopping distance.
constexpr float kArrival = 0.05f;
constexpr float kMaxStep = 0.1f;
// Speed an agent keeps while braking towards its stopping distance, so it gets there.
constexpr float kCreep = 0.3f;
// Half extents of the search box round a destination: 2 to each side, 4 up and down.
const Vec3 kTargetExtents(2.0f, 4.0f, 2.0f);

Vec3 toVec(const float* p) { return Vec3(p[0], p[1], p[2]); }

std::string where(const Vec3& p) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}
std::string who(const NavAgent& a) { return "NavAgent on '" + a.gameObject().name() + "'"; }
}  // namespace

// Owns the Detour crowd, so dropping the pointer frees it. The capacity is kept because place()
// doubles it when the crowd is full.
struct NavMeshSystem::Crowd {
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    ~Crowd() { dtFreeCrowd(crowd); }
};

NavMeshSystem::NavMeshSystem(Engine& engine) : engine_(engine) {
    // Agents move after update and routines, with the rest of the animation work.
    hook_ = engine_.addHook(Phase::Animate, 60, [this] { step(engine_.clock().state().deltaTime); });
}

NavMeshSystem::~NavMeshSystem() {
    engine_.removeHook(hook_);
    // The agents are not owned here and may live on, so they must not keep a pointer to this
    // system.
    for (NavAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->system_ = nullptr;
    }
    crowd_.reset();
}

void NavMeshSystem::setNavMesh(std::shared_ptr<NavMesh> mesh) {
    // The crowd points into the old mesh: it goes first.
    for (NavAgent* a : agents_) a->crowdIndex_ = -1;
    crowd_.reset();
    mesh_ = std::move(mesh);
    resetCrowd(kInitialCapacity);
}

// Replaces the crowd and puts the listed agents back into it. The capacity is doubled until they
// all fit: 64 becomes 128 for 100 agents.
void NavMeshSystem::resetCrowd(int capacity) {
    std::vector<Vec3> positions;
    for (NavAgent* a : agents_) {
        // Positions are gathered before crowd_.reset(), because npos lives in the old crowd. After
        // setNavMesh() that crowd is already gone and the transforms are used.
        positions.push_back(a->isOnNavMesh() && crowd_ ? toVec(crowd_->crowd->getAgent(a->crowdIndex_)->npos)
                                                       : a->transform().position());
        a->crowdIndex_ = -1;
    }
    crowd_.reset();
    // Without a mesh the agents stay unplaced but keep hasPath_ and destination_, so a later mesh
    // can take their routes up again.
    if (!mesh_) return;
    while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
    auto c = std::make_unique<Crowd>();
    c->crowd = dtAllocCrowd();
    // On failure c frees what was allocated and crowd_ stays null, which the agent methods check
    // for.
    if (!c->crowd || !c->crowd->init(capacity, kMaxAgentRadius, mesh_->detourMesh())) {
        Log::error("navigation: the crowd could not be set up for " + std::to_string(capacity) + " agents");
        return;
    }
    c->capacity = capacity;
    // Two rings of five directions, refined twice: smooth enough between people, cheap with fifty.
    dtObstacleAvoidanceParams op = *c->crowd->getObstacleAvoidanceParams(0);
    op.velBias = 0.5f;
    op.adaptiveDivs = 5;
    op.adaptiveRings = 2;
    op.adaptiveDepth = 2;
    // Slot 0 is the one agents use: fillParams() sets obstacleAvoidanceType to 0.
    c->crowd->setObstacleAvoidanceParams(0, &op);
    crowd_ = std::move(c);
    // There is a slot for every listed agent now, so place() does not find the crowd full and come
    // back here.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavAgent& a = *agents_[i];
        // The old corridor went with the old crowd, so a route survives only if the agent is
        // placed again and a new search succeeds.
        if (place(a, positions[i], true) && a.hasPath_) {
            if (!plan(a, a.destination_)) a.hasPath_ = false;
        } else {
            a.hasPath_ = false;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Building

size_t NavMeshSystem::collectStaticColliders(Engine& engine, LayerMask layers, NavMeshBuilder& builder) {
    // The one place that reads the physics side: every live, solid collider that nothing but its
    // transform moves.
    auto* world = engine.findSystem<PhysicsWorld>();
    // With no physics world the count is 0, which buildFromScene() reports as having no colliders.
    if (!world) return 0;
    size_t added = 0;
    world->forEachCollider([&](const PhysicsWorld::ColliderInfo& c) {
        if (c.isTrigger || c.dynamic || !layers.contains(c.layer) || !c.collider) return;
        // Looks at the collider's object and then at each ancestor, so one enabled NavMeshIgnore
        // takes out a whole subtree.
        for (const Transform* t = &c.collider->transform(); t; t = t->parent())
            if (auto* ig = t->gameObject().getComponent<NavMeshIgnore>(); ig && ig->enabled()) return;
        const WorldShape& s = c.shape;
        switch (s.type) {
            case ColliderType::Box:
                builder.addBox(s.position, s.halfExtents, s.rotation);
                break;
            case ColliderType::Sphere:
                builder.addSphere(s.position, s.radius);
                break;
            case ColliderType::Capsule: {
                Vec3 a, b;
                s.capsuleSegment(a, b);
                builder.addCapsule(a, b, s.radius);
                break;
            }
        }
        // Colliders turned away by the returns above are not counted, so 0 means that nothing
        // reached the builder.
        ++added;
    });
    return added;
}

// The new mesh is installed only after the build has succeeded, so the early returns leave mesh,
// crowd and routes alone.
bool NavMeshSystem::buildFromScene(const NavBuildSettings& settings, LayerMask layers,
                                   const std::optional<NavBuildVolume>& volume) {
    NavMeshBuilder builder;
    const size_t n = collectStaticColliders(engine_, layers, builder);
    if (n == 0) {
        lastError_ = "no static colliders to build a navigation mesh from";
        Log::warning("navigation: " + lastError_);
        return false;
    }
    NavBuildResult r = builder.build(settings, volume);
    if (!r) {
        lastError_ = r.error;
        Log::warning("navigation: build failed: " + lastError_);
        return false;
    }
    lastError_.clear();
    Log::info("navigation: built " + std::to_string(r.mesh->polygonCount()) + " polygons in " +
              std::to_string(r.mesh->tileCount()) + " tiles from " + std::to_string(n) + " colliders");
    // Comes after the log line, which still reads r.mesh. The agents are placed and their routes
    // planned again within this call.
    setNavMesh(std::move(r.mesh));
    return true;
}

std::optional<Vec3> NavMeshSystem::samplePosition(const Vec3& p, float maxDistance) const {
    return mesh_ ? mesh_->samplePosition(p, maxDistance) : std::nullopt;
}

NavPath NavMeshSystem::calculatePath(const Vec3& from, const Vec3& to) const {
    return mesh_ ? mesh_->findPath(from, to) : NavPath{};
}

// ---------------------------------------------------------------------------------------------
// Agents

void NavMeshSystem::addAgent(NavAgent& a) {
    // A second add is ignored; otherwise the agent would be listed twice and take two crowd slots.
    if (std::find(agents_.begin(), agents_.end(), &a) != agents_.end()) return;
    // Listed before place(): if the crowd is full, place() rebuilds it from agents_, and this
    // agent must be among them to get a slot.
    agents_.push_back(&a);
    a.system_ = this;
    a.reportedOffMesh_ = false;
    // If this fails the agent stays listed without a slot, and step() tries again.
    place(a, a.transform().position(), true);
}

void NavMeshSystem::removeAgent(NavAgent& a) {
    unplace(a);
    // The route flags are cleared so that an agent added again later starts without a route.
    a.hasPath_ = false;
    a.relay_ = false;
    a.system_ = nullptr;
    std::erase(agents_, &a);
}

// Turns the agent's fields into crowd parameters. speedCap lets syncParams() brake an agent below
// its own speed without changing that field.
void NavMeshSystem::fillParams(NavAgent& a, dtCrowdAgentParams& p, float speedCap) {
    const NavAgent defaults;
    bool bad = false;
    // Replaces a NaN, infinite or negative value by the default of that one field and leaves the
    // other fields as they are.
    auto pick = [&bad](float v, float def) {
        if (std::isfinite(v) && v >= 0.0f) return v;
        bad = true;
        return def;
    };
    const float speed = pick(a.speed, defaults.speed);
    const float accel = pick(a.acceleration, defaults.acceleration);
    // The clamp follows the pick: a NaN radius becomes the default, 0 becomes 0.05 and 5 becomes
    // 2.
    const float radius = std::clamp(pick(a.radius, defaults.radius), 0.05f, kMaxAgentRadius);
    const float height = std::max(0.1f, pick(a.height, defaults.height));
    if (bad && !a.reportedBadParams_) {
        Log::warning(who(a) +
                     ": speed, acceleration, radius and height must be finite and not negative; "
                     "using defaults for the bad ones");
        a.reportedBadParams_ = true;
    }
    // Clears the fields that are not set below, so the crowd reads no leftover stack values.
    std::memset(&p, 0, sizeof(p));
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = accel;
    // Stopped agents keep their route and brake; avoidance only makes sense for moving ones.
    p.maxSpeed = a.isStopped ? 0.0f : std::min(speed, speedCap);
    // Both ranges grow with the agent: a radius of 0.5 gives 6 for neighbours and walls and 15 for
    // shortening the route.
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (!a.isStopped) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    // plan() searches with filter 0 as well, so search and crowd agree on which polygons can be
    // walked.
    p.queryFilterType = 0;
    p.userData = nullptr;
}

// A lower bound for the way left, cheap enough to decide whether remaining() has to run at all. On
// a leg it adds the straight line from the leg's end to the destination. The caller makes sure
// that the agent has a slot.
float NavMeshSystem::straightToGoal(const NavAgent& a) const {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    float d = glm::distance(toVec(ag->npos), toVec(ag->corridor.getTarget()));
    if (a.relay_) d += glm::distance(toVec(ag->corridor.getTarget()), a.destination_);
    return d;
}

void NavMeshSystem::syncParams(NavAgent& a) {
    if (!crowd_ || a.crowdIndex_ < 0) return;
    // The crowd only slows down right at the end of a route; with a stopping distance the agent
    // brakes early enough to come to rest there.
    float cap = 1e30f;
    const float stop = std::isfinite(a.stoppingDistance) ? a.stoppingDistance : 0.0f;
    // The acceleration is divided by below, so it has to be positive and finite.
    if (a.hasPath_ && !a.isStopped && stop > kArrival && a.acceleration > 0.0f && std::isfinite(a.acceleration)) {
        const Vec3 v = toVec(crowd_->crowd->getAgent(a.crowdIndex_)->vel);
        // Distance needed to stop, v² / 2a: at speed 4 with acceleration 8 that is 16 / 16 = 1.
        const float braking = glm::dot(v, v) / (2.0f * a.acceleration);
        // The straight line is never longer than the route: only near the end is the route needed.
        if (straightToGoal(a) <= stop + braking + 0.5f) {
            // The highest speed from which the agent can still stop in the distance left: with
            // acceleration 8 and 1 left, the root of 16 is 4. With nothing left the root is 0 and
            // kCreep takes over.
            const float left = std::max(0.0f, remaining(a) - stop);
            cap = std::max(kCreep, std::sqrt(2.0f * a.acceleration * left));
        }
    }
    dtCrowdAgentParams p;
    fillParams(a, p, cap);
    const dtCrowdAgentParams& cur = crowd_->crowd->getAgent(a.crowdIndex_)->params;
    // Comparing these five is enough: in fillParams() the other fields are constant or derived
    // from the radius.
    if (cur.radius != p.radius || cur.height != p.height || cur.maxAcceleration != p.maxAcceleration ||
        cur.maxSpeed != p.maxSpeed || cur.updateFlags != p.updateFlags)
        crowd_->crowd->updateAgentParameters(a.crowdIndex_, &p);
}

// Snaps the agent to the nearest point of the mesh and gives it a crowd slot. It must not hold one
// already, since crowdIndex_ is overwritten. The caller sees to the route: a new slot has none.
bool NavMeshSystem::place(NavAgent& a, const Vec3& at, bool report) {
    if (!mesh_ || !crowd_) return false;
    std::optional<Vec3> spot;
    if (math::finite(at)) {
        // At least 1 to the sides and 2 up and down, more for large agents: a radius of 1.5 gives
        // 3. With the constant as first argument, std::max returns it when the field is NaN.
        const Vec3 ext(std::max(1.0f, a.radius * 2.0f), std::max(2.0f, a.height), std::max(1.0f, a.radius * 2.0f));
        spot = mesh_->nearestPoint(at, ext);
    }
    if (!spot) {
        // Warns once until the agent is placed again; step() retries each time and would otherwise
        // flood the log.
        if (report && !a.reportedOffMesh_) {
            Log::warning(who(a) + " is not on the navigation mesh at " + where(at));
            a.reportedOffMesh_ = true;
        }
        return false;
    }
    dtCrowdAgentParams p;
    fillParams(a, p);
    int idx = crowd_->crowd->addAgent(&spot->x, &p);
    if (idx < 0) {
        // Full: a crowd twice the size takes everyone back, this agent included.
        resetCrowd(crowd_->capacity * 2);
        // The place() call inside resetCrowd() has set the index, or it is still -1 if the rebuild
        // failed.
        return a.crowdIndex_ >= 0;
    }
    a.crowdIndex_ = idx;
    a.reportedOffMesh_ = false;
    a.transform().setPosition(*spot);
    // Read back instead of copied from spot: under a parent the trip through local space may
    // round, and step() would take the difference for a move.
    a.lastWritten_ = a.transform().position();
    a.remainingFrame_ = -1;
    return true;
}

// Keeps hasPath_ and destination_, so that the caller can plan the route again from a new place.
void NavMeshSystem::unplace(NavAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->crowd->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

// Searches the route in one go and installs it in the crowd agent. When it returns false nothing
// has been changed, so the caller decides whether to drop hasPath_.
bool NavMeshSystem::plan(NavAgent& a, const Vec3& target) {
    if (!crowd_ || a.crowdIndex_ < 0) return false;
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.crowdIndex_);
    dtNavMeshQuery* q = mesh_->detourQuery();
    const dtQueryFilter* filter = crowd_->crowd->getFilter(0);
    dtPolyRef endRef = 0;
    float end[3];
    // The query can succeed without finding a polygon; the reference is then 0.
    if (dtStatusFailed(q->findNearestPoly(&target.x, &kTargetExtents.x, filter, &endRef, end)) || endRef == 0)
        return false;
    // The corridor has to begin at the polygon the agent stands on, so the search starts from the
    // one the corridor already holds.
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (startRef == 0) return false;
    std::vector<dtPolyRef> polys(kPlanPolys);
    int n = 0;
    const dtStatus st = q->findPath(startRef, endRef, ag->npos, end, filter, polys.data(), &n, kPlanPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // The flag tells of a goal that could not be reached. Comparing the last polygon also catches
    // a route cut short by the buffer.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(n - 1)] != endRef;
    const bool relay = n > kLegPolys;
    if (relay) {
        Log::debug(who(a) + ": route of " + std::to_string(n) + " polygons, walked in legs");
        // partial was worked out before this cut, so a long route that does reach its goal still
        // counts as Complete.
        n = kLegPolys;
    }
    // The corridor's target should lie in its last polygon. If the route stops short of the goal's
    // polygon, the target becomes the point of the last one closest to the goal.
    float goal[3];
    dtVcopy(goal, end);
    if (partial || relay) {
        bool over = false;
        float c[3];
        if (dtStatusSucceed(q->closestPointOnPoly(polys[static_cast<size_t>(n - 1)], end, c, &over))) dtVcopy(goal, c);
    }
    // The route is known now, so hand it to the crowd directly instead of queueing a second search:
    // the agent moves this very frame and remainingDistance is right at once.
    ag->corridor.setCorridor(goal, polys.data(), n);
    // These must match the end of the corridor, because the crowd goes by them when it checks the
    // route and searches again.
    ag->targetRef = polys[static_cast<size_t>(n - 1)];
    dtVcopy(ag->targetPos, goal);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->partial = partial;
    a.hasPath_ = true;
    a.relay_ = relay;
    a.status_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    // Keeps the point asked for, not the snapped one, so later legs and new searches aim at the
    // same target.
    a.destination_ = target;
    a.remainingFrame_ = -1;
    return true;
}

// The agent's position followed by the turning points up to the corridor's target, which on a leg
// is not yet the destination. Without a slot the list is empty; without a route it holds the
// position alone.
std::vector<Vec3> NavMeshSystem::corners(const NavAgent& a) const {
    std::vector<Vec3> out;
    if (!crowd_ || a.crowdIndex_ < 0) return out;
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    out.push_back(toVec(ag->npos));
    if (!a.hasPath_) return out;
    constexpr int kMax = 256;
    float pts[kMax * 3];
    int nc = 0;
    const dtPathCorridor& cor = ag->corridor;
    if (dtStatusFailed(mesh_->detourQuery()->findStraightPath(ag->npos, cor.getTarget(), cor.getPath(),
                                                              cor.getPathCount(), pts, nullptr, nullptr, &nc, kMax)))
        return out;
    for (int i = 0; i < nc; ++i) {
        const Vec3 p = toVec(&pts[i * 3]);
        // The straight path begins at the agent's position, which is already in the list.
        if (i == 0 && glm::distance(p, out.back()) < 1e-4f) continue;
        out.push_back(p);
    }
    return out;
}

float NavMeshSystem::remaining(const NavAgent& a) const {
    if (!a.hasPath_ || !crowd_ || a.crowdIndex_ < 0) return 0.0f;
    const int64_t frame = engine_.clock().state().frameCount;
    // Computed at most once a frame unless place(), plan() or step() sets remainingFrame_ to -1
    // after a change of position or route.
    if (a.remainingFrame_ == frame) return a.remainingCache_;
    const std::vector<Vec3> pts = corners(a);
    float sum = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i) sum += glm::distance(pts[i - 1], pts[i]);
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowdIndex_);
    const Vec3 target = toVec(ag->corridor.getTarget());
    // If corners() was cut off at its limit or its query failed, the missing stretch is counted as
    // a straight line.
    if (!pts.empty() && glm::distance(pts.back(), target) > 1e-3f) sum += glm::distance(pts.back(), target);
    // A leg of a long route: the rest is at least the straight line.
    if (a.relay_) sum += glm::distance(target, a.destination_);
    a.remainingCache_ = sum;
    a.remainingFrame_ = frame;
    return sum;
}

Vec3 NavMeshSystem::velocity(const NavAgent& a) const {
    if (!crowd_ || a.crowdIndex_ < 0) return Vec3(0.0f);
    return toVec(crowd_->crowd->getAgent(a.crowdIndex_)->vel);
}

// The target is checked before the old slot is given up, so a refused warp leaves the agent and
// its route as they were. A warp that goes ahead drops the route.
bool NavMeshSystem::warp(NavAgent& a, const Vec3& p) {
    if (!math::finite(p)) {
        Log::warning(who(a) + ": warp to a non-finite position refused");
        return false;
    }
    if (!mesh_ || !crowd_) {
        Log::warning(who(a) + ": warp with no navigation mesh");
        return false;
    }
    const Vec3 ext(std::max(1.0f, a.radius * 2.0f), std::max(2.0f, a.height), std::max(1.0f, a.radius * 2.0f));
    auto spot = mesh_->nearestPoint(p, ext);
    if (!spot) {
        Log::warning(who(a) + ": warp target " + where(p) + " is not on the navigation mesh");
        return false;
    }
    // Freed first, so that place() finds a slot even in a full crowd.
    unplace(a);
    a.hasPath_ = false;
    a.relay_ = false;
    return place(a, *spot, true);
}

// Ends the route in the crowd and in the agent together; the agent keeps its slot.
void NavMeshSystem::resetPath(NavAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) crowd_->crowd->resetMoveTarget(a.crowdIndex_);
    a.hasPath_ = false;
    a.relay_ = false;
}

void NavMeshSystem::step(float dt) {
    if (!crowd_) return;
    const auto list = agents_;  // placing may rebuild the crowd, never the list
    for (NavAgent* a : list) {
        if (a->crowdIndex_ < 0) {
            place(*a, a->transform().position(), true);
            continue;
        }
        // Someone moved the transform: the agent goes where it was put, keeping its destination.
        const Vec3 p = a->transform().position();
        const Vec3 d = p - a->lastWritten_;
        // The limit is on the squared distance, so shifts of up to 0.001 pass as rounding.
        if (!(glm::dot(d, d) <= 1e-6f)) {  // NaN counts as moved
            const bool hadPath = a->hasPath_;
            unplace(*a);
            if (place(*a, p, true) && hadPath) {
                if (!plan(*a, a->destination_)) a->hasPath_ = false;
            } else {
                a->hasPath_ = false;
            }
        }
    }
    // Comes before the check of dt, so changed fields reach the crowd even while time stands
    // still.
    for (NavAgent* a : agents_) syncParams(*a);
    // Written this way round, the test also turns away a NaN.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;

    // 0.25 s is split into 3 substeps of about 0.083 s. Beyond 0.8 s the count stays at 8 and the
    // substeps grow: 2 s gives 0.25 s each.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kMaxStep)), 1, 8);
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) crowd_->crowd->update(h, nullptr);

    for (NavAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->crowd->getAgent(a->crowdIndex_);
        Transform& t = a->transform();
        t.setPosition(toVec(ag->npos));
        a->lastWritten_ = t.position();
        a->remainingFrame_ = -1;
        // Only level movement turns the agent, and only above a speed of 0.1, so it keeps its
        // heading when almost at rest.
        const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        const float turn = std::isfinite(a->angularSpeed) ? std::max(0.0f, a->angularSpeed) : 360.0f;
        if (a->updateRotation && glm::dot(flat, flat) > 0.01f)
            t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(flat), turn * dt));

        if (!a->hasPath_) continue;
        // The crowd can give up a target during update(), and the agent's own flag has to follow.
        if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
            Log::debug(who(*a) + " lost its route");
            a->hasPath_ = false;
            continue;
        }
        // 255 / 4 is 63, so the next search runs once 62 or fewer polygons are left.
        if (a->relay_ && ag->corridor.getPathCount() < kLegPolys / 4) {
            // Next leg of a long route, planned before this one runs out.
            if (!plan(*a, a->destination_)) {
                Log::debug(who(*a) + ": no route for the next leg to " + where(a->destination_));
                resetPath(*a);
            }
            continue;
        }
        const float stop = std::isfinite(a->stoppingDistance) ? std::max(a->stoppingDistance, kArrival) : kArrival;
        const float straight = straightToGoal(*a);
        // The cheap test goes first. Both are needed: behind a thin wall the goal is near in a
        // straight line but may be far by the route.
        if (straight <= stop && remaining(*a) <= stop) {
            resetPath(*a);
            continue;
        }
        // Held off the very end (a wall the goal lies against, others standing on it) but within
        // reach: that is there too.
        const float speed2 = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
        // The agent must also be slower than 0.1, so one still walking up to its goal is not
        // stopped early.
        if (straight <= ag->params.radius && speed2 < 0.01f && remaining(*a) <= ag->params.radius) resetPath(*a);
    }
}

void registerNavComponents(Registry& registry) {
    registry.add<NavAgent>();
    registry.add<NavMeshSurface>();
    registry.add<NavMeshIgnore>();
}

}  // namespace platform

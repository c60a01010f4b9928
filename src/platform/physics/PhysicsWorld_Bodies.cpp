// Rigidbodies: the Bullet objects built from colliders and bodies, kept in step with the
// transforms, and the calls on bodies.
#include "platform/physics/PhysicsWorldImpl.hpp"

namespace platform {

// Mirrors colliders and rigidbodies into Bullet objects and carries simulated poses back to the
// transforms. A sync first settles which body each collider belongs to, then refreshes the
// colliders, and only then the bodies, because buildBody reads the shapes and rebuild flags that
// the collider pass leaves behind. Version numbers stored in the slots tell a sync what changed;
// writeBack stores them too, so that poses it wrote itself are not taken for moves by game code.
// The calls that push or steer a body go through builtBody, which runs a forced sync when the
// Bullet body is not ready.
void PhysicsWorld::Impl::sync(bool force) {
    if (!force && !dirty && Transform::poseCounter() == seenPoses) return;
    if (dirty) grid.dirty = true;
    hierarchyMoved = Transform::hierarchyCounter() != seenHierarchy;
    if (reassign) assignAll();
    for (size_t i = 0; i < colliders.size(); ++i)
        if (auto* s = colliders[i].get()) syncCollider(static_cast<int>(i), *s);
    for (auto& b : bodies)
        if (b) syncBody(*b);
    // The count starts again with each sync that gets this far, so only a large batch triggers the
    // costly optimize: 100 additions among 700 colliders do (800 > 700), among 900 they do not.
    if (addedSinceOptimize > 64 && addedSinceOptimize * 8 > colliderCount) broadphase.optimize();
    addedSinceOptimize = 0;
    dirty = false;
    reassign = false;
    seenPoses = Transform::poseCounter();
    seenHierarchy = Transform::hierarchyCounter();
}

// Returns -1 for a collider that gets a Bullet object of its own. Triggers do so even below a
// rigidbody, as does a collider whose rigidbody has no slot in this world.
int PhysicsWorld::Impl::desiredBody(const ColliderSlot& s) const {
    if (s.trigger) return -1;
    Rigidbody* rb = s.collider->attachedRigidbody();
    const BodySlot* b = rb ? slotOf(*rb) : nullptr;
    return b ? rb->slot_ : -1;
}

void PhysicsWorld::Impl::assign(int index, ColliderSlot& s) {
    const int want = desiredBody(s);
    // A slot with body -1 and no object has not been set up yet, so an equal index alone is not
    // enough to return early.
    if (want == s.body && (want >= 0 || s.object)) return;
    detachFromBody(index, s);
    if (want >= 0) {
        // Bullet's world holds a raw pointer to the object, so it has to leave the world before it
        // is freed.
        removeObject(s);
        s.object.reset();
        s.body = want;
        auto& b = *bodies[static_cast<size_t>(want)];
        b.colliders.push_back(index);
        b.rebuild = true;
    } else {
        s.object = std::make_unique<btCollisionObject>();
        // The two user indices are the way back from a Bullet object to its slot; forSlots,
        // colliderOf and pairAllowed depend on them.
        s.object->setUserIndex(index);
        s.object->setUserIndex2(kColliderObject);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        s.object->setCollisionFlags(flags);
        s.shapeVersion = 0;  // build the shape below
        // The slot may still own a shape from an earlier object. Marking it invalid makes
        // updateCollider build one and hand it to the new object, which has none yet.
        s.valid = false;
    }
}

void PhysicsWorld::Impl::assignAll() {
    for (size_t i = 0; i < colliders.size(); ++i)
        if (auto* s = colliders[i].get()) assign(static_cast<int>(i), *s);
}

void PhysicsWorld::Impl::syncCollider(int index, ColliderSlot& s) {
    Collider& c = *s.collider;
    const uint64_t pose = c.transform().version();
    if (pose == s.poseVersion && c.shapeVersion() == s.shapeVersion && c.gameObject().layer() == s.layer &&
        c.isTrigger() == s.trigger)
        return;
    // Taken before updateCollider, which overwrites the stored pose version.
    const bool moved = pose != s.poseVersion;
    // The grid holds colliders on their own by their bounds: any change but a move of one it
    // already tests loose means a rebuild.
    const bool wasInGrid = inGrid(s);
    updateCollider(index, s);
    const bool nowInGrid = inGrid(s);
    // A collider that enters the world here only dirties the grid and is not marked as moving. Its
    // first later move sets the flag and costs one more rebuild; moves after that cost none.
    if (wasInGrid != nowInGrid) {
        grid.dirty = true;
    } else if (nowInGrid && !(moved && s.moves)) {
        if (moved) s.moves = true;  // tested loose from now on
        grid.dirty = true;
    }
}

void PhysicsWorld::Impl::updateCollider(int index, ColliderSlot& s) {
    Collider& c = *s.collider;
    const uint64_t pose = c.transform().version();
    const int layer = c.gameObject().layer();
    const bool trigger = c.isTrigger();
    const bool moved = pose != s.poseVersion;
    // The new flag is stored first because assign asks desiredBody, which reads it from the slot.
    // The old object is dropped since its flags are set only when assign creates it.
    if (trigger != s.trigger) {
        s.trigger = trigger;
        if (s.object) {
            removeObject(s);
            s.object.reset();  // rebuilt below with the right flags
        }
        detachFromBody(index, s);
        assign(index, s);
    } else if (moved && hierarchyMoved) {
        assign(index, s);  // a new parent may bring a rigidbody
    }
    const bool layerChanged = layer != s.layer;
    s.layer = layer;
    s.poseVersion = pose;
    const WorldShape ws = c.worldShape();
    if (!finiteShape(ws)) {
        // Warns when a good shape turns bad or the slot is still at version 0. Recording the shape
        // version afterwards keeps a shape that stays bad from being logged at every move.
        if (s.valid || s.shapeVersion == 0)
            Log::warning(c.typeName() + " on '" + c.name() + "': its shape is not finite; left out of physics");
        s.valid = false;
        s.shapeVersion = c.shapeVersion();
        if (s.body < 0) removeObject(s);
        return;
    }
    // A compound child matters only by its pose relative to the body: when the whole object moves,
    // both poses change together, the difference stays the same and no rebuild is needed.
    if (s.body >= 0) {
        auto& b = *bodies[static_cast<size_t>(s.body)];
        const Transform& bt = b.rb->transform();
        const Quat inv = glm::conjugate(bt.rotation());
        const Vec3 relPos = inv * (ws.position - bt.position());
        const Quat relRot = inv * ws.rotation;
        // The comparison is with the pose that buildBody stored, so slow drift adds up until it
        // passes the tolerance. The absolute value is needed because q and -q are the same
        // rotation; the limit allows roughly a twentieth of a degree.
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
        // The object is pointed at the new shape before the move below frees the old one, so it
        // does not hold a dangling pointer.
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
        // A layer decides which pairs are allowed, and the filter is asked only when a pair
        // appears, hence the fresh entry.
        removeObject(s);
        addObject(s);
    } else {
        // Setting the transform leaves the broadphase box where it was; without this, overlap
        // tests would use the old bounds.
        world.updateSingleAabb(s.object.get());
    }
}

// Bullet places a body's origin at its centre of mass. With com (0,1,0) and an unrotated transform
// at (5,0,0) the frame sits at (5,1,0); writeBack subtracts the same offset.
btTransform PhysicsWorld::Impl::bodyFrame(const BodySlot& b) const {
    const Transform& t = b.rb->transform();
    const Quat r = t.rotation();
    return bt(t.position() + r * b.com, r);
}

void PhysicsWorld::Impl::buildBody(BodySlot& b) {
    // A rebuild must not stop a moving body, so the live velocities win over the stored ones,
    // which serve only for the first build.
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
        // The floor gives flat colliders a little weight and keeps the total above zero. Volumes 1
        // at x = 0 and 3 at x = 2 give a centre at x = 6 / 4 = 1.5.
        const float vol = std::max(volumeOf(s.ws), 1e-9f);
        sum += s.relPos * vol;
        volume += vol;
    }
    b.colliders = kept;
    b.com = volume > 0.0f ? sum / volume : Vec3(0.0f);

    auto compound = std::make_unique<btCompoundShape>();
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    // Children are added in the order of b.colliders, since colliderOf turns Bullet's child index
    // straight into an index of that list.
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
    // The body points to the compound and the compound to its children, all by raw pointer, so
    // each is replaced before the things it points to.
    b.compound = std::move(compound);
    b.shapes = std::move(shapes);
    b.body->setUserIndex(rb.slot_);
    b.body->setUserIndex2(kBodyObject);
    int flags = b.body->getCollisionFlags();
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.colliders.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    // Bullet skips sleeping bodies when it reads kinematic poses, so a kinematic body must stay
    // awake to follow its transform.
    if (kinematic) b.body->setActivationState(DISABLE_DEACTIVATION);
    // Must come before addBody: when a body is added, Bullet gives it the world's gravity unless
    // the flag set here forbids it.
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

void PhysicsWorld::Impl::applySettings(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    const float dt = fixedDt();
    // Bullet scales velocity by (1 - damping)^dt per step, and this solves for a factor of 1 / (1
    // + dt * drag). With drag 1 and dt 0.02 the factor is 0.980 and the damping about 0.63; drag 0
    // gives 0.
    auto damping = [dt](float drag) { return 1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt); };
    b.body->setDamping(damping(rb.drag()), damping(rb.angularDrag()));
    b.body->setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    // A zero angular factor blocks new spin but leaves the present one, so that is cleared too.
    if (rb.freezeRotation()) b.body->setAngularVelocity(btVector3(0, 0, 0));
    int flags = b.body->getFlags();
    if (rb.useGravity()) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
        b.body->setFlags(flags);
        b.body->setGravity(bt(owner.gravity()));
    } else {
        b.body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        // The flag only stops Bullet from assigning gravity later; the value already stored on the
        // body has to be zeroed as well.
        b.body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::syncBody(BodySlot& b) {
    Rigidbody& rb = *b.rb;
    const bool kinematicChanged =
        b.body && ((b.body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0) != rb.isKinematic();
    // Mass and the kinematic flag are fixed in buildBody, so a change of either needs a new body.
    // The inverse mass is compared only for dynamic bodies, because a kinematic one has 0 there.
    if (b.rebuild || !b.body || kinematicChanged ||
        (rb.settingsVersion_ != b.settingsVersion && !rb.isKinematic() && b.body->getInvMass() != 1.0f / rb.mass())) {
        buildBody(b);
        return;
    }
    if (rb.settingsVersion_ != b.settingsVersion) {
        applySettings(b);
        b.settingsVersion = rb.settingsVersion_;
        // A sleeping body would not react to new settings, such as gravity being turned on.
        b.body->activate(true);
    }
    const uint64_t pose = rb.transform().version();
    if (pose != b.poseVersion) {
        // Moved by game code: a kinematic body sweeps there (and pushes), a dynamic one teleports.
        const btTransform frame = bodyFrame(b);
        b.motion->setWorldTransform(frame);
        b.body->setWorldTransform(frame);
        // Bullet derives a kinematic body's velocity from the gap between its interpolation
        // transform and its new pose, so that transform is left behind here: 0.1 units in a 0.02 s
        // step push at 5 units per second. For a dynamic body the gap is closed.
        if (!rb.isKinematic()) {
            b.body->setInterpolationWorldTransform(frame);
            b.body->activate(true);
        }
        if (b.inWorld) world.updateSingleAabb(b.body.get());
        b.poseVersion = pose;
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        if (!bp || !bp->body || !bp->inWorld) continue;
        BodySlot& b = *bp;
        Rigidbody& rb = *b.rb;
        // Kinematic bodies are driven by their transforms, and sleeping ones have not moved.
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
        // Without this, the next syncBody would take the simulated pose for a teleport and wake
        // the body.
        b.poseVersion = rb.transform().version();
        for (int ci : b.colliders) {
            auto& s = *colliders[static_cast<size_t>(ci)];
            // The colliders moved along with the body. Storing their versions and world shapes
            // lets syncCollider skip them.
            s.poseVersion = s.collider->transform().version();
            s.ws = s.collider->worldShape();
        }
    }
}

// --- Bodies --------------------------------------------------------------------------------

namespace {
// Returns null when the rigidbody has no slot here. With build set, a missing or outdated body is
// created first, so forces work right after a component is added; without it, the call only looks.
btRigidBody* builtBody(PhysicsWorld::Impl& m, const Rigidbody& rb, bool build) {
    auto* b = m.slotOf(rb);
    if (!b) return nullptr;
    if (build && (!b->body || b->rebuild || m.dirty)) m.sync(true);
    b = m.slotOf(rb);
    return b ? b->body.get() : nullptr;
}
}  // namespace

// Before the first build this reads the stored velocities, the same ones buildBody starts from.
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
    // Bullet's force and impulse calls do not wake a sleeping body themselves.
    body->activate(true);
    // The lever arm starts at the centre of mass; without a point it is zero and causes no torque.
    // An arm of (1,0,0) with force (0,10,0) gives torque (0,0,10).
    const btVector3 rel = worldPoint ? bt(*worldPoint) - body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(bt(force), rel);
            break;
        case ForceMode::Acceleration:
            body->applyForce(bt(force * rb.mass()), rel);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(bt(force), rel);
            break;
        case ForceMode::VelocityChange:
            // Bullet divides by the mass again, so it cancels out: a change of 2 at mass 5 is an
            // impulse of 10 and adds a speed of 2.
            body->applyImpulse(bt(force * rb.mass()), rel);
            break;
    }
}

void PhysicsWorld::applyTorque(Rigidbody& rb, const Vec3& torque, ForceMode mode) {
    btRigidBody* body = builtBody(*impl_, rb, true);
    // The freeze is tested here because the two modes that set the angular velocity directly
    // bypass the angular factor.
    if (!body || rb.isKinematic() || rb.freezeRotation()) return;
    body->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(bt(torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(bt(torque));
            break;
        case ForceMode::Acceleration:
            // Applied at once as one fixed step's worth, regardless of inertia: 10 rad/s² at 0.02
            // s adds 0.2 rad/s.
            body->setAngularVelocity(body->getAngularVelocity() + bt(torque * impl_->fixedDt()));
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(body->getAngularVelocity() + bt(torque));
            break;
    }
}

// Although const, this may run a full sync, since the centre is known only once the body is built.
Vec3 PhysicsWorld::bodyCenterOfMass(const Rigidbody& rb) const {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body) return rb.transform().position();
    return toVec(body->getCenterOfMassPosition());
}

void PhysicsWorld::setSleeping(Rigidbody& rb, bool sleep) {
    btRigidBody* body = builtBody(*impl_, rb, true);
    if (!body || rb.isKinematic()) return;
    if (sleep) {
        // Speeds are cleared so that the body is at rest when something wakes it.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    } else {
        body->activate(true);
    }
}

// A body that has not been built yet counts as awake, and asking does not build it.
bool PhysicsWorld::sleeping(const Rigidbody& rb) const {
    btRigidBody* body = builtBody(*impl_, rb, false);
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace platform

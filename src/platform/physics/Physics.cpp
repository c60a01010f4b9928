/*
 * Forwards static calls to the physics world of the current engine. With no engine, queries return
 * false or an empty list, setters do nothing, and the getters for gravity and trigger hits fall
 * back to fixed answers.
 */
#include "platform/physics/Physics.hpp"

#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {

namespace {
// Looked up on every call and not cached, so the answer follows whichever engine is current. The
// debug line is written for settings calls too, not only queries.
PhysicsWorld* world() {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) Log::debug("Physics: no engine, the query finds nothing");
    return w;
}
}  // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // With no world the call is cut short here and hit keeps whatever the caller had in it.
    return w && w->raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    // Passes no hit record, as this overload only answers whether something was struck.
    return w && w->raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->raycastAll(origin, direction, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w && w->sphereCast(origin, radius, direction, &hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* w = world();
    return w ? w->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

void Physics::ignoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = world()) w->ignoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::getIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = world();
    return w && w->getIgnoreLayerCollision(layer1, layer2);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* w = world()) w->ignoreCollision(a, b, ignore);
}

bool Physics::getIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* w = world();
    return w && w->getIgnoreCollision(a, b);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = world();
    // Without a world this is a fixed default; a value given to setGravity in that state is
    // dropped, not kept for later.
    return w ? w->gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(const Vec3& g) {
    if (PhysicsWorld* w = world()) w->setGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = world();
    // A missing world reads as true here, unlike the ignore getters above, which read as false.
    return !w || w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool on) {
    if (PhysicsWorld* w = world()) w->setQueriesHitTriggers(on);
}

void Physics::syncTransforms() {
    if (PhysicsWorld* w = world()) w->syncTransforms();
}

}  // namespace platform

#pragma once
#include <limits>
#include <vector>

#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/RaycastHit.hpp"

namespace platform {

class Collider;

enum class QueryTriggerInteraction {
    UseGlobal,  // follow Physics::queriesHitTriggers()
    Ignore,
    Collide,
};

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Queries and settings of the current engine's physics world. Directions need not be unit length
// (a zero direction finds nothing); an unbounded distance is capped at Physics::kMaxQueryDistance.
// Non-finite arguments are refused with a log line and find nothing.
struct Physics {
    static constexpr float kMaxQueryDistance = 10000.0f;

    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::everything(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                              LayerMask mask = LayerMask::everything(),
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere; colliders the sphere overlaps at the start are not reported.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = LayerMask::everything(),
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                                LayerMask mask = LayerMask::everything(),
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Layer collision matrix (layers 0..31).
    static void ignoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool getIgnoreLayerCollision(int layer1, int layer2);
    // A single pair of colliders that should not touch.
    static void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool getIgnoreCollision(const Collider& a, const Collider& b);

    static Vec3 gravity();
    static void setGravity(const Vec3& g);
    // Whether queries hit triggers under QueryTriggerInteraction::UseGlobal (true by default).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool on);
    // Pushes moved transforms into the world now (queries do this on their own).
    static void syncTransforms();
};

}  // namespace platform

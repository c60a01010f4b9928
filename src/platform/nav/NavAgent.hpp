#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/nav/NavMesh.hpp"

namespace platform {

template <class T>
class TypeBuilder;
class NavMeshSystem;

// Walks its object over the navigation mesh. The transform follows the agent every frame (after
// update and routines, with the animation work) and turns towards the direction of motion.
// Arrival is polled: once there, hasPath() is false and remainingDistance() within
// stoppingDistance.
class NavAgent : public Component {
public:
    float speed = 3.5f;           // metres per second
    float angularSpeed = 360.0f;  // degrees per second
    float acceleration = 8.0f;    // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.4f;
    float height = 1.8f;
    // Holds the agent where it is (braking at `acceleration`) without dropping its path.
    bool isStopped = false;
    bool updateRotation = true;

    static void describe(TypeBuilder<NavAgent>& t);

    // Plans a route to the mesh point nearest `target` and starts walking it. False, with a log
    // line, when the agent is off the mesh, the target is not near the mesh or not a finite point.
    // A target on another island is accepted: the agent goes as near as it can (Partial status).
    bool setDestination(const Vec3& target);
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return hasPath_ ? status_ : NavPathStatus::Invalid; }
    // Along the route; 0 with no path.
    float remainingDistance() const;
    // Corners still ahead, starting at the agent's position.
    std::vector<Vec3> pathCorners() const;
    void resetPath();

    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    Vec3 velocity() const;
    // Moves the agent (and its transform) to the mesh point nearest `position`, dropping its path.
    bool warp(const Vec3& position);

protected:
    void onActivated() override;
    void onDeactivated() override;
    void onRemoved() override;

private:
    friend class NavMeshSystem;
    NavMeshSystem* system_ = nullptr;  // set while live
    int crowdIndex_ = -1;
    bool hasPath_ = false;
    bool relay_ = false;  // walking to an intermediate point of a route too long for one leg
    NavPathStatus status_ = NavPathStatus::Invalid;
    Vec3 destination_{0.0f};
    Vec3 lastWritten_{0.0f};
    bool reportedOffMesh_ = false;
    bool reportedBadParams_ = false;
    mutable float remainingCache_ = 0.0f;
    mutable int64_t remainingFrame_ = -1;
};

}  // namespace platform

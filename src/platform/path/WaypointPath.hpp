#pragma once
// A route through the world for PathFollower: the child transforms of the path object in their
// order, or, when `points` is given, those points in the path object's own space (so that moving
// the path object moves its route). A closed path runs on from the last waypoint back to the
// first. Nothing draws it.
#include <cstddef>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class WaypointPath : public Component {
public:
    bool closed = false;
    std::vector<Vec3> points;

    static void describe(TypeBuilder<WaypointPath>& t);

    size_t waypointCount() const;
    // World position of a waypoint (the origin of the path object past the end).
    Vec3 waypoint(size_t index) const;
    std::vector<Vec3> waypoints() const;
    // Length through every waypoint, the closing leg included when closed.
    float length() const;
};

}  // namespace platform

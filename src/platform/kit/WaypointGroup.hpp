#pragma once
// A patrol route: an object whose children, in order, are the waypoints.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class WaypointGroup : public Behaviour {
public:
    // The waypoints, first to last; taken from the children when the group wakes.
    std::vector<Ref<Transform>> wayPoints;

    // Takes the children again (after waypoints were added or moved between groups).
    void collect();
    // The position of a waypoint in the list, or -1.
    int indexOf(const Transform* waypoint) const;
    Transform* at(int index) const;
    int count() const { return static_cast<int>(wayPoints.size()); }

    void awake() override;

    static void describe(TypeBuilder<WaypointGroup>& t);
};

}  // namespace platform

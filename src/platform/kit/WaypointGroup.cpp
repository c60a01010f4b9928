/*
 * Fills the route from the object's direct children when it wakes or on request, and looks
 * waypoints up by index or by pointer.
 */
#include "platform/kit/WaypointGroup.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void WaypointGroup::describe(TypeBuilder<WaypointGroup>& t) { t.method("collect", &WaypointGroup::collect); }

void WaypointGroup::awake() { collect(); }

void WaypointGroup::collect() {
    wayPoints.clear();
    for (Transform* c : transform().children()) wayPoints.emplace_back(c);
}

int WaypointGroup::indexOf(const Transform* waypoint) const {
    // Without this, null would match an entry that has gone empty.
    if (!waypoint) return -1;
    for (size_t i = 0; i < wayPoints.size(); ++i)
        if (wayPoints[i].get() == waypoint) return static_cast<int>(i);
    return -1;
}

Transform* WaypointGroup::at(int index) const {
    // An index in range can still give null when that waypoint is gone.
    if (index < 0 || index >= count()) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

}  // namespace platform

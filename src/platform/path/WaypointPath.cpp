/*
 * Resolves a route to world positions from one of two sources: the points list when it has
 * entries, otherwise the child transforms. Count and lookup make the same choice, and the length
 * is summed over the positions they give.
 */
#include "platform/path/WaypointPath.hpp"

#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void WaypointPath::describe(TypeBuilder<WaypointPath>& t) { t.LS_FIELD(closed).LS_FIELD(points); }

size_t WaypointPath::waypointCount() const { return points.empty() ? transform().childCount() : points.size(); }

Vec3 WaypointPath::waypoint(size_t index) const {
    if (!points.empty()) {
        if (index >= points.size()) return transform().position();
        return transform().transformPoint(points[index]);
    }
    if (Transform* c = transform().child(index)) return c->position();
    return transform().position();
}

std::vector<Vec3> WaypointPath::waypoints() const {
    std::vector<Vec3> out;
    const size_t n = waypointCount();
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(waypoint(i));
    return out;
}

float WaypointPath::length() const {
    const auto w = waypoints();
    if (w.size() < 2) return 0.0f;
    float sum = 0.0f;
    for (size_t i = 1; i < w.size(); ++i) sum += glm::length(w[i] - w[i - 1]);
    // With exactly two waypoints a closed path counts the single leg twice, out and back: 3 units
    // apart gives 6.
    if (closed) sum += glm::length(w.front() - w.back());
    return sum;
}

}  // namespace platform

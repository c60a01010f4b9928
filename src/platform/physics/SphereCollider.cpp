/*
 * Keeps a sphere's radius, refusing negative or non-finite values, and turns it into a scaled
 * radius when the shape is asked for; a successful change is reported through shapeChanged().
 */
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void SphereCollider::setRadius(float r) {
    if (!std::isfinite(r) || r < 0.0f) {
        Log::warning("SphereCollider: refused radius " + std::to_string(r));
        return;
    }
    radius_ = r;
    shapeChanged();
}

void SphereCollider::localShape(WorldShape& s, const Vec3& scale) const {
    // Absolute values keep a mirrored object's radius positive: radius 0.5 under scale (1, -3, 2)
    // gives 1.5.
    const Vec3 a = glm::abs(scale);
    s.radius = radius_ * std::max({a.x, a.y, a.z});
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().property<float>(
        "radius", [](SphereCollider& c, const float& v) { c.setRadius(v); },
        [](const SphereCollider& c) { return c.radius(); });
}

}  // namespace platform

/*
 * Validates a capsule's radius, height and axis, and scales them into a world shape. Each setter
 * leaves the old value in place when it refuses a new one, and reports an accepted one through
 * shapeChanged; the described properties go through the same setters.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void CapsuleCollider::setRadius(float r) {
    if (!std::isfinite(r) || r < 0.0f) {
        Log::warning("CapsuleCollider: refused radius " + std::to_string(r));
        return;
    }
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!std::isfinite(h) || h < 0.0f) {
        Log::warning("CapsuleCollider: refused height " + std::to_string(h));
        return;
    }
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::warning("CapsuleCollider: direction must be 0, 1 or 2 (x, y, z), got " + std::to_string(axis));
        return;
    }
    direction_ = axis;
    shapeChanged();
}

void CapsuleCollider::localShape(WorldShape& s, const Vec3& scale) const {
    const Vec3 a = glm::abs(scale);
    // i is the capsule's own axis and j, k the two across it, found by wrapping: direction 2 gives
    // i=2, j=0, k=1.
    const int i = direction_, j = (direction_ + 1) % 3, k = (direction_ + 2) % 3;
    s.direction = direction_;
    // The cross-section stays round, so the larger cross scale wins: radius 0.5 with cross scales
    // 1 and 3 gives 1.5, and the height is then raised to at least 3.
    s.radius = radius_ * std::max(a[j], a[k]);
    s.height = std::max(height_ * a[i], 2.0f * s.radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .property<float>(
            "radius", [](CapsuleCollider& c, const float& v) { c.setRadius(v); },
            [](const CapsuleCollider& c) { return c.radius(); })
        .property<float>(
            "height", [](CapsuleCollider& c, const float& v) { c.setHeight(v); },
            [](const CapsuleCollider& c) { return c.height(); })
        .property<int>(
            "direction", [](CapsuleCollider& c, const int& v) { c.setDirection(v); },
            [](const CapsuleCollider& c) { return c.direction(); });
}

}  // namespace platform

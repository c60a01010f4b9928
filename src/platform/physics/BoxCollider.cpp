/*
 * Checks and stores a box's edge lengths and turns them into scaled half extents for the world
 * shape.
 */
#include "platform/physics/BoxCollider.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void BoxCollider::setSize(const Vec3& s) {
    if (!math::finite(s)) {
        Log::warning("BoxCollider: refused a non-finite size");
        return;
    }
    size_ = glm::abs(s);
    shapeChanged();
}

// The abs keeps a mirrored scale from giving negative extents: size 2 with scale -3 gives a half
// extent of 3.
void BoxCollider::localShape(WorldShape& s, const Vec3& scale) const { s.halfExtents = glm::abs(size_ * scale) * 0.5f; }

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>().property<Vec3>(
        "size", [](BoxCollider& c, const Vec3& v) { c.setSize(v); }, [](const BoxCollider& c) { return c.size(); });
}

}  // namespace platform

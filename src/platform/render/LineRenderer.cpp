/*
 * Stores the points of a line and gives them out in world space, listing the component with the
 * render world while it is active.
 */
#include "platform/render/LineRenderer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
    t.LS_FIELD(positions)
        .LS_FIELD(useWorldSpace)
        .LS_FIELD(startWidth)
        .LS_FIELD(endWidth)
        .LS_FIELD(startColor)
        .LS_FIELD(endColor)
        .LS_FIELD(emissive);
}

void LineRenderer::setPosition(size_t index, const Vec3& p) {
    if (!math::finite(p)) return;
    // Writing past the end grows the line: index 4 on a two-point line makes five points, with 2
    // and 3 at the origin.
    if (index >= positions.size()) positions.resize(index + 1, Vec3(0.0f));
    positions[index] = p;
}

Vec3 LineRenderer::worldPosition(size_t index) const {
    // An index past the end gives the origin instead of reading outside the vector.
    if (index >= positions.size()) return Vec3(0.0f);
    return useWorldSpace ? positions[index] : transform().transformPoint(positions[index]);
}

void LineRenderer::onActivated() { RenderWorld::add(gameObject().engine()->system<RenderWorld>().lines, this); }
void LineRenderer::onDeactivated() { RenderWorld::remove(gameObject().engine()->system<RenderWorld>().lines, this); }

}  // namespace platform

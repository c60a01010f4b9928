/*
 * Describes meshes and their materials by name, works out the tinted colour and the world bounds,
 * and lists active renderers with the render world. Bounds are computed afresh from the current
 * transform on each call, so nothing needs to be invalidated when the object moves.
 */
#include "platform/render/MeshRenderer.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

const std::vector<std::pair<const char*, PrimitiveMesh>>& enumNames(PrimitiveMesh) {
    static const std::vector<std::pair<const char*, PrimitiveMesh>> names = {
        {"Box", PrimitiveMesh::Box},           {"Sphere", PrimitiveMesh::Sphere}, {"Capsule", PrimitiveMesh::Capsule},
        {"Cylinder", PrimitiveMesh::Cylinder}, {"Plane", PrimitiveMesh::Plane},   {"Quad", PrimitiveMesh::Quad},
        {"Cone", PrimitiveMesh::Cone}};
    return names;
}

void Material::describe(TypeBuilder<Material>& t) {
    t.LS_FIELD(color).LS_FIELD(emission).LS_FIELD(unlit).LS_FIELD(transparent);
}

void MeshPart::describe(TypeBuilder<MeshPart>& t) {
    t.LS_FIELD(mesh).LS_FIELD(position).LS_FIELD(rotation).LS_FIELD(size).LS_FIELD(color);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.LS_FIELD(mesh).LS_FIELD(center).LS_FIELD(size).LS_FIELD(material).LS_FIELD(tint).LS_FIELD(parts).LS_FIELD(
        castShadows);
    // A bare "color" sets the material colour: the common case in scene files.
    t.property<Color>(
        "color", [](MeshRenderer& m, const Color& c) { m.material.color = c; },
        [](const MeshRenderer& m) { return m.material.color; });
}

// Multiplies channel by channel, alpha included, so a white tint changes nothing and a tint alpha
// of 0.5 halves the material's. Part colours do not enter here.
Color MeshRenderer::finalColor() const {
    const Color& c = material.color;
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

void MeshRenderer::worldBounds(Vec3& mn, Vec3& mx) const {
    const Mat4 m = transform().localToWorldMatrix();
    // Starts inside out, so the first corner replaces both limits.
    mn = Vec3(1e30f);
    mx = Vec3(-1e30f);
    // Each box's eight corners, turned by its own rotation and then the object's: a long, flat
    // part (a road) stays long and flat instead of growing into a cube of its longest side.
    auto addBox = [&](const Vec3& c, const Quat& turn, const Vec3& half) {
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the signs: i = 5 is binary 101, giving +x, -y, +z.
            const Vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
            // The box turns about its own centre c, and only then does the object's matrix apply.
            const Vec3 w = Vec3(m * Vec4(c + turn * corner, 1.0f));
            mn = glm::min(mn, w);
            mx = glm::max(mx, w);
        }
    };
    // With parts present, the renderer's own size is ignored but center still shifts every part.
    // The quaternion takes w first, so (1, 0, 0, 0) is no rotation. Sizes are halved because
    // corners are measured from the centre.
    if (parts.empty()) {
        addBox(center, Quat(1.0f, 0.0f, 0.0f, 0.0f), size * 0.5f);
    } else {
        for (const auto& p : parts) addBox(center + p.position, math::euler(p.rotation), p.size * 0.5f);
    }
}

void MeshRenderer::onActivated() { RenderWorld::add(gameObject().engine()->system<RenderWorld>().meshes, this); }
void MeshRenderer::onDeactivated() { RenderWorld::remove(gameObject().engine()->system<RenderWorld>().meshes, this); }

}  // namespace platform

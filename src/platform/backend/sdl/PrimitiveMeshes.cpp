/*
 * Builds the vertex and index lists of the basic shapes, centred on the origin and about one unit
 * across, for a renderer that scales them per instance. Shapes are put together from flat
 * triangles with three vertices of their own; a later pass turns the normals outwards, which
 * spares the builders from minding the winding. That pass and the cap pass in cylinder() step
 * through the vertices in threes, so they depend on tri() being the only source of vertices.
 */
#include "platform/backend/sdl/PrimitiveMeshes.hpp"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

// Adds a triangle with its own face normal (flat shading).
void tri(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction; it gets an upward normal instead of a division by
    // zero.
    n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    // Our world is left-handed, so a triangle seen clockwise from outside faces outwards;
    // the renderer culls nothing, so the normal's direction is what matters.
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n});
    m.vertices.push_back({b, n});
    m.vertices.push_back({c, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The corners must follow the outline, as the split runs along the diagonal from a to c.
void quad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    tri(m, a, b, c);
    tri(m, a, c, d);
}

// Makes every face normal point away from the centre line of the piece (all our pieces are
// convex around it), so winding order never matters.
template <class CentreOf>
void orientOutwards(MeshData& m, CentreOf centreOf) {
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
        const Vec3 mid = (m.vertices[i].position + m.vertices[i + 1].position + m.vertices[i + 2].position) / 3.0f;
        // Only the normals are turned; positions and indices keep their order.
        if (glm::dot(mid - centreOf(mid), m.vertices[i].normal) < 0)
            for (size_t k = 0; k < 3; ++k) m.vertices[i + k].normal = -m.vertices[i + k].normal;
    }
}

const auto originOf = [](const Vec3&) { return Vec3(0.0f); };
const auto axisOf = [](const Vec3& p) { return Vec3(0, p.y, 0); };
// The nearest point on the capsule's inner segment: a point at y = 0.8 is measured from 0.5, one
// at y = 0.2 from its own height.
const auto capsuleCentreOf = [](const Vec3& p) { return Vec3(0, std::clamp(p.y, -0.5f, 0.5f), 0); };

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    const Vec3 c[8] = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                       {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    quad(m, c[0], c[1], c[2], c[3]);  // back (-z)
    quad(m, c[5], c[4], c[7], c[6]);  // front (+z)
    quad(m, c[4], c[0], c[3], c[7]);  // left
    quad(m, c[1], c[5], c[6], c[2]);  // right
    quad(m, c[3], c[2], c[6], c[7]);  // top
    quad(m, c[4], c[5], c[1], c[0]);  // bottom
    orientOutwards(m, originOf);
    return m;
}

// Rings run from the top pole to the bottom one. The normals are left as wound, so the caller has
// to run orientOutwards with a centre that fits the offsets.
MeshData sphere(int rings, int segments, float radius, float yOffsetTop, float yOffsetBottom) {
    MeshData m;
    auto point = [&](int r, int s) {
        const float v = static_cast<float>(r) / rings;
        const float phi = v * math::kPi;
        const float theta = static_cast<float>(s) / segments * 2 * math::kPi;
        Vec3 p(std::sin(phi) * std::cos(theta) * radius, std::cos(phi) * radius,
               std::sin(phi) * std::sin(theta) * radius);
        // With 8 rings, rows 0 to 4 take the top offset and 5 to 8 the bottom one. Offsets of 0.5
        // and -0.5 put the poles of a 0.5 sphere at 1 and -1.
        p.y += (r <= rings / 2) ? yOffsetTop : yOffsetBottom;
        return p;
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            // At a pole two corners of the quad fall together, so one of its triangles would have
            // no area and is left out.
            if (r == 0)
                tri(m, a, c, d);
            else if (r == rings - 1)
                tri(m, a, b, c);
            else
                quad(m, a, b, c, d);
        }
    return m;
}

MeshData cylinder(int segments, float radius, float height, bool cone) {
    MeshData m;
    const float top = height * 0.5f, bottom = -height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        const float a0 = static_cast<float>(s) / segments * 2 * math::kPi;
        const float a1 = static_cast<float>(s + 1) / segments * 2 * math::kPi;
        const Vec3 b0(std::cos(a0) * radius, bottom, std::sin(a0) * radius),
            b1(std::cos(a1) * radius, bottom, std::sin(a1) * radius);
        const Vec3 t0 = cone ? Vec3(0, top, 0) : Vec3(b0.x, top, b0.z),
                   t1 = cone ? Vec3(0, top, 0) : Vec3(b1.x, top, b1.z);
        if (cone)
            tri(m, b0, b1, t0);
        else
            quad(m, b0, b1, t1, t0);
        // A cone ends in a point and needs only the bottom cap.
        if (!cone) tri(m, Vec3(0, top, 0), t0, t1);
        tri(m, Vec3(0, bottom, 0), b1, b0);
    }
    if (cone)
        orientOutwards(m, originOf);
    else
        orientOutwards(m, axisOf);
    // Caps: their normals must be straight up and down.
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 3) {
        const float y0 = m.vertices[i].position.y, y1 = m.vertices[i + 1].position.y, y2 = m.vertices[i + 2].position.y;
        // The exact comparison works because cap corners copy the same top or bottom value.
        // orientOutwards cannot settle a cylinder's caps: measured from the axis the offset is
        // horizontal, and its product with a vertical normal is 0.
        if (y0 == y1 && y1 == y2)
            for (size_t k = 0; k < 3; ++k) m.vertices[i + k].normal = Vec3(0, y0 > 0 ? 1.0f : -1.0f, 0);
    }
    return m;
}

}  // namespace

MeshData buildPrimitive(PrimitiveMesh kind) {
    switch (kind) {
        case PrimitiveMesh::Box:
            return box();
        case PrimitiveMesh::Sphere: {
            MeshData m = sphere(8, 12, 0.5f, 0, 0);
            orientOutwards(m, originOf);
            return m;
        }
        case PrimitiveMesh::Capsule: {
            // Radius 0.5, total height 2: two half spheres 1 apart joined by the sphere's own
            // equator band, stretched.
            MeshData m = sphere(8, 12, 0.5f, 0.5f, -0.5f);
            const int segments = 12;
            for (int s = 0; s < segments; ++s) {
                const float a0 = static_cast<float>(s) / segments * 2 * math::kPi;
                const float a1 = static_cast<float>(s + 1) / segments * 2 * math::kPi;
                const Vec3 b0(std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f),
                    b1(std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f);
                // The straight wall between the half spheres, from y = -0.5 to 0.5. Its 12
                // segments match the sphere's, so the corners line up with the upper rim.
                quad(m, b0, b1, b1 + Vec3(0, 1, 0), b0 + Vec3(0, 1, 0));
            }
            orientOutwards(m, capsuleCentreOf);
            return m;
        }
        case PrimitiveMesh::Cylinder:
            return cylinder(12, 0.5f, 1.0f, false);
        case PrimitiveMesh::Cone:
            return cylinder(12, 0.5f, 1.0f, true);
        case PrimitiveMesh::Plane: {
            MeshData m;
            quad(m, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
            // An open sheet has no inside for orientOutwards to judge by, so the normal is set
            // directly.
            for (auto& v : m.vertices) v.normal = Vec3(0, 1, 0);
            return m;
        }
        case PrimitiveMesh::Quad: {
            MeshData m;
            quad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
            for (auto& v : m.vertices) v.normal = Vec3(0, 0, -1);  // faces a camera looking along +z
            return m;
        }
    }
    // Reached only by a value outside the enum, which gets a box instead of an empty mesh.
    return box();
}

}  // namespace platform::gl

#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/nav/NavBuildSettings.hpp"

namespace platform {

class NavMesh;

// An axis-aligned box in world space that limits a build: only ground whose floor lies inside
// it is walkable; geometry around it still shapes the edges.
struct NavBuildVolume {
    Vec3 min{0.0f}, max{0.0f};
};

struct NavBuildResult {
    std::shared_ptr<NavMesh> mesh;  // null when the build failed
    std::string error;
    explicit operator bool() const { return mesh != nullptr; }
};

// Collects the solid shapes and ground of a level and turns them into a navigation mesh.
// Solids are filled, not hollow shells: nothing walks inside a box, however tall. Their tops are
// walkable where flat enough. Ground triangles always face up, whichever way round their corners
// are given.
class NavMeshBuilder {
public:
    void addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat(1, 0, 0, 0));
    void addSphere(const Vec3& center, float radius);
    // A capsule between the centres of its two end spheres.
    void addCapsule(const Vec3& a, const Vec3& b, float radius);
    void addGroundTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // Corners in order around the quad.
    void addGroundQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);

    size_t groundTriangleCount() const { return verts_.size() / 9; }
    size_t solidCount() const { return solids_.size(); }
    // Shapes refused for non-finite or negative sizes.
    size_t rejectedCount() const { return rejected_; }
    void clear();

    // With a volume, the mesh covers only the part of the level inside it (an agent radius in
    // from its sides, as from a wall) and shapes wholly outside it cost nothing.
    NavBuildResult build(const NavBuildSettings& settings = {}, const std::optional<NavBuildVolume>& volume = {}) const;

    // A convex solid as the planes of its faces (outward normal xyz, offset w: inside where
    // dot(n, p) <= w), with its bounds.
    struct Solid {
        std::vector<Vec4> planes;
        Vec3 min{0.0f}, max{0.0f};
    };

private:
    void addHull(const std::vector<Vec3>& tris, const Vec3& inside);
    bool accept(bool ok, const char* what);
    std::vector<float> verts_;  // ground: three corners per triangle, no sharing
    std::vector<Solid> solids_;
    size_t rejected_ = 0;
};

}  // namespace platform

#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/nav/NavBuildSettings.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace platform {

enum class NavPathStatus { Complete, Partial, Invalid };

// A route over the mesh: the corners to walk through, start and end included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
    float length() const;
};

// A built navigation mesh. Made by NavMeshBuilder; shared by the system, its agents and anything
// that asks for routes.
class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavBuildSettings& settings() const;
    int tileCount() const;
    int polygonCount() const;
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;

    // The closest mesh point to `p` on the polygons that reach into the box of `halfExtents`
    // around it (the point itself may lie a little outside the box).
    std::optional<Vec3> nearestPoint(const Vec3& p, const Vec3& halfExtents) const;
    // Within `maxDistance` of `p` (straight-line distance), or nothing.
    std::optional<Vec3> samplePosition(const Vec3& p, float maxDistance) const;
    // A route between the points of the mesh nearest to `from` and `to`. When `to` cannot be
    // reached the route ends as close to it as the mesh allows and is marked Partial.
    NavPath findPath(const Vec3& from, const Vec3& to, const Vec3& halfExtents = Vec3(2, 4, 2)) const;

    // The navigation library's own objects, for the crowd and queries inside this folder.
    dtNavMesh* detourMesh() const;
    dtNavMeshQuery* detourQuery() const;
    const dtQueryFilter* detourFilter() const;

private:
    friend class NavMeshBuilder;
    NavMesh();
    // Takes ownership of a finished mesh; null when the query cannot be set up.
    static std::shared_ptr<NavMesh> adopt(dtNavMesh* mesh, const NavBuildSettings& settings, const Vec3& bmin,
                                          const Vec3& bmax);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

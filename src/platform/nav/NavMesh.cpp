/*
 * Wraps a finished Detour mesh and its query object, and answers nearest-point and route questions
 * in the engine's own vector type. The mesh comes in through adopt(), which counts its tiles and
 * polygons once. Each query refuses non-finite input, snaps points to a polygon, and reports
 * failure as an empty optional or an Invalid path. The queries share one dtNavMeshQuery that holds
 * search state, so even the const ones must not run on two threads at once.
 */
#include "platform/nav/NavMesh.hpp"

#include <cmath>

#include "DetourCommon.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

namespace platform {

namespace {
// Detour refuses a node pool larger than 65535.
constexpr int kMaxQueryNodes = 8192;
// A longer corridor is cut off here; its last polygon is then not the target's, so findPath marks
// the route Partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;
}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    NavBuildSettings settings;
    Vec3 bmin{0.0f}, bmax{0.0f};
    int polygons = 0;
    int tiles = 0;
    // The query points into the mesh, so it goes first. Both calls accept null, which covers an
    // adopt() that failed halfway.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

float NavPath::length() const {
    float sum = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) sum += glm::distance(corners[i - 1], corners[i]);
    return sum;
}

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
NavMesh::~NavMesh() = default;

std::shared_ptr<NavMesh> NavMesh::adopt(dtNavMesh* mesh, const NavBuildSettings& settings, const Vec3& bmin,
                                        const Vec3& bmax) {
    std::shared_ptr<NavMesh> out(new NavMesh());
    Impl& im = *out->impl_;
    // Owned from this line on: if the query setup fails below, dropping `out` frees the mesh, and
    // the caller must not free it again.
    im.mesh = mesh;
    im.settings = settings;
    im.bmin = bmin;
    im.bmax = bmax;
    im.query = dtAllocNavMeshQuery();
    if (!im.query || dtStatusFailed(im.query->init(mesh, kMaxQueryNodes))) return nullptr;
    // The const pointer picks Detour's public getTile; the non-const overload is private.
    const dtNavMesh* cm = mesh;
    for (int i = 0; i < cm->getMaxTiles(); ++i) {
        const dtMeshTile* t = cm->getTile(i);
        // Tile slots not in use have no header.
        if (!t || !t->header) continue;
        ++im.tiles;
        im.polygons += t->header->polyCount;
    }
    return out;
}

const NavBuildSettings& NavMesh::settings() const { return impl_->settings; }
int NavMesh::tileCount() const { return impl_->tiles; }
int NavMesh::polygonCount() const { return impl_->polygons; }
Vec3 NavMesh::boundsMin() const { return impl_->bmin; }
Vec3 NavMesh::boundsMax() const { return impl_->bmax; }
dtNavMesh* NavMesh::detourMesh() const { return impl_->mesh; }
dtNavMeshQuery* NavMesh::detourQuery() const { return impl_->query; }
const dtQueryFilter* NavMesh::detourFilter() const { return &impl_->filter; }

std::optional<Vec3> NavMesh::nearestPoint(const Vec3& p, const Vec3& halfExtents) const {
    if (!math::finite(p) || !math::finite(halfExtents)) return std::nullopt;
    dtPolyRef ref = 0;
    float pt[3];
    const Vec3 ext = glm::max(halfExtents, Vec3(0.01f));
    // A search can succeed without finding anything: only a non-zero polygon counts.
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &ext.x, &impl_->filter, &ref, pt)) || ref == 0)
        return std::nullopt;
    return Vec3(pt[0], pt[1], pt[2]);
}

std::optional<Vec3> NavMesh::samplePosition(const Vec3& p, float maxDistance) const {
    if (!(maxDistance > 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
    auto hit = nearestPoint(p, Vec3(maxDistance));
    // The search used a box, whose corners lie farther off than its sides: with maxDistance 1, a
    // hit at offset (1, 1, 1) is 1.73 away and is refused.
    if (!hit || glm::distance(*hit, p) > maxDistance) return std::nullopt;
    return hit;
}

NavPath NavMesh::findPath(const Vec3& from, const Vec3& to, const Vec3& halfExtents) const {
    // Starts as Invalid with no corners, so each early return below reports failure.
    NavPath out;
    if (!math::finite(from) || !math::finite(to) || !math::finite(halfExtents)) return out;
    dtNavMeshQuery& q = *impl_->query;
    const Vec3 ext = glm::max(halfExtents, Vec3(0.01f));
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(q.findNearestPoly(&from.x, &ext.x, &impl_->filter, &startRef, start)) || startRef == 0)
        return out;
    if (dtStatusFailed(q.findNearestPoly(&to.x, &ext.x, &impl_->filter, &endRef, end)) || endRef == 0) return out;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int n = 0;
    const dtStatus st = q.findPath(startRef, endRef, start, end, &impl_->filter, polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return out;
    // When the target cannot be reached, Detour still succeeds with a corridor to the nearest
    // polygon it found.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[n - 1] != endRef;
    if (partial) {
        // The end is pulled onto the last polygon reached, so the corners stay on the corridor
        // instead of heading for the unreachable target.
        float clamped[3];
        bool over = false;
        if (dtStatusSucceed(q.closestPointOnPoly(polys[n - 1], end, clamped, &over))) dtVcopy(end, clamped);
    }
    std::vector<float> corners(kMaxCorners * 3);
    int nc = 0;
    if (dtStatusFailed(
            q.findStraightPath(start, end, polys.data(), n, corners.data(), nullptr, nullptr, &nc, kMaxCorners)) ||
        nc == 0)
        return out;
    out.corners.reserve(nc);
    for (int i = 0; i < nc; ++i) out.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out;
}

}  // namespace platform

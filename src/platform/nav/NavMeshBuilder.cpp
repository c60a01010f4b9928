/*
 * Collects ground triangles and convex solids, then turns them into a tiled Detour mesh by way of
 * Recast. Boxes, hulls, capsules and spheres are all reduced to sets of planes. build() repairs
 * the settings, works out bounds and grid, sorts the shapes into the tiles they touch and runs
 * buildTile on each tile that has any. Tiles are read with a border of extra cells, so that
 * neighbours agree along their shared edge. The Detour mesh belongs to build() until
 * NavMesh::adopt takes it, so each exit before that has to free it.
 */
#include "platform/nav/NavMeshBuilder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"
#include "platform/core/Log.hpp"
#include "platform/nav/NavMesh.hpp"

namespace platform {

namespace {

// Polygon flags and areas of our meshes: everything walkable is plain ground.
constexpr unsigned short kWalkFlag = 1;
// In Recast, area 0 means not walkable, so this value may only be written once the polygon mesh is
// finished.
constexpr unsigned char kGroundArea = 0;
// Six is also the most that Detour accepts per polygon.
constexpr int kVertsPerPoly = 6;

// Recast reports problems through its context; only errors are worth a line in our log.
class BuildContext : public rcContext {
public:
    // Logging must be switched on in the base class, or doLog is never called.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        std::string line(msg, static_cast<size_t>(std::max(0, len)));
        // The first error is kept because build() adds it to the message it returns.
        if (firstError.empty()) firstError = line;
        Log::warning("nav build: " + line);
    }
};

// Frees a Recast object on every way out of buildTile, including after a failed allocation, as the
// free functions accept null.
template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* ptr) : p(ptr) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};
using Heightfield = Owned<rcHeightfield, rcFreeHeightField>;
using CompactHeightfield = Owned<rcCompactHeightfield, rcFreeCompactHeightfield>;
using ContourSet = Owned<rcContourSet, rcFreeContourSet>;
using PolyMesh = Owned<rcPolyMesh, rcFreePolyMesh>;
using PolyMeshDetail = Owned<rcPolyMeshDetail, rcFreePolyMeshDetail>;

// Copies the highest set bit of v-1 into all lower bits, then adds one: 5 gives 4, then 7, then 8.
// A power of two stays as it is. The input must be at least 1, since 0 wraps round to 0.
unsigned int nextPow2(unsigned int v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}
// The smallest r with 2^r at least v, so 8 gives 3 and 9 gives 4.
int ilog2(unsigned int v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

// Not normalised: its length is twice the triangle's area, which callers use to spot slivers.
Vec3 normalOf(const Vec3& a, const Vec3& b, const Vec3& c) { return glm::cross(b - a, c - a); }

// What buildTile needs for one tile. The pointers are borrowed from build() and are good only
// during the call, and the bounds are the tile's own, without the border.
struct TileJob {
    const rcConfig* base;
    const float* verts;
    int nverts;
    const std::vector<int>* tris;  // ground triangles touching this tile
    const std::vector<unsigned char>* areas;
    const std::vector<NavMeshBuilder::Solid>* solids;
    const std::vector<int>* solidIds;  // solids touching this tile
    float walkableCos;
    float bmin[3];
    float bmax[3];
    int tx, ty;
    const NavBuildVolume* volume = nullptr;  // null: the whole tile counts
};

// Recast voxelises surfaces, so a closed mesh comes out hollow and a tall box would have a floor
// inside. Solids are filled instead: each cell column under a solid gets one span from where the
// column enters it to where it leaves, walkable when the face on top is flat enough.
// Only the columns over `clipMin`..`clipMax` (x and z) are filled.
void fillSolid(BuildContext& ctx, const NavMeshBuilder::Solid& solid, float walkableCos, const rcConfig& cfg,
               rcHeightfield& hf, const Vec3& clipMin, const Vec3& clipMax) {
    const Vec3 lo = glm::max(solid.min, clipMin), hi = glm::min(solid.max, clipMax);
    // The range is cut to the heightfield; for a solid that misses it the first index passes the
    // last and nothing is filled.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - hf.bmin[0]) / cfg.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((hi.x - hf.bmin[0]) / cfg.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - hf.bmin[2]) / cfg.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((hi.z - hf.bmin[2]) / cfg.cs)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
            const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
            float lo = -1e30f, hi = 1e30f, topY = 0.0f;
            bool inside = true;
            for (const Vec4& pl : solid.planes) {
                // A plane holds its outward normal and an offset, and a point is inside when
                // dot(n, p) <= w. At the column's centre that leaves y * pl.y <= rest: an upward
                // face gives an upper limit, a downward face a lower one, and a vertical face
                // keeps or rules out the whole column. A box from 0 to 3 in height gives lo = 0
                // and hi = 3.
                const float rest = pl.w - pl.x * px - pl.z * pz;
                if (pl.y > 1e-6f) {
                    const float y = rest / pl.y;
                    if (y < hi) {
                        hi = y;
                        // Remembers the slope of the face that cuts the column lowest, which is
                        // the one an agent would stand on here.
                        topY = pl.y;
                    }
                } else if (pl.y < -1e-6f) {
                    lo = std::max(lo, rest / pl.y);
                } else if (rest < 0.0f) {
                    inside = false;
                    break;
                }
            }
            if (!inside || !(lo < hi)) continue;
            // Rounded outwards to whole cells: with cells of 0.1 m, a top 1.23 m above the floor
            // of the grid ends at cell 13.
            const float smin = std::floor((lo - hf.bmin[1]) / cfg.ch);
            const float smax = std::ceil((hi - hf.bmin[1]) / cfg.ch);
            const float top = static_cast<float>(RC_SPAN_MAX_HEIGHT);
            // Clamped as floats first, because converting an out-of-range float to an integer type
            // is undefined.
            const auto a = static_cast<unsigned short>(std::clamp(smin, 0.0f, top));
            const auto b = static_cast<unsigned short>(std::clamp(smax, 0.0f, top));
            const unsigned char area = topY >= walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA;
            // The span is at least one cell high, so a very thin plate still leaves a surface.
            rcAddSpan(&ctx, hf, x, z, a, std::max<unsigned short>(b, static_cast<unsigned short>(a + 1)), area,
                      cfg.walkableClimb);
        }
}

// Ground outside the build volume is not walkable: a span counts by the cell's centre and the
// height of its floor. Erosion then keeps agents an agent radius in from the volume's sides.
void keepInside(rcCompactHeightfield& chf, const NavBuildVolume& v) {
    for (int z = 0; z < chf.height; ++z)
        for (int x = 0; x < chf.width; ++x) {
            const float px = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs;
            const float pz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs;
            const bool column = px >= v.min.x && px <= v.max.x && pz >= v.min.z && pz <= v.max.z;
            const rcCompactCell& c = chf.cells[x + z * chf.width];
            // A column's spans lie side by side in the span array, and areas uses the same index.
            for (unsigned int i = c.index, end = c.index + c.count; i < end; ++i) {
                const float y = chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch;
                if (!column || y < v.min.y || y > v.max.y) chf.areas[i] = RC_NULL_AREA;
            }
        }
}

// One tile through the Recast pipeline; returns Detour tile data (owned by the caller) or null
// when the tile holds nothing walkable.
unsigned char* buildTile(BuildContext& ctx, const TileJob& job, const NavBuildSettings& s, int& dataSize,
                         bool& failed) {
    failed = false;
    // The base settings are shared by all tiles, so the bounds are changed in a copy.
    rcConfig cfg = *job.base;
    rcVcopy(cfg.bmin, job.bmin);
    rcVcopy(cfg.bmax, job.bmax);
    // Widened in x and z only, to match a grid width that already counts the border on both sides.
    // With the default settings the agent radius is 2 cells, the border 5 and the grid 64 + 2 * 5
    // = 74 cells wide.
    cfg.bmin[0] -= cfg.borderSize * cfg.cs;
    cfg.bmin[2] -= cfg.borderSize * cfg.cs;
    cfg.bmax[0] += cfg.borderSize * cfg.cs;
    cfg.bmax[2] += cfg.borderSize * cfg.cs;

    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        failed = true;
        return nullptr;
    }
    const std::vector<int>& tris = *job.tris;
    std::vector<int> idx(tris.size() * 3);
    std::vector<unsigned char> areas(tris.size());
    for (size_t i = 0; i < tris.size(); ++i) {
        const int t = tris[i];
        // Triangles do not share vertices, so triangle t owns vertices 3t to 3t + 2.
        idx[i * 3] = t * 3;
        idx[i * 3 + 1] = t * 3 + 1;
        idx[i * 3 + 2] = t * 3 + 2;
        areas[i] = (*job.areas)[static_cast<size_t>(t)];
    }
    if (!tris.empty() && !rcRasterizeTriangles(&ctx, job.verts, job.nverts, idx.data(), areas.data(),
                                               static_cast<int>(tris.size()), *solid, cfg.walkableClimb)) {
        failed = true;
        return nullptr;
    }
    // Past the volume's border nothing shapes the mesh inside it: those columns stay empty.
    Vec3 clipMin(-1e30f), clipMax(1e30f);
    if (job.volume) {
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        clipMin = job.volume->min - Vec3(border);
        clipMax = job.volume->max + Vec3(border);
    }
    for (int id : *job.solidIds)
        fillSolid(ctx, (*job.solids)[static_cast<size_t>(id)], job.walkableCos, cfg, *solid, clipMin, clipMax);
    // The filters compare neighbouring spans, so they run only after all shapes are in. The first
    // lets agents step onto low obstacles, the second removes ledges with too deep a drop, and the
    // third removes floors with too little headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        failed = true;
        return nullptr;
    }
    // Null with `failed` still false means an empty tile, which build() skips instead of giving
    // up.
    if (chf->spanCount == 0) return nullptr;
    if (job.volume) keepInside(*chf, *job.volume);
    // Layer partitioning: no distance field to build, and unlike monotone partitioning it does not
    // leave long slivers; streets between buildings come out as clean polygons.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea)) {
        failed = true;
        return nullptr;
    }
    ContourSet cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        failed = true;
        return nullptr;
    }
    if (cset->nconts == 0) return nullptr;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        failed = true;
        return nullptr;
    }
    if (pmesh->npolys == 0) return nullptr;
    PolyMeshDetail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        failed = true;
        return nullptr;
    }
    // Polygons store 16-bit vertex indices, and 0xffff marks an unused corner.
    if (pmesh->nverts >= 0xffff) {
        ctx.log(RC_LOG_ERROR, "tile %d,%d has too many vertices (%d)", job.tx, job.ty, pmesh->nverts);
        failed = true;
        return nullptr;
    }
    // Flags only exist once the polygon mesh does: without them every query filter rejects
    // every polygon.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) {
            pmesh->areas[i] = kGroundArea;
            pmesh->flags[i] = kWalkFlag;
        } else {
            pmesh->flags[i] = 0;
        }
    }

    dtNavMeshCreateParams p;
    // Zeroing also leaves the off-mesh connection fields empty, so Detour expects none.
    std::memset(&p, 0, sizeof(p));
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants these in metres, while cfg holds the same limits in cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    p.tileX = job.tx;
    p.tileY = job.ty;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the tile's own and not the
    // widened ones in cfg.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) {
        ctx.log(RC_LOG_ERROR, "tile %d,%d could not be packed", job.tx, job.ty);
        failed = true;
        return nullptr;
    }
    return data;
}

}  // namespace

// Counts and logs a refused shape and hands the verdict back, so an add method can test and leave
// in one statement.
bool NavMeshBuilder::accept(bool ok, const char* what) {
    if (!ok) {
        ++rejected_;
        Log::warning(std::string("nav build: skipped a ") + what + " with a non-finite or negative size");
    }
    return ok;
}

// build() leaves the shapes in place, so the same set can be built again with other settings until
// this is called.
void NavMeshBuilder::clear() {
    verts_.clear();
    solids_.clear();
    rejected_ = 0;
}

void NavMeshBuilder::addGroundTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    if (!accept(math::finite(a) && math::finite(b) && math::finite(c), "ground triangle")) return;
    const Vec3 n = normalOf(a, b, c);
    // n is twice the area long, so the limit of 1e-12 on its square drops triangles under about
    // 5e-7 square metres. They are not counted as rejected.
    if (glm::dot(n, n) < 1e-12f) return;  // slivers add nothing but a normal Recast cannot judge
    // Recast calls a triangle walkable from the normal its corner order gives.
    const Vec3* order[3] = {&a, &b, &c};
    // Swapping two corners turns the normal round. Corners at the origin, +x and +z give a normal
    // pointing down; in the order origin, +z, +x it points up. Callers may therefore use either
    // winding.
    if (n.y < 0.0f) std::swap(order[1], order[2]);
    for (const Vec3* v : order) {
        verts_.push_back(v->x);
        verts_.push_back(v->y);
        verts_.push_back(v->z);
    }
}

void NavMeshBuilder::addGroundQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // The quad is split along a-c, so its corners must be given in order round the edge, in either
    // direction.
    addGroundTriangle(a, b, c);
    addGroundTriangle(a, c, d);
}

void NavMeshBuilder::addBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
    if (!accept(math::finite(center) && math::finite(halfExtents) && math::finite(rotation) &&
                    glm::all(glm::greaterThanEqual(halfExtents, Vec3(0.0f))) && glm::length(rotation) > 1e-6f,
                "box"))
        return;
    // The length test above keeps this from dividing by zero.
    const Quat q = glm::normalize(rotation);
    Solid solid;
    const Vec3 axes[3] = {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), q * Vec3(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        const float off = glm::dot(axes[i], center);
        // One plane for each of two opposite faces. With a centre at x = 5 and a half size of 2
        // they say x <= 7 and -x <= -3, which is x >= 3.
        solid.planes.emplace_back(axes[i], off + halfExtents[i]);
        solid.planes.emplace_back(-axes[i], -off + halfExtents[i]);
    }
    // Half the size of the upright box around the turned one: a square with half side 1 turned by
    // 45 degrees reaches 1.41 along each axis.
    const Vec3 reach =
        glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y + glm::abs(axes[2]) * halfExtents.z;
    solid.min = center - reach;
    solid.max = center + reach;
    solids_.push_back(std::move(solid));
}

// Turns each triangle into the plane it lies in. fillSolid intersects those planes, so the shape
// must be convex, and `inside` must be a point within it.
void NavMeshBuilder::addHull(const std::vector<Vec3>& tris, const Vec3& inside) {
    Solid solid;
    solid.min = Vec3(1e30f);
    solid.max = Vec3(-1e30f);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec3 n = normalOf(tris[i], tris[i + 1], tris[i + 2]);
        const float len = glm::length(n);
        for (size_t k = 0; k < 3; ++k) {
            solid.min = glm::min(solid.min, tris[i + k]);
            solid.max = glm::max(solid.max, tris[i + k]);
        }
        // A triangle with no area has no usable normal, but its corners have already counted
        // towards the bounds.
        if (len < 1e-6f) continue;
        n /= len;
        // The inner point decides which way is out, so the winding of the triangles does not
        // matter.
        if (glm::dot(n, tris[i] - inside) < 0.0f) n = -n;
        solid.planes.emplace_back(n, glm::dot(n, tris[i]));
    }
    if (!solid.planes.empty()) solids_.push_back(std::move(solid));
}

void NavMeshBuilder::addCapsule(const Vec3& a, const Vec3& b, float radius) {
    if (!accept(math::finite(a) && math::finite(b) && std::isfinite(radius) && radius >= 0.0f, "capsule")) return;
    // Too thin to matter; dropped without counting as rejected.
    if (radius < 1e-4f) return;
    // A coarse hull is enough for walkability: 8 around, 2 rings per cap plus the equator, pushed
    // out so the hull holds the whole round shape.
    constexpr int kSeg = 8;
    // The flat sides of an 8-sided ring come closer to the axis than its corners, by cos(22.5
    // degrees), and rings 45 degrees apart lose the same factor again. Dividing by both makes a
    // radius of 0.5 about 0.586.
    const float r = radius / (std::cos(math::kPi / kSeg) * std::cos(math::kPi / 8.0f));
    const Vec3 center = (a + b) * 0.5f;
    Vec3 axis = b - a;
    const float len = glm::length(axis);
    // Coinciding ends, as in a sphere, give no direction, so up is used.
    axis = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
    const Quat q = math::fromToRotation(Vec3(0, 1, 0), axis);
    const float lat[] = {90, 45, 0, 0, -45, -90};  // top cap, equator once per end, bottom cap
    std::vector<Vec3> rings[6];
    for (int k = 0; k < 6; ++k) {
        const float phi = lat[k] * math::kDeg2Rad;
        // The upper three rings move up by half the length and the lower three down. For a sphere
        // the two equator rings coincide, and addHull skips the empty triangles between them.
        const float y = std::sin(phi) * r + (k < 3 ? len * 0.5f : -len * 0.5f);
        const float rr = std::cos(phi) * r;
        // The poles are single points; rings of equal points would only add empty triangles.
        const int n = (k == 0 || k == 5) ? 1 : kSeg;
        for (int i = 0; i < n; ++i) {
            const float th = 2.0f * math::kPi * static_cast<float>(i) / kSeg;
            rings[k].push_back(center + q * Vec3(std::cos(th) * rr, y, std::sin(th) * rr));
        }
    }
    std::vector<Vec3> tris;
    auto tri = [&tris](const Vec3& p0, const Vec3& p1, const Vec3& p2) {
        tris.push_back(p0);
        tris.push_back(p1);
        tris.push_back(p2);
    };
    for (int k = 0; k + 1 < 6; ++k) {
        const auto& up = rings[k];
        const auto& dn = rings[k + 1];
        for (int i = 0; i < kSeg; ++i) {
            // Wraps round so that the last segment joins the first.
            const int j = (i + 1) % kSeg;
            if (up.size() == 1) {
                tri(up[0], dn[i], dn[j]);
            } else if (dn.size() == 1) {
                tri(up[i], up[j], dn[0]);
            } else {
                tri(up[i], up[j], dn[j]);
                tri(up[i], dn[j], dn[i]);
            }
        }
    }
    addHull(tris, center);
}

// A capsule whose two ends are the same point.
void NavMeshBuilder::addSphere(const Vec3& center, float radius) { addCapsule(center, center, radius); }

NavBuildResult NavMeshBuilder::build(const NavBuildSettings& requested,
                                     const std::optional<NavBuildVolume>& volume) const {
    NavBuildResult result;
    std::vector<std::string> problems;
    // From here on only the repaired copy is used; the requested settings may hold zeros or NaN.
    const NavBuildSettings s = requested.sanitized(&problems);
    for (auto& p : problems) Log::warning("nav build: " + p);

    const int ntris = static_cast<int>(groundTriangleCount());
    if (ntris == 0 && solids_.empty()) {
        result.error = "nothing to build a navigation mesh from";
        return result;
    }
    if (volume && !(math::finite(volume->min) && math::finite(volume->max) &&
                    glm::all(glm::lessThan(volume->min, volume->max)))) {
        result.error = "the build volume is empty or not finite";
        return result;
    }
    const int nverts = ntris * 3;
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    if (ntris > 0) rcCalcBounds(verts_.data(), nverts, bmin, bmax);
    for (const Solid& so : solids_)
        for (int i = 0; i < 3; ++i) {
            bmin[i] = std::min(bmin[i], so.min[i]);
            bmax[i] = std::max(bmax[i], so.max[i]);
        }
    // With a volume: the tiles of the whole build that it reaches into, from the same origin and
    // voxel grid, so the mesh inside comes out as the whole build's. Shapes count when they reach
    // into the volume or the border its tiles read around it, with a top at or above its floor.
    std::vector<bool> triWanted(static_cast<size_t>(ntris), true), solidWanted(solids_.size(), true);
    if (volume) {
        const float tileMetres = static_cast<float>(s.tileSize) * s.cellSize;
        // The same width as cfg.borderSize below, in metres: 5 cells of 0.25 m make 1.25 m by
        // default. The two must change together, or shapes that a tile's border reads would be
        // left out.
        const float reach = (std::ceil(s.agentRadius / s.cellSize) + 3.0f) * s.cellSize;
        for (int i : {0, 2}) {
            // Moves the origin by whole tiles, which keeps tile edges and cells where the full
            // build has them. With 16 m tiles, ground starting at -40 and a volume starting at 0,
            // it moves two tiles, to -8. A volume that starts before the ground moves nothing.
            bmin[i] += std::max(0.0f, std::floor((volume->min[i] - bmin[i]) / tileMetres)) * tileMetres;
            bmax[i] = std::min(bmax[i], volume->max[i]);
        }
        if (!(bmin[0] < bmax[0] && bmin[2] < bmax[2] && bmin[1] <= volume->max.y)) {
            result.error = "nothing to build a navigation mesh from inside the build volume";
            return result;
        }
        auto wanted = [&](const Vec3& lo, const Vec3& hi) {
            // There is no test against the volume's top: a ceiling above it can still take
            // headroom from the floor inside.
            return hi.x >= volume->min.x - reach && lo.x <= volume->max.x + reach && hi.z >= volume->min.z - reach &&
                   lo.z <= volume->max.z + reach && hi.y >= volume->min.y;
        };
        for (int t = 0; t < ntris; ++t) {
            const float* v = &verts_[static_cast<size_t>(t) * 9];
            const Vec3 lo(std::min({v[0], v[3], v[6]}), std::min({v[1], v[4], v[7]}), std::min({v[2], v[5], v[8]}));
            const Vec3 hi(std::max({v[0], v[3], v[6]}), std::max({v[1], v[4], v[7]}), std::max({v[2], v[5], v[8]}));
            triWanted[static_cast<size_t>(t)] = wanted(lo, hi);
        }
        for (size_t i = 0; i < solids_.size(); ++i) solidWanted[i] = wanted(solids_[i].min, solids_[i].max);
    }
    // Room above the highest top for the agent to stand in.
    bmax[1] += s.agentHeight;

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the grid never grants the agent more
    // than the settings do: a radius of 1.6 cells counts as 2, a climb of 4.5 as 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Twelve metres in cells, 48 at the default cell size.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Turns square metres into a number of cells: 1 square metre is 16 cells of 0.25 m.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(20.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = s.tileSize;
    // Erosion also eats inwards from the rim of the grid; a border wider than the agent radius
    // keeps that out of the tile itself.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;

    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, cfg.cs, &gw, &gh);
    // Rounds up, so 130 cells make 3 tiles of 64, with at least one tile each way.
    const int tw = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    const int th = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);
    // Polygon references share 32 bits between tile, polygon and a reuse counter of at least 10.
    const int tileBits = ilog2(nextPow2(static_cast<unsigned>(tw * th)));
    // With 14 tile bits there are still 8 left for polygons, 256 in a tile. The second test keeps
    // span heights within what Recast can store.
    if (tileBits > 14 || (bmax[1] - bmin[1]) / cfg.ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
        result.error = "level of " + std::to_string(static_cast<int>(bmax[0] - bmin[0])) + " x " +
                       std::to_string(static_cast<int>(bmax[2] - bmin[2])) + " m is too large for cell size " +
                       std::to_string(cfg.cs);
        return result;
    }
    // The 22 bits are what remains of 32 after the counter: 12 tiles round up to 16, take 4 bits
    // and leave 18 for polygons.
    const int polyBits = 22 - tileBits;

    // Walkability depends on the triangle alone, so mark once for every tile.
    std::vector<int> allIdx(static_cast<size_t>(nverts));
    for (int i = 0; i < nverts; ++i) allIdx[static_cast<size_t>(i)] = i;
    // Zero is Recast's unwalkable area and marking only raises the walkable ones, so steep
    // triangles stay in the build as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    BuildContext ctx;
    if (ntris > 0)
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts_.data(), nverts, allIdx.data(), ntris,
                                areas.data());

    // Sort triangles into the tiles their footprints touch (with the border every tile reads).
    const float tcs = cfg.tileSize * cfg.cs;
    const float border = cfg.borderSize * cfg.cs;
    std::vector<std::vector<int>> bins(static_cast<size_t>(tw * th));
    std::vector<std::vector<int>> solidBins(static_cast<size_t>(tw * th));
    auto bin = [&](std::vector<std::vector<int>>& into, int id, float x0, float x1, float z0, float z1) {
        // Widening by the border puts a shape near an edge into both tiles. With 16 m tiles from 0
        // and a border of 1.25, a triangle from x = 15 to 15.5 spans 13.75 to 16.75 and lands in
        // tiles 0 and 1.
        const int ax = std::clamp(static_cast<int>(std::floor((x0 - border - bmin[0]) / tcs)), 0, tw - 1);
        const int bx = std::clamp(static_cast<int>(std::floor((x1 + border - bmin[0]) / tcs)), 0, tw - 1);
        const int az = std::clamp(static_cast<int>(std::floor((z0 - border - bmin[2]) / tcs)), 0, th - 1);
        const int bz = std::clamp(static_cast<int>(std::floor((z1 + border - bmin[2]) / tcs)), 0, th - 1);
        for (int z = az; z <= bz; ++z)
            for (int x = ax; x <= bx; ++x) into[static_cast<size_t>(z * tw + x)].push_back(id);
    };
    for (int t = 0; t < ntris; ++t) {
        if (!triWanted[static_cast<size_t>(t)]) continue;
        const float* v = &verts_[static_cast<size_t>(t) * 9];
        bin(bins, t, std::min({v[0], v[3], v[6]}), std::max({v[0], v[3], v[6]}), std::min({v[2], v[5], v[8]}),
            std::max({v[2], v[5], v[8]}));
    }
    for (size_t i = 0; i < solids_.size(); ++i)
        if (solidWanted[i])
            bin(solidBins, static_cast<int>(i), solids_[i].min.x, solids_[i].max.x, solids_[i].min.z, solids_[i].max.z);
    // fillSolid compares this with the y of a unit normal: at 45 degrees a face needs at least
    // 0.707 to be walkable.
    const float walkableCos = std::cos(s.maxSlope * math::kDeg2Rad);

    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh) {
        result.error = "out of memory";
        return result;
    }
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // The same origin as the tile boxes below, so that tile tx, ty lies where Detour looks for it.
    rcVcopy(params.orig, bmin);
    params.tileWidth = tcs;
    params.tileHeight = tcs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        result.error = "navigation mesh could not be set up";
        return result;
    }

    int built = 0;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            const auto& tileTris = bins[static_cast<size_t>(ty * tw + tx)];
            const auto& tileSolids = solidBins[static_cast<size_t>(ty * tw + tx)];
            if (tileTris.empty() && tileSolids.empty()) continue;
            TileJob job{&cfg,        verts_.data(), nverts, &tileTris, &areas, &solids_,
                        &tileSolids, walkableCos,   {},     {},        tx,     ty};
            if (volume) job.volume = &*volume;
            job.bmin[0] = bmin[0] + tx * tcs;
            job.bmin[1] = bmin[1];
            job.bmin[2] = bmin[2] + ty * tcs;
            job.bmax[0] = bmin[0] + (tx + 1) * tcs;
            job.bmax[1] = bmax[1];
            job.bmax[2] = bmin[2] + (ty + 1) * tcs;
            int size = 0;
            bool failed = false;
            unsigned char* data = buildTile(ctx, job, s, size, failed);
            // One failed tile gives up the whole build, so callers never get a mesh with a hole in
            // it.
            if (failed) {
                dtFreeNavMesh(mesh);
                result.error = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " failed" +
                               (ctx.firstError.empty() ? "" : ": " + ctx.firstError);
                return result;
            }
            if (!data) continue;
            // With this flag Detour frees the tile data together with the mesh, but only once the
            // tile is in; after a failed add the data is still ours.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                dtFreeNavMesh(mesh);
                result.error = "tile " + std::to_string(tx) + "," + std::to_string(ty) + " could not be added";
                return result;
            }
            ++built;
        }
    // Shapes can be present and still leave nothing to walk on, for instance when the ground is
    // too steep or narrower than the agent.
    if (built == 0) {
        dtFreeNavMesh(mesh);
        result.error = "no walkable surface for an agent of radius " + std::to_string(s.agentRadius) + " and height " +
                       std::to_string(s.agentHeight);
        return result;
    }
    // adopt() owns the mesh even when it returns null, so it is not freed here. The upper bound
    // includes the agent height added above.
    result.mesh = NavMesh::adopt(mesh, s, Vec3(bmin[0], bmin[1], bmin[2]), Vec3(bmax[0], bmax[1], bmax[2]));
    if (!result.mesh) result.error = "navigation queries could not be set up";
    return result;
}

}  // namespace platform

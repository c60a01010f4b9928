/*
 * Ties the navigation system's current mesh to the lifetime of a scene object. Both start() and
 * the "rebuild" method exposed by name go through rebuild(), which passes the settings, layer mask
 * and optional world box to NavMeshSystem, then remembers the resulting mesh weakly. onDestroy()
 * compares that memory with the system's current mesh before clearing it.
 */
#include "platform/nav/NavMeshSurface.hpp"

#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.LS_FIELD(layerMask).LS_FIELD(settings).LS_FIELD(useVolume).LS_FIELD(center).LS_FIELD(size).methodRaw(
        "rebuild", [](NavMeshSurface& s, const Arg&) { s.rebuild(); });
}

void NavMeshSurface::start() { rebuild(); }

std::optional<NavBuildVolume> NavMeshSurface::buildVolume() const {
    if (!useVolume) return std::nullopt;
    if (!math::finite(center) || !math::finite(size) || !(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) {
        char buf[160];
        std::snprintf(buf, sizeof(buf), "size (%g, %g, %g) and center (%g, %g, %g)", static_cast<double>(size.x),
                      static_cast<double>(size.y), static_cast<double>(size.z), static_cast<double>(center.x),
                      static_cast<double>(center.y), static_cast<double>(center.z));
        Log::warning("navigation: the build volume of the NavMeshSurface on '" + gameObject().name() + "' has " + buf +
                     "; the size must be positive and both finite. Building the whole level instead");
        return std::nullopt;
    }
    const Transform& t = transform();
    // Starts inside out, so the first corner sets both ends.
    NavBuildVolume v{Vec3(1e30f), Vec3(-1e30f)};
    const Vec3 half = size * 0.5f;
    // Bits 0, 1 and 2 of i choose the x, y and z sides: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        // Rotation can make any corner the outermost: a 2 by 2 footprint turned 45 degrees spans
        // about 2.83.
        const Vec3 w = t.transformPoint(corner);
        v.min = glm::min(v.min, w);
        v.max = glm::max(v.max, w);
    }
    if (!math::finite(v.min) || !math::finite(v.max) || !glm::all(glm::lessThan(v.min, v.max))) {
        Log::warning("navigation: the build volume of the NavMeshSurface on '" + gameObject().name() +
                     "' is flat or not finite once placed in the world (a zero or huge scale on its object); "
                     "building the whole level instead");
        return std::nullopt;
    }
    return v;
}

bool NavMeshSurface::rebuild() {
    Engine* e = gameObject().engine();
    if (!e) return false;
    NavMeshSystem& nav = e->system<NavMeshSystem>();
    // A failed build returns before built_ changes, so onDestroy() can still recognise the earlier
    // mesh.
    if (!nav.buildFromScene(settings, layerMask, buildVolume())) return false;
    built_ = nav.navMesh();
    return true;
}

void NavMeshSurface::onDestroy() {
    Engine* e = gameObject().engine();
    NavMeshSystem* nav = e ? e->findSystem<NavMeshSystem>() : nullptr;
    // Null if nothing was built or the mesh has already gone.
    const std::shared_ptr<NavMesh> mine = built_.lock();
    // Another surface may have built since; its mesh stays.
    if (nav && mine && nav->navMesh() == mine) nav->clear();
}

}  // namespace platform

#include "platform/nav/NavMeshSurface.hpp"

#include "platform/core/Engine.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.LS_FIELD(layerMask).LS_FIELD(settings).methodRaw("rebuild", [](NavMeshSurface& s, const Arg&) { s.rebuild(); });
}

void NavMeshSurface::start() { rebuild(); }

bool NavMeshSurface::rebuild() {
    Engine* e = gameObject().engine();
    if (!e) return false;
    NavMeshSystem& nav = e->system<NavMeshSystem>();
    if (!nav.buildFromScene(settings, layerMask)) return false;
    built_ = nav.navMesh();
    return true;
}

void NavMeshSurface::onDestroy() {
    Engine* e = gameObject().engine();
    NavMeshSystem* nav = e ? e->findSystem<NavMeshSystem>() : nullptr;
    const std::shared_ptr<NavMesh> mine = built_.lock();
    // Another surface may have built since; its mesh stays.
    if (nav && mine && nav->navMesh() == mine) nav->clear();
}

}  // namespace platform

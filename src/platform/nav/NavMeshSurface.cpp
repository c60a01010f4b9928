#include "platform/nav/NavMeshSurface.hpp"

#include "platform/core/Engine.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

void NavMeshSurface::describe(TypeBuilder<NavMeshSurface>& t) {
    t.field("layerMask", &NavMeshSurface::layerMask)
        .field("settings", &NavMeshSurface::settings)
        .methodRaw("rebuild", [](NavMeshSurface& s, const Arg&) { s.rebuild(); });
}

void NavMeshSurface::start() { rebuild(); }

bool NavMeshSurface::rebuild() {
    Engine* e = gameObject().engine();
    return e && e->system<NavMeshSystem>().buildFromScene(settings, layerMask);
}

}  // namespace platform

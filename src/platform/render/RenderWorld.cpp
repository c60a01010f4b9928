/*
 * Steps the live particle systems once per Animate phase for as long as the RenderWorld exists,
 * gives access to the current engine's instance, and registers the render component types.
 */
#include "platform/render/RenderWorld.hpp"

#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

RenderWorld::RenderWorld(Engine& engine) : engine_(engine) {
    // Particles move with the animation work of the frame, before late update and drawing.
    particleHook_ = engine_.addHook(Phase::Animate, 40, [this] {
        const auto& t = engine_.clock().state();
        // Iterates over a copy, because a simulate call that adds or removes a system would
        // invalidate iterators into the live vector.
        auto list = particles;
        for (ParticleSystem* p : list) p->simulate(p->useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
    });
}

// The hook's lambda captures this, so it must not outlive the object.
RenderWorld::~RenderWorld() { engine_.removeHook(particleHook_); }

RenderWorld* RenderWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->system<RenderWorld>() : nullptr;
}

void registerRenderComponents(Registry& registry) {
    registry.add<Camera>();
    registry.add<Light>();
    registry.add<MeshRenderer>();
    registry.add<LineRenderer>();
    registry.add<ParticleSystem>();
    registry.add<RenderSettings>();
}

}  // namespace platform

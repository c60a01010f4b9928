/*
 * Gathers the registration of the engine's component types into one call, handing the same
 * registry to each subsystem in turn.
 */
#include "platform/backend/headless/EngineSetup.hpp"

#include "platform/anim/AnimComponents.hpp"
#include "platform/audio/AudioComponents.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/path/PathComponents.hpp"
#include "platform/physics/PhysicsComponents.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/ui/UiComponents.hpp"

namespace platform {

// A subsystem's types are included only if its register function is called here.
void registerEngineComponents(Registry& registry) {
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registerPhysicsComponents(registry);
    registerNavComponents(registry);
    registerAnimComponents(registry);
    registerAudioComponents(registry);
    registerPathComponents(registry);
}

}  // namespace platform

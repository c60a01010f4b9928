#pragma once
namespace platform {

class Registry;

// Registers every component type of the engine layer (render, UI, physics, navigation,
// animation, audio, paths).
void registerEngineComponents(Registry& registry);

}  // namespace platform

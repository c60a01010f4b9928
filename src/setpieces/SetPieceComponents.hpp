#pragma once
namespace platform {
class Registry;
}

// Adds the vehicles, the drone and the helicopter to the registry.
void registerSetPieceComponents(platform::Registry& registry);

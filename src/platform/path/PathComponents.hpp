#pragma once

namespace platform {

class Registry;

// Adds WaypointPath and PathFollower to the registry.
void registerPathComponents(Registry& registry);

}  // namespace platform

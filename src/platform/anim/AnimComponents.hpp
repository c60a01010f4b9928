#pragma once

namespace platform {

class Registry;

// Adds Animation and Animator to the registry, and the clip and controller loaders to Resources.
void registerAnimComponents(Registry& registry);

}  // namespace platform

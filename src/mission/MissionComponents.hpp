#pragma once
namespace platform {
class Registry;
}

// Adds the mission's scene components: the controller, its screens, the HUD and the level script.
void registerMissionComponents(platform::Registry& registry);

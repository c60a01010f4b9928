#pragma once
namespace platform {
class Registry;
}

// Adds the slow-motion bullet and its kill-camera timing to the registry.
void registerProjectileComponents(platform::Registry& registry);

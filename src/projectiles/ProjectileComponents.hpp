#pragma once
namespace platform {
class Registry;
}

// Adds the slow-motion bullet, its kill-camera timing, explosives and breakables to the registry.
void registerProjectileComponents(platform::Registry& registry);

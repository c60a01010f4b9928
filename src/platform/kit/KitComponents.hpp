#pragma once
namespace platform {
class Registry;

// Adds the first-person kit's components (PlayerVitals, PlayerArsenal).
void registerKitComponents(Registry& registry);

}  // namespace platform

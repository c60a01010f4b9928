#pragma once
namespace platform {
class Registry;
}

// Adds the look and zoom controls (look pad, look controller, input state, zoom slider and the
// weapon's zoom extension).
void registerWeaponAimComponents(platform::Registry& registry);

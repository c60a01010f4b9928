#pragma once
namespace platform {
class Registry;
}

// Adds the crosshair, the laser sights, the sight lines, the cut-scene muzzle flash and the
// rifle model's dressing.
void registerWeaponSightComponents(platform::Registry& registry);

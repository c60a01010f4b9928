#pragma once
namespace platform {
class Registry;
}

// The rifle's components: WeaponBehavior and its sounds.
void registerWeaponFiringComponents(platform::Registry& registry);
// Everything of the weapon folder: the rifle and, where present, its aiming controls.
void registerWeaponComponents(platform::Registry& registry);

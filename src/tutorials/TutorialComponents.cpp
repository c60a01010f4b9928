/*
 * Passes the weapon tutorial component types to the given registry, one add call each, and keeps
 * nothing itself.
 */
#include "tutorials/TutorialComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "tutorials/WeaponSelectionTutorial.hpp"
#include "tutorials/WeaponTutorial.hpp"

void registerTutorialComponents(platform::Registry& registry) {
    registry.add<Sniper::WeaponTutorial>();
    registry.add<Sniper::WeaponTutorialEnable>();
    registry.add<Sniper::WeaponSelectionTutorial>();
}

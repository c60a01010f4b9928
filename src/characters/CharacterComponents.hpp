#pragma once
namespace platform {
class Registry;
}

// Adds the people's component types: damage, scripted behaviour and their helpers.
void registerCharacterComponents(platform::Registry& registry);

#pragma once
namespace platform {
class Registry;
}

// Adds the weapon tutorials' scene components.
void registerTutorialComponents(platform::Registry& registry);

#pragma once
namespace platform {
class Registry;
}

// Adds every component type of the shared utilities to the registry.
void registerUtilComponents(platform::Registry& registry);

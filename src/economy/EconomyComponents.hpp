#pragma once
namespace platform {
class Registry;
}

// Adds every component type of the economy folder to the registry.
void registerEconomyComponents(platform::Registry& registry);

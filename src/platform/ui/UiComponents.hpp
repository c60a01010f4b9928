#pragma once

namespace platform {

class Registry;

// Adds every UI component type to the registry under its class name.
void registerUiComponents(Registry& registry);

}  // namespace platform

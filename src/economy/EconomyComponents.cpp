#include "economy/EconomyComponents.hpp"

#include "platform/scene/Registry.hpp"

void registerEconomyComponents(platform::Registry&) {
    // The stored player state and the weapon list are plain data; the economy's scene components
    // register here as they are added.
}

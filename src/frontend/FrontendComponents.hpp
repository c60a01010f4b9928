#pragma once
namespace platform {
class Registry;
}

// Adds the front end's scene components.
void registerFrontendComponents(platform::Registry& registry);

#include "frontend/FrontendComponents.hpp"

#include "frontend/LoadingScene.hpp"
#include "frontend/LoadingTexts.hpp"
#include "platform/scene/Registry.hpp"

void registerFrontendComponents(platform::Registry& registry) {
    registry.add<LoadingScene>("LoadingScene");
    registry.add<LoadingTexts>("LoadingTexts");
}

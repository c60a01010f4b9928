/*
 * Gives a registry the complete set of UI component types in one call.
 */
#include "platform/ui/UiComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace platform {

// A new UI component has to be added to this list, with its header included above, before the
// registry knows it through this call.
void registerUiComponents(Registry& registry) {
    registry.add<RectTransform>();
    registry.add<Canvas>();
    registry.add<CanvasScaler>();
    registry.add<CanvasGroup>();
    registry.add<Image>();
    registry.add<Text>();
    registry.add<Button>();
    registry.add<Toggle>();
    registry.add<ToggleGroup>();
    registry.add<Slider>();
    registry.add<ScrollRect>();
}

}  // namespace platform

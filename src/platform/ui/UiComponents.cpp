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

void registerUiComponents(Registry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<CanvasScaler>("CanvasScaler");
    registry.add<CanvasGroup>("CanvasGroup");
    registry.add<Image>("Image");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<Toggle>("Toggle");
    registry.add<ToggleGroup>("ToggleGroup");
    registry.add<Slider>("Slider");
    registry.add<ScrollRect>("ScrollRect");
}

}  // namespace platform

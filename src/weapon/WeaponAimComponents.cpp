#include "weapon/WeaponAimComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/SmoothMouseLook.hpp"
#include "weapon/TouchScriptNavy.hpp"
#include "weapon/TouchesHandler.hpp"
#include "weapon/WeaponBehaviourExtention.hpp"
#include "weapon/ZebFPSTouchesHandler.hpp"

void registerWeaponAimComponents(platform::Registry& registry) {
    registry.add<ZebFPSTouchesHandler>("ZebFPSTouchesHandler");
    registry.add<TouchScriptNavy>("TouchScriptNavy");
    registry.add<SmoothMouseLook>("SmoothMouseLook");
    registry.add<InputControl>("InputControl");
    registry.add<TaviCustomeSlider::SliderController>("SliderController");
    registry.add<TaviCustomeSlider::TouchesHandler>("TouchesHandler");
    registry.add<WeaponBehaviourExtention>("WeaponBehaviourExtention");
}

/*
 * Registers the seven look and zoom component types with the registry passed in, one add call per
 * type, so a further type of this group needs a call of its own here.
 */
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
    registry.add<ZebFPSTouchesHandler>();
    registry.add<TouchScriptNavy>();
    registry.add<SmoothMouseLook>();
    registry.add<InputControl>();
    registry.add<TaviCustomeSlider::SliderController>();
    registry.add<TaviCustomeSlider::TouchesHandler>();
    registry.add<WeaponBehaviourExtention>();
}

/*
 * Describes a light's settings by name and keeps the light in the render world's list while it is
 * active. The list holds the component's own pointer, so deactivation must take it out again.
 */
#include "platform/render/Light.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

// The argument only picks the overload; these names are the text form of each light type.
const std::vector<std::pair<const char*, LightType>>& enumNames(LightType) {
    static const std::vector<std::pair<const char*, LightType>> names = {
        {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}};
    return names;
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("lightType", &Light::type)  // "type" names the component in scene files
        .LS_FIELD(color)
        .LS_FIELD(intensity)
        .LS_FIELD(range)
        .LS_FIELD(spotAngle)
        .LS_FIELD(cullingMask);
}

void Light::onActivated() { RenderWorld::add(gameObject().engine()->system<RenderWorld>().lights, this); }
void Light::onDeactivated() { RenderWorld::remove(gameObject().engine()->system<RenderWorld>().lights, this); }

}  // namespace platform

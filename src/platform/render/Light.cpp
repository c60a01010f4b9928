#include "platform/render/Light.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderWorld.hpp"

namespace platform {

void Light::describe(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("cullingMask", &Light::cullingMask);
}

void Light::onActivated() { RenderWorld::add(gameObject().engine()->system<RenderWorld>().lights, this); }
void Light::onDeactivated() { RenderWorld::remove(gameObject().engine()->system<RenderWorld>().lights, this); }

}  // namespace platform

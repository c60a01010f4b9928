#pragma once
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

enum class LightType { Directional, Point, Spot };
const std::vector<std::pair<const char*, LightType>>& enumNames(LightType);

// A light. Directional lights shine along the object's forward axis; point and spot lights fall
// off to nothing at `range`.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // full cone angle in degrees
    LayerMask cullingMask = LayerMask::everything();

    static void describe(TypeBuilder<Light>& t);

protected:
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace platform

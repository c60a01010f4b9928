#pragma once
// A flickering light: its intensity follows `LightCurve` over a period of `GraphScaleX` seconds,
// divided by `GraphScaleY`, starting a new period each time one has passed.
#include "platform/anim/AnimationCurve.hpp"
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Light;
}

class LightBehaviorAuto : public platform::Behaviour {
public:
    platform::AnimationCurve LightCurve;
    float GraphScaleX = 1.0f;  // period in seconds
    float GraphScaleY = 1.0f;  // divisor of the intensity
    float startTime = 0.0f;
    platform::Ref<platform::Light> lightSource;  // the light on the same object when unset

    // The intensity `elapsed` seconds into a period. A scale of 0 or less (or not a number)
    // holds the light at the curve's first value rather than dividing by it.
    float intensityAt(float elapsed) const;

    void awake() override;
    void onEnable() override;
    void update() override;

    static void describe(platform::TypeBuilder<LightBehaviorAuto>& t);
};

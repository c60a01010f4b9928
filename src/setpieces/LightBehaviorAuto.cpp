/*
 * Each frame turns the time since startTime into a position on the curve and writes the result to
 * the light, restarting the clock after each period.
 */
#include "setpieces/LightBehaviorAuto.hpp"

#include <cmath>

#include "platform/render/Light.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

void LightBehaviorAuto::describe(TypeBuilder<LightBehaviorAuto>& t) {
    t.LS_FIELD(LightCurve).LS_FIELD(GraphScaleX).LS_FIELD(GraphScaleY).LS_FIELD(startTime).LS_FIELD(lightSource);
}

namespace {
bool usableScale(float s) { return std::isfinite(s) && s > 0.0f; }
}  // namespace

float LightBehaviorAuto::intensityAt(float elapsed) const {
    if (!usableScale(GraphScaleX) || !usableScale(GraphScaleY)) return LightCurve.firstValue();
    // With GraphScaleX 2 and GraphScaleY 4, 1 second reads the curve at 0.5, and a curve value of
    // 2 gives intensity 0.5.
    return LightCurve.evaluate(elapsed / GraphScaleX) / GraphScaleY;
}

void LightBehaviorAuto::awake() {
    LightCurve.sortKeys();
    if (!lightSource) lightSource = getComponent<Light>();
}

void LightBehaviorAuto::onEnable() { startTime = Time::time(); }

void LightBehaviorAuto::update() {
    const float now = Time::time();
    const float e = now - startTime;
    // This frame still uses the old e, so the restart shows from the next update.
    if (e > GraphScaleX) startTime = now;
    if (Light* l = lightSource.get()) l->intensity = intensityAt(e);
}

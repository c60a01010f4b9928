/*
 * Computes the canvas-to-pixel scale, either a fixed factor or one from the screen size against
 * the reference resolution, and describes the settings it reads as fields.
 */
#include "platform/ui/CanvasScaler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

namespace {
const std::vector<std::pair<const char*, ScaleMode>>& scaleModeNames() {
    static const std::vector<std::pair<const char*, ScaleMode>> n{
        {"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
    return n;
}
}  // namespace

const std::vector<std::pair<const char*, ScaleMode>>& enumNames(ScaleMode) { return scaleModeNames(); }

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& t) {
    t.LS_FIELD(uiScaleMode).LS_FIELD(referenceResolution).LS_FIELD(matchWidthOrHeight).LS_FIELD(scaleFactor);
}

float CanvasScaler::scaleFactorFor(const Vec2& screen) const {
    float s = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        float m = matchWidthOrHeight;
        m = std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 0.0f;
        // Ratios are blended as powers of two. A 3840x540 screen against 1920x1080 gives logs 1
        // and -1, so a match of 0.5 yields 0 and a scale of 1.
        const float logW = std::log2(screen.x / referenceResolution.x);
        const float logH = std::log2(screen.y / referenceResolution.y);
        s = std::exp2(logW + (logH - logW) * m);
    }
    // Catches a zero, negative, tiny or non-finite scaleFactor too, so callers can divide by the
    // result.
    return (std::isfinite(s) && s > 1e-4f) ? s : 1.0f;
}

float CanvasScaler::currentScaleFactor() const { return scaleFactorFor(Screen::size()); }

}  // namespace platform

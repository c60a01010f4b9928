#pragma once
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
const std::vector<std::pair<const char*, ScaleMode>>& enumNames(ScaleMode);

// Scales a root canvas to the screen. With ScaleWithScreenSize the canvas is laid out at
// referenceResolution and scaled to the screen, matching its width (0), its height (1) or a
// blend of both (in between, blended logarithmically so 0.5 treats halving and doubling alike).
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.0f;
    // ConstantPixelSize only.
    float scaleFactor = 1.0f;

    static void describe(TypeBuilder<CanvasScaler>& t);

    // The scale factor for a screen of the given size (never 0 or negative).
    float scaleFactorFor(const Vec2& screen) const;
    float currentScaleFactor() const;
};

}  // namespace platform

#pragma once
// Easing curves for tweens. Every curve maps 0 to 0 and 1 to 1; the Back and Elastic curves
// leave the 0..1 range in between (that is their point).
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    InElastic,
    OutElastic,
};

// Eased progress for a linear progress t (clamped to 0..1).
float evaluateEase(Ease ease, float t);

// Names for content files ("OutQuad").
std::vector<std::pair<std::string, Ease>> enumNames(Ease);

}  // namespace platform

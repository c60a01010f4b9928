/*
 * Holds the settings of two enable-driven tween components, one for UI rects and one for 3D
 * transforms. The flags pick the effects, and the value pairs give their start and end. They are
 * read in onEnable, so a change made later counts from the next enable, except for the shake
 * settings, which Shake reads when it runs.
 */
#pragma once
// Self-running tweens: a UI element (TweenManager) or a 3D object (TweenManager3D) slides,
// scales, shakes or fades each time it is enabled.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/ui/RectTransform.hpp"

namespace Sniper {

class TweenManager : public platform::Behaviour {
public:
    bool isPosition = true;
    // Applies to the position tween only.
    bool isLoop = false;
    bool isX = false;
    float startX = 0.0f, endX = 0.0f;
    bool isY = true;
    float startY = 0.0f, endY = 0.0f;
    bool isScale = false;
    // The scale runs from this value to 1, so 2 shrinks the element to normal size.
    float startScale = 2.0f;
    bool isShake = false;
    float strength = 0.0f;
    float shakeDuration = 0.0f;
    bool isFade = false;
    bool isChild = true;
    float startFadeVal = 1.0f;
    float endFadeVal = 0.0f;
    float duration = 1.0f;
    platform::Ease ease = platform::Ease::Linear;
    platform::Ref<platform::RectTransform> rect;

    void Shake();

    void onEnable() override;

    static void describe(platform::TypeBuilder<TweenManager>& t);
};

class TweenManager3D : public platform::Behaviour {
public:
    bool isPosition = true;
    bool isX = false;
    float startX = 0.0f, endX = 0.0f;
    bool isY = true;
    float startY = 0.0f, endY = 0.0f;
    bool isZ = true;
    // endZ matters even with isZ off: the object is then placed at that depth.
    float startZ = 0.0f, endZ = 0.0f;
    bool isScale = false;
    float startScale = 2.0f;
    float duration = 1.0f;
    platform::Ease ease = platform::Ease::Linear;
    platform::Ref<platform::Transform> rect;

    void onEnable() override;

    static void describe(platform::TypeBuilder<TweenManager3D>& t);
};

}  // namespace Sniper

#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class RectTransform;
class Canvas;

// Something drawn in a UI rectangle (Image, Text). `color` is the one the scene sets and the game
// and tweens change; `tint` is owned by a selectable's colour transition and multiplies into it.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether pointer hits can land on this graphic (false lets them through to what is below).
    bool raycastTarget = true;

    static void describe(TypeBuilder<Graphic>& t);

    // The tint of a selectable's state (white when nothing tints this graphic).
    Color tint = Color::white();

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // color x tint x the alpha of every canvas group above.
    Color finalColor() const;
    // Whether a screen point hits this graphic (inside its rectangle). Images and texts may narrow it.
    virtual bool hitTest(const Vec2& screenPoint) const;

    // Sets the alpha of `color`, keeping its hue (fades).
    void setAlpha(float a) { color.a = a; }
};

}  // namespace platform

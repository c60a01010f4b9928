/*
 * Resolves a graphic's canvas, final colour and hit test, using the RectTransform on its object
 * and the canvas groups at and above it.
 */
#include "platform/ui/Graphic.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

void Graphic::describe(TypeBuilder<Graphic>& t) { t.LS_FIELD(color).LS_FIELD(raycastTarget); }

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const {
    if (auto* rt = rectTransform()) return rt->canvas();
    // Without a RectTransform the canvas is looked up through the parents.
    return getComponentInParent<Canvas>();
}

Color Graphic::finalColor() const {
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    c.a *= CanvasGroup::alphaFor(gameObject());
    return c;
}

bool Graphic::hitTest(const Vec2& screenPoint) const {
    auto* rt = rectTransform();
    // Without a RectTransform no point hits.
    return rt && rt->containsScreenPoint(screenPoint);
}

}  // namespace platform

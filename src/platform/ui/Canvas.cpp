/*
 * Works out a canvas's scale and its place among nested canvases, and keeps it registered with
 * UiWorld while active. The scale is cached with the inputs it came from and recomputed when one
 * differs. Nesting is looked up through the parents on each query, so reparenting needs no
 * notification.
 */
#include "platform/ui/Canvas.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/UiWorld.hpp"

namespace platform {

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.LS_FIELD(sortingOrder).LS_FIELD(overrideSorting).LS_FIELD(scaleFactor);
}

float Canvas::effectiveScaleFactor() const {
    if (!scaler_) scaler_ = Ref<CanvasScaler>(getComponent<CanvasScaler>());
    const CanvasScaler* scaler = scaler_.get();
    const bool useScaler = scaler && scaler->enabled();
    // The -1 stands in for the scale mode when no enabled scaler applies, so switching a scaler on
    // or off changes the key.
    ScaleInputs in{Screen::version(), scaleFactor, -1, 0, 0, 0, 0};
    if (useScaler)
        in = {Screen::version(),
              scaleFactor,
              static_cast<float>(scaler->uiScaleMode),
              scaler->referenceResolution.x,
              scaler->referenceResolution.y,
              scaler->matchWidthOrHeight,
              scaler->scaleFactor};
    if (in == scaleInputs_) return scale_;
    float s = useScaler ? scaler->currentScaleFactor() : scaleFactor;
    // Non-finite, negative and tiny scales fall back to 1.
    scale_ = (std::isfinite(s) && s > 1e-4f) ? s : 1.0f;
    scaleInputs_ = in;
    return scale_;
}

namespace {
// Finds the nearest enabled canvas above, passing over disabled ones.
const Canvas* parentCanvas(const Canvas& c) {
    for (const Transform* t = c.transform().parent(); t; t = t->parent())
        if (auto* p = t->gameObject().getComponent<Canvas>(); p && p->enabled()) return p;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return parentCanvas(*this) == nullptr; }

// Climbs until a canvas overrides sorting or has no enabled canvas above it.
const Canvas& Canvas::sortingCanvas() const {
    if (overrideSorting) return *this;
    const Canvas* p = parentCanvas(*this);
    return p ? p->sortingCanvas() : *this;
}

void Canvas::onActivated() {
    if (Engine* e = gameObject().engine()) e->system<UiWorld>().add(this);
}

void Canvas::onDeactivated() {
    if (Engine* e = gameObject().engine())
        if (auto* w = e->findSystem<UiWorld>()) w->remove(this);
}

}  // namespace platform

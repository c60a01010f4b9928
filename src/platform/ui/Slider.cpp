/*
 * Maps a pointer position along a track to a value and shows that value through the anchors of the
 * fill and the handle. A press or drag goes through updateDrag to a 0 to 1 fraction, then
 * setNormalizedValue turns it into a value, and set clamps, stores, redraws and notifies. The
 * value read from a scene skips that path and is brought into range in start.
 */
#include "platform/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

const std::vector<std::pair<const char*, SliderDirection>>& enumNames(SliderDirection) {
    static const std::vector<std::pair<const char*, SliderDirection>> n{{"LeftToRight", SliderDirection::LeftToRight},
                                                                        {"RightToLeft", SliderDirection::RightToLeft},
                                                                        {"BottomToTop", SliderDirection::BottomToTop},
                                                                        {"TopToBottom", SliderDirection::TopToBottom}};
    return n;
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.base<Selectable>()
        .LS_FIELD(minValue)
        .LS_FIELD(maxValue)
        .LS_FIELD(wholeNumbers)
        .LS_FIELD(direction)
        .LS_FIELD(fillRect)
        .LS_FIELD(handleRect)
        .LS_FIELD(onValueChanged)
        // Stored as given; it is clamped to the range once every field is read (at start).
        .property<float>(
            "value", [](Slider& s, const float& v) { s.value_ = std::isfinite(v) ? v : 0.0f; },
            [](const Slider& s) { return s.value_; })
        .method("setValue", &Slider::setValue)
        .method("setValueWithoutNotify", &Slider::setValueWithoutNotify);
}

float Slider::clampValue(float v) const {
    // minValue may be larger than maxValue, but std::clamp needs its bounds in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool notify) {
    if (!std::isfinite(v)) return;
    v = clampValue(v);
    // The visuals are refreshed even for an equal value, since the range or direction may have
    // changed meanwhile, but no event is raised.
    if (v == value_) {
        updateVisuals();
        return;
    }
    value_ = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A backwards range works: from 10 to 0, a value of 2.5
    // gives -7.5 / -10 = 0.75.
    if (minValue == maxValue) return 0.0f;
    return math::clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float n) {
    if (!std::isfinite(n)) return;
    setValue(minValue + (maxValue - minValue) * math::clamp01(n));
}

// A handle or fill whose parent has no rectangle is passed over for the next candidate.
RectTransform* Slider::track() const {
    if (RectTransform* h = handleRect.get())
        if (RectTransform* p = h->parentRectTransform()) return p;
    if (RectTransform* f = fillRect.get())
        if (RectTransform* p = f->parentRectTransform()) return p;
    return getComponent<RectTransform>();
}

// Anchors are fractions of the parent, so the parts follow the track when it resizes. At 0.3 the
// fill spans 0 to 0.3 and the handle sits at 0.3; reversed, the fill spans 0.7 to 1 and the handle
// sits at 0.7. The other axis stays stretched from 0 to 1.
void Slider::updateVisuals() {
    const int a = axis();
    float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        Vec2 mn(0.0f), mx(1.0f);
        if (reversed())
            mn[a] = 1.0f - n;
        else
            mx[a] = n;
        f->anchorMin = mn;
        f->anchorMax = mx;
    }
    if (RectTransform* h = handleRect.get()) {
        Vec2 mn(0.0f), mx(1.0f);
        mn[a] = mx[a] = reversed() ? 1.0f - n : n;
        h->anchorMin = mn;
        h->anchorMax = mx;
    }
}

void Slider::start() {
    // Written directly rather than through set, so loading a scene raises no onValueChanged.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::updateDrag(const Vec2& screen) {
    RectTransform* t = track();
    if (!t) return;
    Vec2 local;
    if (!t->screenToLocal(screen, local)) return;
    const auto r = t->rect();
    const int a = axis();
    const float span = a == 0 ? r.width : r.height;
    if (span <= 0.0f) return;
    // On a track starting at -50 and 200 wide, a pointer at 100 with a grip of 10 gives (100 - 10
    // + 50) / 200 = 0.7, or 0.3 when reversed.
    float n = ((local - gripOffset_)[a] - r.min()[a]) / span;
    n = math::clamp01(n);
    if (reversed()) n = 1.0f - n;
    setNormalizedValue(n);
}

void Slider::onPointerDown(PointerEventData& e) {
    // The base runs before the checks, so its press count also includes presses that don't start a
    // drag.
    Selectable::onPointerDown(e);
    if (!isActiveAndEnabled() || !isInteractable() || e.button != PointerButton::Left) return;
    dragPointer_ = e.pointerId;
    draggingSlider_ = true;
    // Cleared so that the grip of an earlier press doesn't shift this one.
    gripOffset_ = Vec2(0.0f);
    RectTransform* h = handleRect.get();
    RectTransform* t = track();
    Vec2 inHandle;
    if (h && t && h->containsScreenPoint(e.position) && h->screenToLocal(e.position, inHandle)) {
        // Grabbing the handle keeps the grip: the value does not jump to the finger.
        gripOffset_ = inHandle - h->rect().center();
    } else {
        updateDrag(e.position);
    }
}

void Slider::onBeginDrag(PointerEventData& e) {
    if (!draggingSlider_ || e.pointerId != dragPointer_) return;
    if (isActiveAndEnabled() && isInteractable()) updateDrag(e.position);
}

void Slider::onDrag(PointerEventData& e) {
    if (!draggingSlider_ || e.pointerId != dragPointer_) return;
    // Checked on every event, so a slider that is disabled in mid-drag stops following the
    // pointer.
    if (isActiveAndEnabled() && isInteractable()) updateDrag(e.position);
}

}  // namespace platform

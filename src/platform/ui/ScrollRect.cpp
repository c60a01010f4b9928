/*
 * Scrolls a content rectangle inside a viewport by drag, wheel, inertia or code. Each of these
 * routes computes a wanted anchored position and hands it to setContentPosition, which pins locked
 * axes, clamps, stores and raises onValueChanged. Geometry is compared in the viewport's local
 * units, while the stored position is in the units of the content's parent, so results are
 * converted between the two. During a drag lateUpdate measures velocity_, and after the release it
 * spends it.
 */
#include "platform/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

// The unnamed argument only selects the overload by enum type. The table is static, so the
// returned reference stays valid.
const std::vector<std::pair<const char*, MovementType>>& enumNames(MovementType) {
    static const std::vector<std::pair<const char*, MovementType>> n{{"Unrestricted", MovementType::Unrestricted},
                                                                     {"Clamped", MovementType::Clamped}};
    return n;
}

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.LS_FIELD(content)
        .LS_FIELD(viewport)
        .LS_FIELD(horizontal)
        .LS_FIELD(vertical)
        .LS_FIELD(movementType)
        .LS_FIELD(inertia)
        .LS_FIELD(decelerationRate)
        .LS_FIELD(scrollSensitivity)
        .LS_FIELD(onValueChanged)
        .method("setHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
        .method("setVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition)
        .method("stopMovement", &ScrollRect::stopMovement);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return getComponent<RectTransform>();
}

// All four outputs are zero when the viewport or the content is missing.
void ScrollRect::bounds(Vec2& contentMin, Vec2& contentSize, Vec2& viewMin, Vec2& viewSize) const {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    contentMin = contentSize = viewMin = viewSize = Vec2(0.0f);
    if (!v || !c) return;
    const auto vr = v->rect();
    viewMin = vr.min();
    viewSize = vr.size();
    // The content's corners seen from the viewport (the content may sit deeper in the hierarchy).
    Vec2 lo(1e30f), hi(-1e30f);
    // Taking the minimum and maximum over the corners gives an upright box even when the content
    // is rotated against the viewport.
    for (const Vec3& w : c->worldCorners()) {
        const Vec3 p = v->transform().inverseTransformPoint(w);
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    contentMin = lo;
    contentSize = hi - lo;
}

namespace {
// How far one unit of the content's anchored position moves the content in viewport units.
Vec2 unitsPerAnchored(const RectTransform& view, const RectTransform& content) {
    const Transform* parent = content.transform().parent();
    if (!parent) return Vec2(1.0f);
    // Subtracting two mapped points cancels the parent's offset and leaves its scale. With a
    // parent scaled by 2 under an unscaled viewport this gives 2, so 10 anchored units move the
    // content 20 viewport units.
    const Vec3 a = view.transform().inverseTransformPoint(parent->transformPoint(Vec3(0.0f)));
    const Vec3 b = view.transform().inverseTransformPoint(parent->transformPoint(Vec3(1.0f, 1.0f, 0.0f)));
    Vec2 u(b.x - a.x, b.y - a.y);
    // Callers divide by this, so an axis that collapses to nothing counts as one to one.
    if (std::fabs(u.x) < 1e-6f) u.x = 1.0f;
    if (std::fabs(u.y) < 1e-6f) u.y = 1.0f;
    return u;
}
}  // namespace

// Predicts where the content's lower corner would land, corrects that in viewport units, then
// converts the correction back to anchored units. With a viewport from 0 to 100 and content 300
// long, the corner may lie between -200 and 0; a request that puts it at 30 is pulled back by 30.
Vec2 ScrollRect::clampedPosition(Vec2 anchored) const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v || movementType != MovementType::Clamped) return anchored;
    Vec2 cMin, cSize, vMin, vSize;
    bounds(cMin, cSize, vMin, vSize);
    const Vec2 u = unitsPerAnchored(*v, *c);
    const Vec2 moved = cMin + (anchored - c->anchoredPosition) * u;
    for (int a = 0; a < 2; ++a) {
        float want = moved[a];
        if (cSize[a] > vSize[a]) {
            want = std::clamp(want, vMin[a] + vSize[a] - cSize[a], vMin[a]);
        } else {
            // Content smaller than the window sits where its pivot puts it.
            want = vMin[a] + (vSize[a] - cSize[a]) * c->pivot[a];
        }
        anchored[a] += (want - moved[a]) / u[a];
    }
    return anchored;
}

// Locked axes get their current value back before the clamp runs, so the clamp may still adjust
// them.
void ScrollRect::setContentPosition(Vec2 anchored) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) anchored.x = c->anchoredPosition.x;
    if (!vertical) anchored.y = c->anchoredPosition.y;
    anchored = clampedPosition(anchored);
    if (!std::isfinite(anchored.x) || !std::isfinite(anchored.y)) return;
    // An unchanged position raises no event, so pushing against an edge stays silent.
    if (anchored == c->anchoredPosition) return;
    c->anchoredPosition = anchored;
    onValueChanged.invoke(normalizedPosition());
}

// Divides the distance scrolled past the viewport's lower corner by the length that doesn't fit. A
// 100 viewport at 0 with 300 content starting at -50 hides 200 and gives 50 / 200 = 0.25. When
// nothing is hidden, the division is skipped and the result is 0 or 1.
Vec2 ScrollRect::normalizedPosition() const {
    Vec2 cMin, cSize, vMin, vSize;
    bounds(cMin, cSize, vMin, vSize);
    Vec2 n(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = cSize[a] - vSize[a];
        if (hidden > 1e-4f)
            n[a] = (vMin[a] - cMin[a]) / hidden;
        else
            n[a] = vMin[a] > cMin[a] ? 1.0f : 0.0f;
    }
    return n;
}

void ScrollRect::setNormalizedPosition(const Vec2& p) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    Vec2 cMin, cSize, vMin, vSize;
    bounds(cMin, cSize, vMin, vSize);
    const Vec2 u = unitsPerAnchored(*v, *c);
    Vec2 anchored = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        const float hidden = cSize[a] - vSize[a];
        if (hidden <= 1e-4f) continue;
        const float n = movementType == MovementType::Clamped ? math::clamp01(p[a]) : p[a];
        // The inverse of normalizedPosition: 0.25 with 200 hidden puts the lower corner at -50 for
        // a viewport starting at 0.
        const float want = vMin[a] - n * hidden;
        anchored[a] += (want - cMin[a]) / u[a];
    }
    // setContentPosition pins an axis whose flag is off, so the real flags are saved here and put
    // back after the call.
    const bool h = horizontal, vert = vertical;
    horizontal = vertical = true;  // setting the position from code works on either axis
    setContentPosition(anchored);
    horizontal = h;
    vertical = vert;
    // Drops leftover inertia, which would otherwise carry the content away from the position just
    // set.
    velocity_ = Vec2(0.0f);
}

void ScrollRect::setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    if (!isActiveAndEnabled() || !v || !c || e.button != PointerButton::Left) return;
    // Measured from where the finger went down, so the content keeps up with the threshold too.
    if (!v->screenToLocal(e.pressPosition, pointerStartLocal_)) return;
    // From here on only this pointer moves the content; onDrag ignores the others.
    dragging_ = true;
    dragPointer_ = e.pointerId;
    contentStart_ = c->anchoredPosition;
    prevPosition_ = contentStart_;
    velocity_ = Vec2(0.0f);
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = content.get();
    if (!dragging_ || e.pointerId != dragPointer_ || !v || !c) return;
    Vec2 local;
    if (!v->screenToLocal(e.position, local)) return;
    const Vec2 u = unitsPerAnchored(*v, *c);
    // Computed from the start of the drag rather than from the last event, so rounding doesn't
    // build up, and a pointer that overshot a clamped edge must come back the same distance before
    // the content moves again.
    setContentPosition(contentStart_ + (local - pointerStartLocal_) / u);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    // velocity_ is left as it is, for lateUpdate to carry on with.
    if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    RectTransform* c = content.get();
    if (!isActiveAndEnabled() || !c) return;
    // The y sign is flipped: a delta of (0, 1) at sensitivity 20 lowers the anchored y by 20. On a
    // sideways-only list the same step raises x by 20.
    Vec2 d(e.scrollDelta.x, -e.scrollDelta.y);
    // A wheel on a list that only scrolls sideways moves it sideways.
    if (horizontal && !vertical && std::fabs(d.x) < std::fabs(d.y)) d = Vec2(-d.y, 0.0f);
    setContentPosition(c->anchoredPosition + d * scrollSensitivity);
    velocity_ = Vec2(0.0f);
}

// Runs on unscaled time, so inertia doesn't depend on the game's time scale. A frame without
// elapsed time is skipped because the speed is found by dividing by it.
void ScrollRect::lateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0.0f) return;
    if (dragging_) {
        // Follow the finger's speed so a release carries on.
        const Vec2 v = (c->anchoredPosition - prevPosition_) / dt;
        // Moves part of the way to the latest speed to smooth out jitter: a 0.02 s frame closes
        // 20% of the gap, and frames of 0.1 s or longer close all of it.
        velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10.0f);
        prevPosition_ = c->anchoredPosition;
        return;
    }
    if (!inertia) {
        velocity_ = Vec2(0.0f);
        return;
    }
    // Exponential decay never quite reaches zero, so anything slower than one unit per second is
    // stopped here.
    if (glm::length(velocity_) < 1.0f) {
        velocity_ = Vec2(0.0f);
        return;
    }
    const Vec2 before = c->anchoredPosition;
    const Vec2 target = before + velocity_ * dt;
    setContentPosition(target);
    // Read back because setContentPosition may have clamped the target, pinned a locked axis or
    // refused the move.
    const Vec2 after = c->anchoredPosition;
    // A clamp stops the axis it hit.
    for (int a = 0; a < 2; ++a)
        if (std::fabs(after[a] - target[a]) > 1e-3f) velocity_[a] = 0.0f;
    // Raising the rate to the power dt makes the slowdown independent of frame rate. At 0.135 a
    // speed of 1000 falls to 135 after one second; a rate of 1 never slows, and 0 stops after one
    // step.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    prevPosition_ = after;
}

}  // namespace platform

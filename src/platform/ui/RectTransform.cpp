/*
 * Layout is computed on demand: a query walks up to the root, then works out each rectangle from
 * its parent's on the way back down. The size and pivot give a cached local rectangle, while the
 * anchors and anchored position give the Transform's local x and y. A root with an enabled canvas
 * is sized from the screen instead and scales its children to pixels. Code that reads a matrix or
 * world position must run updateLayout first, or it sees the previous placement.
 */
#include "platform/ui/RectTransform.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

namespace {
// Shared by all rectangles, so a new stamp differs from those handed out before, whichever
// rectangle had them.
uint64_t g_stampCounter = 0;
// A count rather than a flag, so FrozenLayout objects can nest.
int g_frozen = 0;
}  // namespace

RectTransform::FrozenLayout::FrozenLayout() { ++g_frozen; }
RectTransform::FrozenLayout::~FrozenLayout() { --g_frozen; }

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.LS_FIELD(anchorMin)
        .LS_FIELD(anchorMax)
        .LS_FIELD(pivot)
        .LS_FIELD(anchoredPosition)
        .LS_FIELD(sizeDelta)
        .method("stretchToParent", &RectTransform::stretchToParent);
}

// Asks the direct parent only. The lookup is repeated when the parent changes, and also while the
// cached reference is empty, so a RectTransform added to the parent later is found.
RectTransform* RectTransform::parentRectTransform() const {
    const Transform* pt = transform().parent();
    if (pt != parentTransform_ || (pt && !parentRt_)) {
        parentTransform_ = pt;
        parentRt_ = Ref<RectTransform>(pt ? pt->gameObject().getComponent<RectTransform>() : nullptr);
    }
    return parentRt_.get();
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) return c;
    return nullptr;
}

// The parent goes first because its rect_ is an input here. A frozen layout skips only rectangles
// already placed. A canvas counts only without a parent rectangle, so a nested one is laid out
// like any other child.
void RectTransform::updateLayout() const {
    if (g_frozen > 0 && placed_) return;
    if (RectTransform* p = parentRectTransform()) {
        p->updateLayout();
        computeFromParent(p->rect_);
        return;
    }
    if (!ownCanvas_) ownCanvas_ = Ref<Canvas>(gameObject().getComponent<Canvas>());
    if (Canvas* c = ownCanvas_.get(); c && c->enabled()) {
        applyRootCanvas(*c);
        return;
    }
    // A rectangle with no UI parent and no canvas lays out against the screen itself.
    const Vec2 s = Screen::size();
    computeFromParent(Rect{0, 0, s.x, s.y});
}

// A parent 800 wide with anchors 0 to 1, sizeDelta -20 and pivot 0.5 gives a width of 780 and x =
// -390. The position is handled outside the cache check, since anchoredPosition and the Transform
// can change while the size inputs do not.
void RectTransform::computeFromParent(const Rect& parent) const {
    Inputs in{anchorMin, anchorMax, pivot, sizeDelta, parent.min(), parent.size()};
    if (!(in == inputs_)) {
        inputs_ = in;
        const Vec2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
        const Rect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        if (!(r == rect_)) {
            rect_ = r;
            stamp_ = ++g_stampCounter;
        }
    }
    // The point the anchored position is measured from: where the pivot would sit with no offset.
    const Vec2 anchorRef = parent.min() + parent.size() * (anchorMin + (anchorMax - anchorMin) * pivot);

    Transform& tr = transform();
    const Vec3 lp = tr.localPosition();
    const Vec2 current(lp.x, lp.y);
    auto& self = const_cast<RectTransform&>(*this);
    // If both the field and the Transform changed, the field wins. The old reference point is
    // subtracted because the move was made against the old layout: with it at 0, a move to 25
    // gives 25, and a new reference of 50 then places the pivot at 75.
    if (placed_ && anchoredPosition == lastAnchored_ && current != lastWritten_) {
        // The Transform was moved directly: the anchored position follows it.
        self.anchoredPosition = current - lastAnchorRef_;
    }
    const Vec2 want = anchorRef + anchoredPosition;
    if (want != current) tr.setLocalPosition(Vec3(want, lp.z));
    lastWritten_ = want;
    lastAnchored_ = anchoredPosition;
    lastAnchorRef_ = anchorRef;
    placed_ = true;
}

// Overwrites sizeDelta and anchoredPosition, so values set on a root canvas do not last. A 1920 x
// 1080 screen at scale 2 gives a size of 960 x 540. The scale factor must not be zero, as the size
// is divided by it.
void RectTransform::applyRootCanvas(Canvas& c) const {
    const float s = c.effectiveScaleFactor();
    const Vec2 screen = Screen::size();
    const Vec2 size = screen / s;
    const Rect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (!(r == rect_)) {
        rect_ = r;
        stamp_ = ++g_stampCounter;
    }
    auto& self = const_cast<RectTransform&>(*this);
    self.sizeDelta = size;
    self.anchoredPosition = pivot * screen;
    // Forgets the cached placement, so that if this stops being a root canvas, the position
    // written below is not taken for a direct move of the Transform.
    inputs_ = Inputs{};
    placed_ = false;

    Transform& tr = transform();
    const Vec3 wantPos(pivot * screen, tr.localPosition().z);
    if (tr.localPosition() != wantPos) tr.setLocalPosition(wantPos);
    const Vec3 wantScale(s, s, tr.localScale().z);
    if (tr.localScale() != wantScale) tr.setLocalScale(wantScale);
}

RectTransform::Rect RectTransform::rect() const {
    updateLayout();
    return rect_;
}

RectTransform::Rect RectTransform::parentRect() const {
    if (RectTransform* p = parentRectTransform()) return p->rect();
    const Vec2 s = Screen::size();
    if (Canvas* c = gameObject().getComponent<Canvas>(); c && c->enabled()) {
        const float f = c->effectiveScaleFactor();
        return Rect{0, 0, s.x / f, s.y / f};
    }
    return Rect{0, 0, s.x, s.y};
}

std::array<Vec3, 4> RectTransform::localCorners() const {
    const Rect r = rect();
    return {Vec3(r.x, r.y, 0), Vec3(r.x, r.y + r.height, 0), Vec3(r.x + r.width, r.y + r.height, 0),
            Vec3(r.x + r.width, r.y, 0)};
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    auto c = localCorners();
    const Mat4 m = transform().localToWorldMatrix();
    for (auto& p : c) p = Vec3(m * Vec4(p, 1.0f));
    return c;
}

Vec3 RectTransform::position() const {
    updateLayout();
    return transform().position();
}

// Moves the lower-left corner and keeps the upper-right one. With size 100, pivot 0.5 and position
// 0, changing -50 to -30 gives size 80 and position 10, so the upper edge stays at 50.
void RectTransform::setOffsetMin(const Vec2& v) {
    const Vec2 offset = v - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vec2(1.0f) - pivot);
}

void RectTransform::setOffsetMax(const Vec2& v) {
    const Vec2 offset = v - offsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Rect parent = parentRect();
    sizeDelta[a] = size - parent.size()[a] * (anchorMax[a] - anchorMin[a]);
}

// The other axis is untouched. Right with inset 10, size 100 and pivot 0.5 gives -60, so the
// rectangle spans -110 to -10 from the parent's right edge.
void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int a = (edge == Edge::Left || edge == Edge::Right) ? 0 : 1;
    const bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin[a] = anchor;
    anchorMax[a] = anchor;
    sizeDelta[a] = size;
    anchoredPosition[a] = fromEnd ? -inset - size * (1.0f - pivot[a]) : inset + size * pivot[a];
}

void RectTransform::stretchToParent() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    sizeDelta = Vec2(0.0f);
    anchoredPosition = Vec2(0.0f);
}

bool RectTransform::screenToLocal(const Vec2& screen, Vec2& local) const {
    updateLayout();
    const Mat4 m = transform().localToWorldMatrix();
    const float det = glm::determinant(m);
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const Mat4 inv = glm::inverse(m);
    // The screen point is a ray along +z into the UI; meet it with the rectangle's plane.
    const Vec3 o = Vec3(inv * Vec4(screen, 0.0f, 1.0f));
    const Vec3 d = Vec3(inv * Vec4(0.0f, 0.0f, 1.0f, 0.0f));
    // The rectangle is seen edge-on, so the ray never meets its plane at one point.
    if (std::fabs(d.z) < 1e-9f) return false;
    const float t = -o.z / d.z;
    local = Vec2(o.x + t * d.x, o.y + t * d.y);
    return std::isfinite(local.x) && std::isfinite(local.y);
}

Vec2 RectTransform::localToScreen(const Vec2& local) const {
    updateLayout();
    const Vec3 w = transform().transformPoint(Vec3(local, 0.0f));
    return {w.x, w.y};
}

bool RectTransform::containsScreenPoint(const Vec2& screen) const {
    updateLayout();
    const Mat4 m = transform().localToWorldMatrix();
    if (m[0][2] == 0.0f && m[1][2] == 0.0f) {
        // Flat on the screen (only z turns): test the quad's corners, no inverse needed.
        const Rect& r = rect_;
        const Vec2 o(m[3]), ax(m[0]), ay(m[1]);
        const Vec2 c[4] = {o + ax * r.x + ay * r.y, o + ax * r.x + ay * (r.y + r.height),
                           o + ax * (r.x + r.width) + ay * (r.y + r.height), o + ax * (r.x + r.width) + ay * r.y};
        bool pos = false, neg = false;
        for (int i = 0, j = 3; i < 4; j = i++) {
            const float cr = (c[i].x - c[j].x) * (screen.y - c[j].y) - (c[i].y - c[j].y) * (screen.x - c[j].x);
            pos = pos || cr > 0.0f;
            neg = neg || cr < 0.0f;
        }
        // A point is inside when no two edges disagree in sign, which also works for mirrored
        // quads. A collapsed quad would accept points along its line, so zero area is refused.
        const float area = (ax.x * ay.y - ax.y * ay.x) * r.width * r.height;
        return area != 0.0f && !(pos && neg);
    }
    Vec2 local;
    return screenToLocal(screen, local) && rect_.contains(local);
}

// The camera is ignored, so any camera gives the same result as null.
bool RectTransformUtility::screenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                              const Camera*, Vec2& localOut) {
    return rect.screenToLocal(screenPoint, localOut);
}

bool RectTransformUtility::rectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                                        const Camera*) {
    return rect.containsScreenPoint(screenPoint);
}

}  // namespace platform

#pragma once
#include <array>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class Canvas;

// A rectangle in the parent's rectangle, for UI objects. It sits beside the object's Transform:
// the hierarchy, the scale and the z rotation are the Transform's; the layout writes the
// Transform's local x and y from the anchors, so world positions of UI objects are screen pixels
// (origin bottom-left, +y up).
//
// Anchors are fractions of the parent's rectangle. When anchorMin == anchorMax on an axis the
// rectangle has a fixed size (sizeDelta) and anchoredPosition moves its pivot from the anchor
// point; when they differ the rectangle stretches with the parent and sizeDelta is what it adds
// to the anchored span (negative to inset).
//
// The fields are plain values: set them at any time, the rectangle is recomputed on the next
// query. Writing the Transform's local position directly also works (the anchored position
// follows it).
class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    static void describe(TypeBuilder<RectTransform>& t);

    // The rectangle in local space, relative to the pivot: x, y of the bottom-left corner, then
    // width and height (x = -pivot.x * width).
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        Vec2 min() const { return {x, y}; }
        Vec2 max() const { return {x + width, y + height}; }
        Vec2 size() const { return {width, height}; }
        Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
        bool contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
        bool operator==(const Rect&) const = default;
    };
    Rect rect() const;
    Vec2 size() const { return rect().size(); }

    // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right (scale and rotation
    // of every ancestor included).
    std::array<Vec3, 4> worldCorners() const;
    std::array<Vec3, 4> localCorners() const;
    // Screen position of the pivot.
    Vec3 position() const;

    // Edges of the rectangle relative to its anchors (lower-left and upper-right).
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
    void setOffsetMin(const Vec2& v);
    void setOffsetMax(const Vec2& v);

    // Makes the rectangle `size` wide (or tall) with the anchors it has now.
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of its parent, `inset` from it, `size` across.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Anchors and offsets that fill the parent completely.
    void stretchToParent();

    // The rectangle of the parent as this one sees it (the screen for a root canvas's children).
    Rect parentRect() const;
    // The nearest RectTransform above this one, or null.
    RectTransform* parentRectTransform() const;
    // The canvas this rectangle draws in (the nearest Canvas at or above it), or null.
    Canvas* canvas() const;

    // Point conversions between screen pixels and this rectangle's local space (relative to the
    // pivot). False when the rectangle is degenerate (zero scale).
    bool screenToLocal(const Vec2& screen, Vec2& local) const;
    Vec2 localToScreen(const Vec2& local) const;
    // Whether a screen point falls in the rectangle (edges included).
    bool containsScreenPoint(const Vec2& screen) const;

    // Brings the Transform's local position (and the canvas's scale) in line with the anchors now.
    // Queries do this by themselves; the UI world calls it for every rectangle before drawing.
    void updateLayout() const;
    // While one is alive, queries trust the rectangles as they are (a read-only pass, such as a
    // raycast, run right after a full layout).
    struct FrozenLayout {
        FrozenLayout();
        ~FrozenLayout();
        FrozenLayout(const FrozenLayout&) = delete;
        FrozenLayout& operator=(const FrozenLayout&) = delete;
    };
    // The same for a top-down pass whose caller has just laid out `parent` (this one's parent).
    void updateLayoutUnder(const RectTransform& parent) const { computeFromParent(parent.rect_); }

    // Changes whenever the size or pivot of this rectangle changes (children compare against it).
    uint64_t layoutStamp() const {
        updateLayout();
        return stamp_;
    }

private:
    struct Inputs {
        Vec2 anchorMin{-1}, anchorMax{-1}, pivot{-1}, sizeDelta{-1};
        Vec2 parentMin{0}, parentSize{-1};
        bool operator==(const Inputs&) const = default;
    };
    void computeFromParent(const Rect& parent) const;
    void applyRootCanvas(Canvas& c) const;

    // Layout cache (mutable: queries bring it up to date).
    mutable Inputs inputs_;
    mutable Rect rect_;
    mutable uint64_t stamp_ = 0;
    mutable uint64_t parentStamp_ = ~uint64_t{0};
    mutable Vec2 lastAnchorRef_{0.0f};
    mutable Vec2 lastAnchored_{0.0f};
    mutable Vec2 lastWritten_{0.0f};
    mutable bool placed_ = false;
    mutable const Transform* parentTransform_ = nullptr;
    mutable Ref<RectTransform> parentRt_;
    mutable Ref<Canvas> ownCanvas_;
};

// Point conversions in the usual spelling. The camera is for canvases drawn by a camera; screen
// overlay canvases pass null (the argument is ignored for them).
class Camera;
struct RectTransformUtility {
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint,
                                                   const Camera* camera, Vec2& localOut);
    static bool screenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint, Vec2& localOut) {
        return screenPointToLocalPointInRectangle(rect, screenPoint, nullptr, localOut);
    }
    static bool rectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace platform

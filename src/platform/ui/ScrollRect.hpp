#pragma once
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/PointerEventData.hpp"

namespace platform {

class RectTransform;

enum class MovementType { Unrestricted, Clamped };
const std::vector<std::pair<const char*, MovementType>>& enumNames(MovementType);

// A window (viewport, the ScrollRect's own rectangle by default) onto a larger content rectangle
// that the pointer drags. normalizedPosition is (0,0) with the content's bottom-left corner in
// the viewport's bottom-left and (1,1) with the top-right corners matched. Clamped movement
// keeps the content covering the viewport; inertia carries a flick on, slowing by
// decelerationRate per second.
class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 20.0f;  // canvas units per wheel step
    // The new normalized position after the content moved.
    SceneEvent<Vec2> onValueChanged;

    static void describe(TypeBuilder<ScrollRect>& t);

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(const Vec2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setHorizontalNormalizedPosition(float x);
    void setVerticalNormalizedPosition(float y);
    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = Vec2(0.0f); }

    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;

    void lateUpdate() override;

private:
    RectTransform* viewRect() const;
    // Content bounds relative to the viewport's rectangle, in viewport local units.
    void bounds(Vec2& contentMin, Vec2& contentSize, Vec2& viewMin, Vec2& viewSize) const;
    void setContentPosition(Vec2 anchored);
    Vec2 clampedPosition(Vec2 anchored) const;

    bool dragging_ = false;
    int dragPointer_ = 0;
    Vec2 pointerStartLocal_{0.0f};
    Vec2 contentStart_{0.0f};
    Vec2 velocity_{0.0f};
    Vec2 prevPosition_{0.0f};
};

}  // namespace platform

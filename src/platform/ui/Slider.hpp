#pragma once
#include "platform/ui/Selectable.hpp"

namespace platform {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
const std::vector<std::pair<const char*, SliderDirection>>& enumNames(SliderDirection);

// A value between minValue and maxValue set by dragging along the track. The fill rectangle is
// anchored from the start of the track to the value; the handle is anchored at the value. The
// track is the parent of the handle (or of the fill, or the slider itself). Pressing on the
// track jumps to that point; pressing on the handle keeps the grip offset.
class Slider : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SceneEvent<float> onValueChanged;

    static void describe(TypeBuilder<Slider>& t);

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void onPointerDown(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;

    void start() override;
    // Places the fill and the handle for the current value.
    void updateVisuals();

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateDrag(const Vec2& screen);
    bool reversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    int axis() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    }
    RectTransform* track() const;

    float value_ = 0.0f;
    Vec2 gripOffset_{0.0f};
    int dragPointer_ = 0;
    bool draggingSlider_ = false;
};

}  // namespace platform

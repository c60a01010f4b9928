#pragma once
// The scope's zoom slider on the HUD. The handle follows the finger's movement up and down the
// track; its height gives the zoom value (0..1) and the whole-number zoom factor (1 up to the
// selected weapon's maximum). On a desktop the mouse wheel steps the factor and a gamepad's zoom
// trigger sets the handle by how far it is pulled.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/PointerEventData.hpp"
#include "platform/ui/RectTransform.hpp"

namespace TaviCustomeSlider {

class SliderController : public platform::Behaviour {
public:
    using SliderDelegate = platform::Event<float>;
    using SetZoomBG = platform::Event<bool>;
    using TutorialSliderDelegate = platform::Event<>;
    using UpdateXFactor = platform::Event<std::string>;

    static inline SliderDelegate onSliderValueChange;               // the zoom value, on every drag
    static inline SetZoomBG OnSetZoomBG;                            // whether the value is above 0
    static inline TutorialSliderDelegate OnTutorialSliderDelegate;  // a drag left the value at 1
    static inline UpdateXFactor OnUpdateXFactor;                    // the factor in decimal

    platform::Ref<platform::RectTransform> handleRT;       // the handle, anchored at the track's bottom
    platform::Ref<platform::RectTransform> handleLeverRT;  // the track; its height is the travel
    platform::Ref<platform::GameObject> tickObject;        // copied (and switched on) per factor change
    float tickLifetime = 1.0f;                             // seconds before a tick copy goes away

    int sliderXFactorValue = 6;  // maximum zoom factor of the selected weapon
    float maxYRect = 0.0f;       // height of the track
    float handleSize = 0.0f;     // height of the handle itself (the top stop is maxYRect - handleSize)
    float sliderValue = 0.0f;
    float prevPosY = 0.0f;
    int lastVal = -1;

    // Recomputes the factor and announces it (a tick object on a change).
    void updateSliderXFactorText();
    void onDragBegin(const platform::PointerEventData& data);
    void onDrag(const platform::PointerEventData& data);

    // The factor for the value now: 1..sliderXFactorValue, and 1 when there is no maximum.
    int zoomFactor() const;
    // The handle's height on the track (its local position), and where it stops at the top.
    float handleHeight() const;
    float topStop() const;
    int ticksMade() const { return ticks_; }

    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<SliderController>& t);

private:
    // Moves the handle by `dy` canvas units and raises the drag events.
    void moveHandle(float dy);
    bool localY(const platform::PointerEventData& data, float& y) const;
    bool visible() const;

    platform::Subscription dragSub_, beginSub_, reloadSub_;
    bool reloadHidden_ = false;  // a reload has hidden the slider
    float lastTrigger_ = 0.0f;
    float wheelRest_ = 0.0f;
    int ticks_ = 0;
};

}  // namespace TaviCustomeSlider

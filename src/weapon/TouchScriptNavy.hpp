#pragma once
// The look pad: turns finger movement on the HUD's look area into yaw and pitch for the look
// controller on the same object. Sensitivity follows the scope: unzoomed a degree costs
// UnZoomedTouchDrag pixels, zoomed it costs ZoomedTouchDrag, which the zoom slider raises
// towards its starting value as the scope closes in.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/scene/Describe.hpp"

class SmoothMouseLook;
class InputControl;

class TouchScriptNavy : public platform::Behaviour {
public:
    using TouchDelegate = platform::Event<float, float>;
    static inline TouchDelegate onTouchBeginEvent;
    static inline TouchDelegate onTouchMovEvent;
    static inline TouchDelegate onTouchEndEvent;

    float ZoomedTouchDrag = 50.0f;   // pixels per degree while zoomed
    float UnZoomedTouchDrag = 5.0f;  // pixels per degree while not zoomed
    float defaultZoomedTouchDrag = 50.0f;
    // The look stick of a gamepad, as pixels of finger movement per frame at full tilt.
    float stickLookSpeed = 12.0f;
    platform::Ref<platform::PlayerVitals> FPSPlayerComponent;
    platform::Ref<SmoothMouseLook> smoothMouseLook;
    platform::Ref<InputControl> inputControl;
    float sx = 0.0f, sy = 0.0f;

    void OnTouchDown(float x, float y);
    void OnTouchMoved(float x, float y);
    void OnTouchUp(float x, float y);
    void updateTouchDragWithSlider(float sliderValue);

    // The pixels per degree in force now.
    float divisor() const;
    bool zoomed() const;

    void start() override;
    void update() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<TouchScriptNavy>& t);

private:
    void turn(float dx, float dy);
    platform::Subscription beginSub_, moveSub_, endSub_;
};

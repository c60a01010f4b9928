/*
 * Converts touch points and gamepad stick values into changes of rotationX and rotationY on the
 * SmoothMouseLook of the same object. start connects the three touch events to the handlers; each
 * move is measured from the last point, kept in sx and sy, and goes to turn, which divides it by
 * the pixels per degree in force. update sends the stick through the same turn, so both inputs
 * share one sensitivity. The slider changes only the zoomed sensitivity, measured against the
 * value start saved.
 */
#include "weapon/TouchScriptNavy.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/SmoothMouseLook.hpp"
#include "weapon/ZebFPSTouchesHandler.hpp"

using namespace platform;

void TouchScriptNavy::describe(TypeBuilder<TouchScriptNavy>& t) {
    t.LS_FIELD(ZoomedTouchDrag)
        .LS_FIELD(UnZoomedTouchDrag)
        .LS_FIELD(stickLookSpeed)
        .LS_FIELD(FPSPlayerComponent)
        .method("updateTouchDragWithSlider", &TouchScriptNavy::updateTouchDragWithSlider);
}

void TouchScriptNavy::start() {
    beginSub_ = ZebFPSTouchesHandler::onTouchBeginEvent.subscribe([this](Vec2 p) { OnTouchDown(p.x, p.y); });
    moveSub_ = ZebFPSTouchesHandler::onTouchMovEvent.subscribe([this](Vec2 p) { OnTouchMoved(p.x, p.y); });
    endSub_ = ZebFPSTouchesHandler::onTouchEndEvent.subscribe([this](Vec2 p) { OnTouchUp(p.x, p.y); });
    smoothMouseLook = Ref<SmoothMouseLook>(getComponent<SmoothMouseLook>());
    GameObject* player = nullptr;
    if (Engine* e = gameObject().engine()) player = e->findWithTag("Player");
    inputControl = Ref<InputControl>(player ? player->getComponent<InputControl>() : nullptr);
    // A link set in the scene wins; the player's own component is only a fallback.
    if (!FPSPlayerComponent && player) FPSPlayerComponent = Ref<PlayerVitals>(player->getComponent<PlayerVitals>());
    // Must be saved before the slider first moves, because updateTouchDragWithSlider overwrites
    // ZoomedTouchDrag and scales from this value.
    defaultZoomedTouchDrag = ZoomedTouchDrag;
}

// The events are static and their handlers capture this, so the subscriptions must end before the
// object does.
void TouchScriptNavy::onDestroy() {
    beginSub_.reset();
    moveSub_.reset();
    endSub_.reset();
}

bool TouchScriptNavy::zoomed() const { return reportedZoom(FPSPlayerComponent.get()); }

float TouchScriptNavy::divisor() const { return zoomed() ? ZoomedTouchDrag : UnZoomedTouchDrag; }

void TouchScriptNavy::OnTouchDown(float x, float y) {
    if (onTouchBeginEvent.hasSubscribers()) onTouchBeginEvent.raise(x, y);
    // Without a fresh starting point the first move would be measured from where the last touch
    // ended, and the view would jump.
    sx = x;
    sy = y;
}

void TouchScriptNavy::OnTouchMoved(float x, float y) {
    const float dx = x - sx;
    const float dy = y - sy;
    if (onTouchMovEvent.hasSubscribers()) onTouchMovEvent.raise(x, y);
    turn(dx, dy);
    sx = x;
    sy = y;
}

void TouchScriptNavy::OnTouchUp(float x, float y) {
    if (onTouchEndEvent.hasSubscribers()) onTouchEndEvent.raise(x, y);
}

// A drag of 10 pixels turns the view 2 degrees at a divisor of 5, but 0.2 degrees at 50.
void TouchScriptNavy::turn(float dx, float dy) {
    SmoothMouseLook* look = smoothMouseLook.get();
    if (!look) return;
    const float d = divisor();
    // A zero or broken sensitivity from the scene must not throw the view to infinity.
    if (!(d > 0.0f) || !std::isfinite(d) || !std::isfinite(dx) || !std::isfinite(dy)) return;
    look->rotationX += dx / d;
    look->rotationY -= dy / d;
}

// Blends linearly from the unzoomed value at 0 to the saved one at 1: with 5 and 50, a slider at
// 0.5 gives 27.5. Values outside that range are not clamped.
void TouchScriptNavy::updateTouchDragWithSlider(float sliderValue) {
    if (!std::isfinite(sliderValue)) return;
    ZoomedTouchDrag = UnZoomedTouchDrag + (defaultZoomedTouchDrag - UnZoomedTouchDrag) * sliderValue;
}

void TouchScriptNavy::update() {
    // A gamepad's look stick turns the view as a finger would, at the same zoom-dependent rate,
    // in real time so slow motion does not slow it.
    InputControl* in = inputControl.get();
    if (!in || Time::timeScale() <= 0.0f) return;
    const float sxs = in->lookStickX, sys = in->lookStickY;
    if (sxs == 0.0f && sys == 0.0f) return;
    const float scale = Time::timeScale() > 0.0f ? 1.0f / Time::timeScale() : 0.0f;
    turn(sxs * stickLookSpeed * scale, sys * stickLookSpeed * scale);
}

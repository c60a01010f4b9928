#include "weapon/SliderController.hpp"

#include <algorithm>
#include <cmath>

#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Input.hpp"
#include "weapon/TouchesHandler.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace TaviCustomeSlider {

void SliderController::describe(TypeBuilder<SliderController>& t) {
    t.LS_FIELD(handleRT)
        .LS_FIELD(handleLeverRT)
        .LS_FIELD(tickObject)
        .LS_FIELD(tickLifetime)
        .LS_FIELD(sliderXFactorValue)
        .method("updateSliderXFactorText", &SliderController::updateSliderXFactorText);
}

void SliderController::onEnable() {
    sliderXFactorValue = Sniper::Constants::GetWeaponMaxZoom(SessionManager::currentSelectedGunIndex - 1);
    if (sliderXFactorValue < 1)
        Log::debug("SliderController: no maximum zoom stored for weapon " +
                   std::to_string(SessionManager::currentSelectedGunIndex - 1) + "; the factor stays at 1");
    dragSub_ = TouchesHandler::THonDrag.subscribe([this](const PointerEventData& d) { onDrag(d); });
    beginSub_ = TouchesHandler::THonDragBegin.subscribe([this](const PointerEventData& d) { onDragBegin(d); });
    reloadSub_ = WeaponBehavior::onReloadingWeapon.subscribe([this](bool on) { reloadHidden_ = on; });
}

void SliderController::onDisable() {
    dragSub_.reset();
    beginSub_.reset();
    reloadSub_.reset();
    reloadHidden_ = false;
}

void SliderController::start() {
    if (RectTransform* h = handleRT.get()) h->anchoredPosition.y = 0.0f;
    maxYRect = handleLeverRT ? handleLeverRT->rect().height : 0.0f;
    handleSize = handleRT ? handleRT->rect().height : 0.0f;
    if (!std::isfinite(maxYRect) || maxYRect < 0.0f) maxYRect = 0.0f;
    if (!std::isfinite(handleSize) || handleSize < 0.0f) handleSize = 0.0f;
    lastTrigger_ = Input::getAxis("Joystick Zoom");
    updateSliderXFactorText();
}

float SliderController::handleHeight() const { return handleRT ? handleRT->anchoredPosition.y : 0.0f; }

float SliderController::topStop() const { return std::max(0.0f, maxYRect - handleSize); }

int SliderController::zoomFactor() const {
    // Without a stored maximum (0, or a damaged negative value) there is only factor 1; clamping
    // into [1, 0] would be meaningless.
    if (sliderXFactorValue < 1) return 1;
    const float scaled = std::ceil(sliderValue * static_cast<float>(sliderXFactorValue));
    if (!std::isfinite(scaled)) return 1;
    return std::clamp(static_cast<int>(scaled), 1, sliderXFactorValue);
}

void SliderController::updateSliderXFactorText() {
    const int factor = zoomFactor();
    if (factor != lastVal && tickObject) {
        Transform* parent = &transform();
        if (GameObject* tick = instantiate(*tickObject, parent)) {
            tick->setActive(true);
            if (Engine* e = gameObject().engine()) e->destroy(*tick, std::max(0.0f, tickLifetime));
            ++ticks_;
        }
    }
    lastVal = factor;
    if (OnUpdateXFactor.hasSubscribers()) OnUpdateXFactor.raise(std::to_string(factor));
}

bool SliderController::localY(const PointerEventData& data, float& y) const {
    auto* rt = getComponent<RectTransform>();
    if (!rt) return false;
    Vec2 local(0.0f);
    if (!RectTransformUtility::screenPointToLocalPointInRectangle(*rt, data.position, data.pressEventCamera, local))
        return false;
    if (!std::isfinite(local.y)) return false;
    y = local.y;
    return true;
}

void SliderController::onDragBegin(const PointerEventData& data) {
    float y = 0.0f;
    if (localY(data, y)) prevPosY = y;
}

void SliderController::onDrag(const PointerEventData& data) {
    float y = 0.0f;
    if (!localY(data, y)) return;
    const float dy = y - prevPosY;
    prevPosY = y;
    moveHandle(dy);
}

void SliderController::moveHandle(float dy) {
    RectTransform* h = handleRT.get();
    if (!h) return;
    // The handle's position is what moves; its size only sets where the top stop is.
    const float top = topStop();
    const float y = std::clamp(h->anchoredPosition.y + dy, 0.0f, top);
    h->anchoredPosition.y = y;
    sliderValue = maxYRect > 0.0f ? y / maxYRect : 0.0f;
    if (top > 0.0f && y >= top) sliderValue = 1.0f;

    if (onSliderValueChange.hasSubscribers()) onSliderValueChange.raise(sliderValue);
    if (OnSetZoomBG.hasSubscribers()) OnSetZoomBG.raise(sliderValue != 0.0f);
    if (sliderValue >= 1.0f && OnTutorialSliderDelegate.hasSubscribers()) OnTutorialSliderDelegate.raise();
    updateSliderXFactorText();
}

bool SliderController::visible() const {
    // A reload hides the slider; the desktop controls hold still with it. (Which of the slider's
    // parts show is the content's business: a part that starts hidden says nothing.)
    return !reloadHidden_;
}

void SliderController::update() {
    if (!visible()) return;
    const float top = topStop();
    if (top <= 0.0f) return;
    // One notch of the wheel is one zoom step: unzoomed, then the middle of each factor's band,
    // then the top stop. Fractions (touchpads) add up until they make a notch.
    const float wheel = Input::getAxis("Mouse Scroll Wheel");
    if (wheel != 0.0f && std::isfinite(wheel)) {
        wheelRest_ += wheel;
        const int notches = static_cast<int>(std::trunc(wheelRest_));
        wheelRest_ -= static_cast<float>(notches);
        if (notches != 0) {
            const int steps = std::max(1, sliderXFactorValue);
            const int level = sliderValue <= 0.0f ? 0 : zoomFactor();
            const int next = std::clamp(level + notches, 0, steps);
            float y = 0.0f;
            if (next >= steps)
                y = top;
            else if (next > 0)
                y = std::min(top, (static_cast<float>(next) - 0.5f) / static_cast<float>(steps) * maxYRect);
            moveHandle(y - handleHeight());
        }
    }
    // The trigger sets the handle by how far it is pulled, only when the pull changes, so the
    // wheel and the finger keep working while it rests.
    const float trigger = std::clamp(Input::getAxis("Joystick Zoom"), 0.0f, 1.0f);
    if (std::fabs(trigger - lastTrigger_) > 1e-3f) {
        lastTrigger_ = trigger;
        moveHandle(trigger * top - handleHeight());
    }
}

}  // namespace TaviCustomeSlider

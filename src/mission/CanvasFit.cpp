/*
 * Chooses between matching width and matching height by comparing the screen's shape with the
 * reference, and writes the choice to the scaler on awake, on enabling and on each resize while
 * enabled.
 */
#include "mission/CanvasFit.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Screen.hpp"

using namespace platform;

float CanvasFit::matchFor(const Vec2& screen, const Vec2& reference) {
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) return 0.0f;
    // Cross-multiplying avoids a division: 1024x768 against 1920x1080 compares 1105920 with
    // 1474560 and gives 0. Equal shapes give 1.
    return screen.x * reference.y >= reference.x * screen.y ? 1.0f : 0.0f;
}

void CanvasFit::awake() { fit(); }

void CanvasFit::onEnable() {
    fit();
    // A resize is followed at once, before the frame's layout.
    resized_ = Screen::onChanged().subscribe([this](int, int) { fit(); });
}

void CanvasFit::onDisable() { resized_ = {}; }

void CanvasFit::fit() {
    if (auto* scaler = gameObject().getComponent<CanvasScaler>())
        scaler->matchWidthOrHeight = matchFor(Screen::size(), scaler->referenceResolution);
}

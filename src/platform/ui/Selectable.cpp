/*
 * Turns pointer events and the interactable switch into a state and fades the target graphic's
 * tint to match. The pointer handlers adjust two counts, currentState derives the state from them,
 * and applyTransition sets up a fade that update advances each frame. lastState_ remembers the
 * state last applied, so update can notice changes that arrive without a pointer event.
 */
#include "platform/ui/Selectable.hpp"

#include <algorithm>

#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Graphic.hpp"

namespace platform {

const std::vector<std::pair<const char*, Transition>>& enumNames(Transition) {
    static const std::vector<std::pair<const char*, Transition>> n{{"None", Transition::None},
                                                                   {"ColorTint", Transition::ColorTint}};
    return n;
}

void ColorBlock::describe(TypeBuilder<ColorBlock>& t) {
    t.LS_FIELD(normalColor)
        .LS_FIELD(highlightedColor)
        .LS_FIELD(pressedColor)
        .LS_FIELD(disabledColor)
        .LS_FIELD(colorMultiplier)
        .LS_FIELD(fadeDuration);
}

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.LS_FIELD(interactable)
        .LS_FIELD(transition)
        .LS_FIELD(colors)
        .LS_FIELD(targetGraphic)
        .method("setInteractable", &Selectable::setInteractable);
}

bool Selectable::isInteractable() const { return interactable && CanvasGroup::interactableFor(gameObject()); }

// Disabled wins over any pointer. Pressed needs a pointer down and one over the control, so
// dragging off while holding shows Highlighted, and dragging back shows Pressed again.
SelectionState Selectable::currentState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (pressCount_ > 0 && hoverCount_ > 0) return SelectionState::Pressed;
    if (hoverCount_ > 0 || pressCount_ > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::onPointerDown(PointerEventData&) {
    ++pressCount_;
    applyTransition(false);
}

void Selectable::onPointerUp(PointerEventData&) {
    // onDisable clears the counts, so a release can arrive with no press on record; the floor
    // keeps the count from going negative.
    pressCount_ = std::max(0, pressCount_ - 1);
    applyTransition(false);
}

void Selectable::onPointerEnter(PointerEventData&) {
    ++hoverCount_;
    applyTransition(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    hoverCount_ = std::max(0, hoverCount_ - 1);
    applyTransition(false);
}

void Selectable::awake() {
    // By default a control tints the graphic on its own object.
    if (!targetGraphic) targetGraphic = Ref<Graphic>(getComponent<Graphic>());
}

void Selectable::onEnable() {
    // Recorded here as well because applyTransition returns before storing the state when there is
    // no graphic or no colour tint.
    lastState_ = currentState();
    applyTransition(true);
}

void Selectable::onDisable() {
    // A disabled control forgets its pointers, so it doesn't come back looking pressed. White is
    // the neutral tint, leaving the graphic its own colour.
    pressCount_ = 0;
    hoverCount_ = 0;
    if (Graphic* g = targetGraphic.get()) g->tint = Color::white();
}

namespace {
Color stateColor(const ColorBlock& c, SelectionState s) {
    Color base = c.normalColor;
    switch (s) {
        case SelectionState::Highlighted:
            base = c.highlightedColor;
            break;
        case SelectionState::Pressed:
            base = c.pressedColor;
            break;
        case SelectionState::Disabled:
            base = c.disabledColor;
            break;
        default:
            break;
    }
    // The multiplier scales alpha too: 0.5 turns the default disabled tint into 0.39 grey at 0.25
    // alpha. Clamping caps multipliers above 1 at full brightness.
    const float m = c.colorMultiplier;
    return {std::clamp(base.r * m, 0.0f, 1.0f), std::clamp(base.g * m, 0.0f, 1.0f), std::clamp(base.b * m, 0.0f, 1.0f),
            std::clamp(base.a * m, 0.0f, 1.0f)};
}
}  // namespace

void Selectable::applyTransition(bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (transition != Transition::ColorTint) {
        g->tint = Color::white();
        return;
    }
    lastState_ = currentState();
    to_ = stateColor(colors, lastState_);
    // Starting from the tint on screen lets a new state interrupt a running fade without a jump.
    from_ = g->tint;
    fadeElapsed_ = 0.0f;
    fadeLength_ = instant ? 0.0f : std::max(0.0f, colors.fadeDuration);
    // With no fade length update leaves the tint alone, so it has to be set here.
    if (fadeLength_ <= 0.0f) g->tint = to_;
}

void Selectable::update() {
    // The interactable flag and canvas groups can change from anywhere; follow them here.
    if (currentState() != lastState_) applyTransition(false);
    Graphic* g = targetGraphic.get();
    if (!g || fadeLength_ <= 0.0f) return;
    fadeElapsed_ += Time::unscaledDeltaTime();
    // With a fade of 0.1 s, 0.025 s elapsed gives t = 0.25; the cap keeps a long frame from
    // overshooting.
    const float t = std::min(1.0f, fadeElapsed_ / fadeLength_);
    g->tint = Color::lerp(from_, to_, t);
    // A zero length marks the fade as finished, so later frames stop writing the tint.
    if (t >= 1.0f) fadeLength_ = 0.0f;
}

}  // namespace platform

#include "platform/ui/Button.hpp"

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void Button::describe(TypeBuilder<Button>& t) {
    t.base<Selectable>().LS_FIELD(onClick).LS_FIELD(onDown).LS_FIELD(onUp).method("press", &Button::press);
}

void Button::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (!isInteractable()) return;
    ++held_;
    onDown.invoke();
}

void Button::onPointerUp(PointerEventData& e) {
    Selectable::onPointerUp(e);
    // A press that was announced is always released, even if the button was switched off while
    // held: a HUD button held to fire must not stay down.
    if (held_ == 0) return;
    --held_;
    onUp.invoke();
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

}  // namespace platform

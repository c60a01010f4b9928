/*
 * Registers the scene-wired events of the trigger and enable views, whose forwarding sits inline
 * in the header, and implements InvokeButton, which resolves its button once in awake.
 */
#include "util/EventViews.hpp"

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void TriggerViewComponent::describe(TypeBuilder<TriggerViewComponent>& t) {
    t.LS_FIELD(onTriggerEnterEvent).LS_FIELD(onTriggerStayEvent).LS_FIELD(onTriggerExitEvent);
}

void Trigger2DViewComponent::describe(TypeBuilder<Trigger2DViewComponent>& t) {
    t.LS_FIELD(onTriggerEnter2DEvent).LS_FIELD(onTriggerStay2DEvent).LS_FIELD(onTriggerExit2DEvent);
}

void OnEnableEventHandler::describe(TypeBuilder<OnEnableEventHandler>& t) { t.LS_FIELD(onEnableEventHandler); }

void InvokeButton::describe(TypeBuilder<InvokeButton>& t) {
    t.LS_FIELD(button).method("Invoke", &InvokeButton::Invoke);
}

void InvokeButton::awake() {
    if (!button) button = Ref<Button>(getComponent<Button>());
}

// Runs just the onClick listeners; does nothing when neither the scene nor awake supplied a
// button.
void InvokeButton::Invoke() {
    if (Button* b = button.get()) b->onClick.invoke();
}

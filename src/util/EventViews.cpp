#include "util/EventViews.hpp"
#include "platform/scene/Registry.hpp"

using namespace platform;

void TriggerViewComponent::describe(TypeBuilder<TriggerViewComponent>& t) {
    t.field("onTriggerEnterEvent", &TriggerViewComponent::onTriggerEnterEvent)
        .field("onTriggerStayEvent", &TriggerViewComponent::onTriggerStayEvent)
        .field("onTriggerExitEvent", &TriggerViewComponent::onTriggerExitEvent);
}

void Trigger2DViewComponent::describe(TypeBuilder<Trigger2DViewComponent>& t) {
    t.field("onTriggerEnter2DEvent", &Trigger2DViewComponent::onTriggerEnter2DEvent)
        .field("onTriggerStay2DEvent", &Trigger2DViewComponent::onTriggerStay2DEvent)
        .field("onTriggerExit2DEvent", &Trigger2DViewComponent::onTriggerExit2DEvent);
}

void OnEnableEventHandler::describe(TypeBuilder<OnEnableEventHandler>& t) {
    t.field("onEnableEventHandler", &OnEnableEventHandler::onEnableEventHandler);
}

void InvokeButton::describe(TypeBuilder<InvokeButton>& t) {
    t.field("button", &InvokeButton::button).method("Invoke", &InvokeButton::Invoke);
}

void InvokeButton::awake() {
    if (!button) button = Ref<Button>(getComponent<Button>());
}

void InvokeButton::Invoke() {
    if (Button* b = button.get()) b->onClick.invoke();
}

#pragma once
// Components that turn engine callbacks into scene-wired events.
#include "platform/core/Component.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Button.hpp"

using TriggerEvent = platform::SceneEvent<platform::Collider*>;
// The game has one physics world; 2D trigger views hear the same contacts.
using Trigger2DEvent = platform::SceneEvent<platform::Collider*>;

// Raises its events with the other collider as it enters, stays in or leaves this trigger.
class TriggerViewComponent : public platform::Behaviour {
public:
    TriggerEvent onTriggerEnterEvent, onTriggerStayEvent, onTriggerExitEvent;
    static void describe(platform::TypeBuilder<TriggerViewComponent>& t);
    void onTriggerEnter(platform::Collider& other) override { onTriggerEnterEvent.invoke(&other); }
    void onTriggerStay(platform::Collider& other) override { onTriggerStayEvent.invoke(&other); }
    void onTriggerExit(platform::Collider& other) override { onTriggerExitEvent.invoke(&other); }
};

class Trigger2DViewComponent : public platform::Behaviour {
public:
    Trigger2DEvent onTriggerEnter2DEvent, onTriggerStay2DEvent, onTriggerExit2DEvent;
    static void describe(platform::TypeBuilder<Trigger2DViewComponent>& t);
    void onTriggerEnter(platform::Collider& other) override { onTriggerEnter2DEvent.invoke(&other); }
    void onTriggerStay(platform::Collider& other) override { onTriggerStay2DEvent.invoke(&other); }
    void onTriggerExit(platform::Collider& other) override { onTriggerExit2DEvent.invoke(&other); }
};

using OnEnableEvent = platform::SceneEvent<>;

// Raises onEnableEventHandler every time it is enabled.
class OnEnableEventHandler : public platform::Behaviour {
public:
    OnEnableEvent onEnableEventHandler;
    static void describe(platform::TypeBuilder<OnEnableEventHandler>& t);
    void onEnable() override { onEnableEventHandler.invoke(); }
};

// Invoke runs the button's click actions as if it had been pressed.
class InvokeButton : public platform::Behaviour {
public:
    platform::Ref<platform::Button> button;  // the one on this object when not set
    static void describe(platform::TypeBuilder<InvokeButton>& t);
    void awake() override;
    void Invoke();
};

#pragma once
// Small scene props: rotators, camera shake, toggled button images, a mirrored reflection probe
// and the animator state hook.
#include <memory>
#include <string>

#include "platform/anim/Animator.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Button.hpp"

// Turns by rot x speed degrees per second of game time about its own axes.
class Rotate : public platform::Behaviour {
public:
    platform::Vec3 rot{0.0f};
    float speed = 1.0f;
    static void describe(platform::TypeBuilder<Rotate>& t);
    void update() override;
    void StopRotation(float value) { speed = value; }
};

// Turns by (XSpeed, YSpeed, ZSpeed) degrees every physics step about its own axes.
class SimpleRotater : public platform::Behaviour {
public:
    float XSpeed = 0.0f, YSpeed = 0.0f, ZSpeed = 0.0f;
    static void describe(platform::TypeBuilder<SimpleRotater>& t);
    void fixedUpdate() override;
};

// Jitters a transform (a camera) while shakeDuration runs down, then puts it back.
class Shake : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> camTransform;  // own transform when not set
    float shakeDuration = 0.0f;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    platform::Vec3 originalPos{0.0f};
    static void describe(platform::TypeBuilder<Shake>& t);
    void awake() override;
    void onEnable() override;
    void update() override;
};

// Each click flips `toggled`; a click that turns it on shows ToggledImage on the button.
class ButtonImageTransitions : public platform::Behaviour {
public:
    std::string NormalImage, ToggledImage;  // sprite names, as Image takes them
    bool toggled = false;
    platform::Ref<platform::Button> button;
    static void describe(platform::TypeBuilder<ButtonImageTransitions>& t);
    void start() override;
    void OnClicked();

private:
    bool listening_ = false;
};

// Keeps a reflection probe at the main camera's position mirrored in the ground plane.
class ProbeRef : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> _probe;  // own transform when not set
    static void describe(platform::TypeBuilder<ProbeRef>& t);
    void update() override;
    // Frames the probe was rendered (the renderer has no reflections yet; kept for it).
    int renders = 0;
};

// Animator state hook: when the animator leaves the state, sets its bool "done".
class loop : public platform::Behaviour {
public:
    platform::Ref<platform::Animator> animator;  // the one on this object when not set
    static void describe(platform::TypeBuilder<loop>& t);
    void OnStateExit();
};

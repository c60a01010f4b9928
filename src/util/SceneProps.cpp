/*
 * Per-frame and event-driven behaviours for scene objects. The rotators, the shake and the probe
 * move a transform in their update calls, while the button and animator helpers react to a click
 * or a state exit. Several fall back to a component on their own object when the scene sets no
 * reference.
 */
#include "util/SceneProps.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"

using namespace platform;

void Rotate::describe(TypeBuilder<Rotate>& t) {
    t.LS_FIELD(rot).LS_FIELD(speed).method("StopRotation", &Rotate::StopRotation);
}

// With rot (0, 90, 0) and speed 2, a 0.5 s frame turns the object 90 degrees; StopRotation(0)
// halts it.
void Rotate::update() { transform().rotate(rot * speed * Time::deltaTime()); }

void SimpleRotater::describe(TypeBuilder<SimpleRotater>& t) { t.LS_FIELD(XSpeed).LS_FIELD(YSpeed).LS_FIELD(ZSpeed); }

// No delta time here, so the turn rate follows the physics step: YSpeed 2 at 50 steps a second
// gives 100 degrees a second.
void SimpleRotater::fixedUpdate() { transform().rotate(Vec3(XSpeed, YSpeed, ZSpeed)); }

void Shake::describe(TypeBuilder<Shake>& t) {
    t.LS_FIELD(camTransform)
        .LS_FIELD(shakeDuration)
        .LS_FIELD(shakeAmount)
        .LS_FIELD(decreaseFactor)
        .LS_FIELD(originalPos);
}

void Shake::awake() {
    if (!camTransform) camTransform = Ref<Transform>(&transform());
}

// Takes the rest position anew on each enable, replacing any value set in the scene.
void Shake::onEnable() {
    if (camTransform) originalPos = camTransform->localPosition();
}

void Shake::update() {
    Transform* t = camTransform.get();
    if (!t) return;
    if (shakeDuration > 0.0f) {
        // Offsets start from the rest position, not the last jittered one, so the shake cannot
        // drift.
        t->setLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
        // decreaseFactor scales how fast the time runs out: a shakeDuration of 1 with factor 2
        // lasts half a second, and factor 0 never ends.
        shakeDuration -= Time::deltaTime() * decreaseFactor;
        if (shakeDuration <= 0.0f) {
            shakeDuration = 0.0f;
            t->setLocalPosition(originalPos);
        }
    }
}

void ButtonImageTransitions::describe(TypeBuilder<ButtonImageTransitions>& t) {
    t.LS_FIELD(NormalImage)
        .LS_FIELD(ToggledImage)
        .LS_FIELD(toggled)
        .LS_FIELD(button)
        .method("OnClicked", &ButtonImageTransitions::OnClicked);
}

void ButtonImageTransitions::start() {
    if (listening_ || !button) return;
    listening_ = true;
    // The listener holds a reference instead of a bare this, because the button may outlive this
    // component.
    Ref<ButtonImageTransitions> self(this);
    button->onClick.addListener([self] {
        if (auto* me = self.get()) me->OnClicked();
    });
}

void ButtonImageTransitions::OnClicked() {
    toggled = !toggled;
    if (!toggled || !button) return;
    if (auto* image = button->getComponent<Image>()) image->sprite = ToggledImage;
}

void ProbeRef::describe(TypeBuilder<ProbeRef>& t) { t.LS_FIELD(_probe); }

void ProbeRef::update() {
    Transform* probe = _probe ? _probe.get() : &transform();
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 p = cam->transform().position();
    // Mirrors in the plane y = 0: a camera at (3, 5, 2) puts the probe at (3, -5, 2).
    probe->setPosition(Vec3(p.x, -p.y, p.z));
    ++renders;
}

void loop::describe(TypeBuilder<loop>& t) { t.LS_FIELD(animator).method("OnStateExit", &loop::OnStateExit); }

void loop::OnStateExit() {
    Animator* a = animator ? animator.get() : getComponent<Animator>();
    if (a) a->setBool("done", true);
}

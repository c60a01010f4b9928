#include "util/SceneProps.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"

using namespace platform;

void Rotate::describe(TypeBuilder<Rotate>& t) {
    t.field("rot", &Rotate::rot).field("speed", &Rotate::speed).method("StopRotation", &Rotate::StopRotation);
}

void Rotate::update() { transform().rotate(rot * speed * Time::deltaTime()); }

void SimpleRotater::describe(TypeBuilder<SimpleRotater>& t) {
    t.field("XSpeed", &SimpleRotater::XSpeed).field("YSpeed", &SimpleRotater::YSpeed).field("ZSpeed", &SimpleRotater::ZSpeed);
}

void SimpleRotater::fixedUpdate() { transform().rotate(Vec3(XSpeed, YSpeed, ZSpeed)); }

void Shake::describe(TypeBuilder<Shake>& t) {
    t.field("camTransform", &Shake::camTransform)
        .field("shakeDuration", &Shake::shakeDuration)
        .field("shakeAmount", &Shake::shakeAmount)
        .field("decreaseFactor", &Shake::decreaseFactor)
        .field("originalPos", &Shake::originalPos);
}

void Shake::awake() {
    if (!camTransform) camTransform = Ref<Transform>(&transform());
}

void Shake::onEnable() {
    if (camTransform) originalPos = camTransform->localPosition();
}

void Shake::update() {
    Transform* t = camTransform.get();
    if (!t) return;
    if (shakeDuration > 0.0f) {
        t->setLocalPosition(originalPos + Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
        if (shakeDuration <= 0.0f) {
            shakeDuration = 0.0f;
            t->setLocalPosition(originalPos);
        }
    }
}

void TouchRotate::describe(TypeBuilder<TouchRotate>& t) {
    t.field("rotationSpeed", &TouchRotate::rotationSpeed)
        .field("idleRotation", &TouchRotate::idleRotation)
        .field("mouseOrbit", &TouchRotate::mouseOrbit);
}

void TouchRotate::update() {
    if (!weaponModelsShown || !weaponModelsShown()) return;
    const int position = cameraPosition ? cameraPosition() : kNormalCamera;
    if (position == kNormalCamera) {
        if (mouseOrbit && !mouseOrbit->enabled()) mouseOrbit->setEnabled(true);
        return;
    }
    if (mouseOrbit && mouseOrbit->enabled()) mouseOrbit->setEnabled(false);
    transform().setLocalEulerAngles(idleRotation);
}

void ButtonImageTransitions::describe(TypeBuilder<ButtonImageTransitions>& t) {
    t.field("NormalImage", &ButtonImageTransitions::NormalImage)
        .field("ToggledImage", &ButtonImageTransitions::ToggledImage)
        .field("toggled", &ButtonImageTransitions::toggled)
        .field("button", &ButtonImageTransitions::button)
        .method("OnClicked", &ButtonImageTransitions::OnClicked);
}

void ButtonImageTransitions::start() {
    if (listening_ || !button) return;
    listening_ = true;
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

void ProbeRef::describe(TypeBuilder<ProbeRef>& t) { t.field("_probe", &ProbeRef::_probe); }

void ProbeRef::update() {
    Transform* probe = _probe ? _probe.get() : &transform();
    Camera* cam = Camera::main();
    if (!cam) return;
    const Vec3 p = cam->transform().position();
    probe->setPosition(Vec3(p.x, -p.y, p.z));
    ++renders;
}

void loop::describe(TypeBuilder<loop>& t) { t.field("animator", &loop::animator).method("OnStateExit", &loop::OnStateExit); }

void loop::OnStateExit() {
    Animator* a = animator ? animator.get() : getComponent<Animator>();
    if (a) a->setBool("done", true);
}

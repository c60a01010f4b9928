/*
 * Eases the main camera's field of view between the default and the zoomed value. Each update
 * refreshes the links, reads the zoom input, reports the state to the vitals, and then moves the
 * camera. Input and lens are found by interface but held as Component references, hence the casts
 * on use.
 */
#include "platform/kit/PlayerSights.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

namespace platform {

void PlayerSights::describe(TypeBuilder<PlayerSights>& t) {
    t.LS_FIELD(defaultFov)
        .LS_FIELD(zoomFOV)
        .LS_FIELD(zoomSpeed)
        .LS_FIELD(reloading)
        .LS_FIELD(weaponCameraObj)
        .LS_FIELD(mainCamera)
        .LS_FIELD(vitals);
}

void PlayerSights::awake() {
    if (!vitals) vitals = Ref<PlayerVitals>(getComponent<PlayerVitals>());
}

void PlayerSights::start() { resolveLinks(); }

// Runs every frame, so links that were missing at start are picked up later. Input is sought on
// this object first, then on the one tagged "Player".
void PlayerSights::resolveLinks() {
    if (!mainCamera) mainCamera = Ref<Camera>(Camera::main());
    if (!input_) {
        Component* found = dynamic_cast<Component*>(getComponent<SightsInput>());
        if (!found)
            if (Engine* e = gameObject().engine())
                if (GameObject* player = e->findWithTag("Player"))
                    found = dynamic_cast<Component*>(player->getComponent<SightsInput>());
        input_ = Ref<Component>(found);
    }
    // Only the drawn weapon is active, so the first active lens below the player is its lens.
    Component* lens = lens_.get();
    if (!lens || !lens->isActiveAndEnabled())
        lens_ = Ref<Component>(dynamic_cast<Component*>(gameObject().getComponentInChildren<SightsLens>()));
}

float PlayerSights::lensFov() const {
    // A missing lens, or one that reports a zero, negative or non-finite angle, leaves zoomFOV in
    // charge.
    if (auto* l = dynamic_cast<SightsLens*>(lens_.get())) {
        const float f = l->zoomFieldOfView();
        if (std::isfinite(f) && f > 0.0f) return f;
    }
    return zoomFOV;
}

float PlayerSights::targetFov() const { return zoomed_ ? lensFov() : defaultFov; }

void PlayerSights::update() {
    resolveLinks();
    auto* in = dynamic_cast<SightsInput*>(input_.get());
    // Reloading drops the zoom even while the input is held.
    zoomed_ = in && in->zoomHeld() && !reloading;
    reportZoom(vitals.get(), zoomed_);

    Camera* cam = mainCamera.get();
    if (!cam) return;
    // Frozen with the game while paused; real time otherwise.
    if (Time::timeScale() <= 0.0f) return;
    const float target = targetFov();
    const float dt = Time::unscaledDeltaTime();
    float fov = cam->fieldOfView;
    if (!std::isfinite(fov)) fov = defaultFov;
    // The exponential makes easing independent of frame rate: speed 10 and a 0.1 s step cover
    // about 63% of the gap, the same as two steps of 0.05 s.
    const float k = 1.0f - std::exp(-std::max(0.0f, zoomSpeed) * dt);
    fov += (target - fov) * k;
    // Easing alone only approaches the target, so the last hundredth of a degree is snapped.
    if (std::fabs(target - fov) < 0.01f) fov = target;
    cam->setFieldOfView(fov);
}

}  // namespace platform

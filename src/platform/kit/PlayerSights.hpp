#pragma once
// The player's sights: zooms the main camera to the drawn weapon's zoom field of view while the
// zoom is held, and back to the default when it is let go or a reload runs. Also carries the
// reloading flag the weapon sets and the object of the weapon camera (the rifle model's view).
//
// The sights report whether they are zoomed in on PlayerVitals.zoomed, which the look pad and
// the weapon read.
#include "platform/core/Component.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class Camera;

// What the sights ask of the player's controls: is the zoom held?
class SightsInput {
public:
    virtual ~SightsInput() = default;
    virtual bool zoomHeld() const = 0;
};

// What the sights ask of the drawn weapon: the field of view to zoom to.
class SightsLens {
public:
    virtual ~SightsLens() = default;
    virtual float zoomFieldOfView() const = 0;
};

class PlayerSights : public Behaviour {
public:
    float defaultFov = 60.0f;  // unzoomed vertical field of view, degrees
    float zoomFOV = 45.0f;     // used when the drawn weapon offers none
    // How fast the view closes on its target field of view: the gap shrinks by e^-zoomSpeed per
    // second of real time, so slow motion does not slow the scope.
    float zoomSpeed = 12.0f;
    bool reloading = false;
    Ref<GameObject> weaponCameraObj;
    Ref<Camera> mainCamera;    // the game view; Camera::main() when not set
    Ref<PlayerVitals> vitals;  // where the zoomed state is reported; the one on this object when not set

    // Zooming in now: the zoom is held and no reload runs.
    bool zoomed() const { return zoomed_; }
    // The field of view the camera is heading for.
    float targetFov() const;
    // The zoom field of view of the drawn weapon (or zoomFOV).
    float lensFov() const;

    void awake() override;
    void start() override;
    void update() override;

    static void describe(TypeBuilder<PlayerSights>& t);

private:
    void resolveLinks();
    Ref<Component> input_;  // the SightsInput, as a component
    Ref<Component> lens_;   // the SightsLens of the drawn weapon, as a component
    bool zoomed_ = false;
};

// The zoomed state the sights reported on the player's vitals.
inline bool reportedZoom(const PlayerVitals* v) { return v && v->zoomed; }
inline void reportZoom(PlayerVitals* v, bool zoomed) {
    if (v) v->zoomed = zoomed;
}

}  // namespace platform

#pragma once
// On the main camera: watches what the middle of the screen rests on. When the crosshair moves
// from scenery onto a person (an enemy or a scripted character) the warning sound plays once,
// the crosshair takes its alert colour and the person is handed to the player's sights for the
// highlight; off the person it returns to normal.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Camera;
class Image;
class PlayerVitals;
}  // namespace platform

class ChangeCrossHair : public platform::Behaviour {
public:
    // The crosshair change for the player's sights: (a person is under the crosshair, the person
    // last detected). Raised every frame once a person has been seen, as the kit call would be.
    using CrossHairChanged = platform::Event<bool, platform::GameObject*>;
    static inline CrossHairChanged OnCrossHairChanged;

    platform::Ref<platform::PlayerVitals> fpsPlayer;
    float DetectorLength = 20000.0f;
    bool isEnemyDetected = false;
    platform::Ref<platform::Camera> myCamera;
    // The person last detected (the object that carries the person's script).
    platform::Ref<platform::GameObject> obj;
    bool once = false;
    // The HUD crosshair and the colour it takes while it rests on a person.
    platform::Ref<platform::Image> crossHairImage;
    platform::Color enemyColor{0.9f, 0.15f, 0.1f, 0.9f};
    // The colour it flashes while the player's vitals mark a shot that landed.
    platform::Color hitColor{1.0f, 0.78f, 0.2f, 1.0f};

    // One detection pass (what every frame runs).
    void detect();

    void awake() override;
    void update() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<ChangeCrossHair>& t);

private:
    void showCrossHair(bool onEnemy);
    void applyColour();
    bool onEnemyShown_ = false;
    platform::Color normalColor_ = platform::Color::white();
    bool haveNormalColor_ = false;
};

#pragma once
// The main camera's controller: sits on the main camera and knows the player object and the
// weapon holder it views. The player stands at a fixed firing position, so the rig does not move
// the camera itself; the look controller turns the view and cut-scenes take it over by setting
// `rotating`.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class CameraRig : public Behaviour {
public:
    Ref<GameObject> playerObj;  // the object tagged "Player" when not set
    Ref<GameObject> weaponObj;  // the weapon holder (the PlayerArsenal below the player) when not set
    // Set while something else swings the camera around (a cut-scene); the weapon holds fire.
    bool rotating = false;
    bool thirdPersonActive = false;

    void awake() override;

    static void describe(TypeBuilder<CameraRig>& t);
};

}  // namespace platform

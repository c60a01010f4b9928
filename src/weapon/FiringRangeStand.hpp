#pragma once
// The firing range's test stand: keys for what the sniper's own controls never do, so that the
// test weapons' other modes can be tried by hand. 1, 2 and 3 draw the rifle, the grenade and
// the bow; holding left Shift sprints (the weapon goes down), holding C climbs (it drops out of
// view), Tab switches the third-person view. The weapons' own modes take their keys themselves.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class PlayerArsenal;
class PlayerMover;
class CameraRig;
}  // namespace platform
class InputControl;

class FiringRangeStand : public platform::Behaviour {
public:
    platform::Ref<platform::PlayerArsenal> arsenal;  // on this object when unset
    platform::Ref<platform::PlayerMover> mover;      // on this object when unset
    platform::Ref<platform::CameraRig> cameraRig;    // on the main camera when unset
    platform::Ref<InputControl> input;               // on this object when unset

    static void describe(platform::TypeBuilder<FiringRangeStand>& t);
    // The stand's own keys (the climb); also called on awake.
    static void mapStandKeys();

    void awake() override;
    void update() override;
};

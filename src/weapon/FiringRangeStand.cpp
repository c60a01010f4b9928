/*
 * Turns key state into direct changes on the weapon, movement and camera components of a test
 * stand. Most keys come from InputControl, which polls in the input phase, so the update sees this
 * frame's values; the climb key is mapped and read here.
 */
#include "weapon/FiringRangeStand.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/ui/Input.hpp"
#include "weapon/InputControl.hpp"

using namespace platform;

void FiringRangeStand::describe(TypeBuilder<FiringRangeStand>& t) {
    t.LS_FIELD(arsenal).LS_FIELD(mover).LS_FIELD(cameraRig).LS_FIELD(input);
}

void FiringRangeStand::mapStandKeys() { Input::mapButton("Climb", {"c"}); }

void FiringRangeStand::awake() {
    mapStandKeys();
    if (!arsenal) arsenal = Ref<PlayerArsenal>(getComponent<PlayerArsenal>());
    if (!mover) mover = Ref<PlayerMover>(getComponent<PlayerMover>());
    if (!input) input = Ref<InputControl>(getComponent<InputControl>());
}

void FiringRangeStand::update() {
    const InputControl* in = input.get();
    // Without an input component the stand does nothing, not even the climb key.
    if (!in) return;
    if (PlayerArsenal* a = arsenal.get()) {
        const bool picks[] = {in->selectWeap1Press, in->selectWeap2Press, in->selectWeap3Press};
        // Weapon indices start at 1 and picks at 0: key 2 sets picks[1] and asks for weapon 2,
        // unless it is already drawn or that slot is empty.
        for (int n = 1; n <= 3; ++n)
            if (picks[n - 1] && a->currentWeaponIndex() != n && a->weaponAt(n)) a->selectWeapon(n);
    }
    if (PlayerMover* m = mover.get()) {
        // The stand does not walk, but a sprint key held is a sprint as far as the weapon goes.
        m->sprintActive = in->sprintHold;
        m->hideWeapon = Input::getButton("Climb");
    }
    // The main camera may come up after the stand does.
    if (!cameraRig)
        if (Camera* cam = Camera::main()) cameraRig = Ref<CameraRig>(cam->getComponent<CameraRig>());
    // The flip follows the press, not the hold; a held Tab would otherwise switch the view every
    // frame.
    if (CameraRig* rig = cameraRig.get(); rig && in->toggleCameraDown) rig->thirdPersonActive = !rig->thirdPersonActive;
}

/*
 * Gathers keys, mouse, gamepad and HUD buttons into plain fields once per frame, so that readers
 * need not know which device an action came from. HUD events set latches between frames, and a
 * hook in the input phase merges those latches with the named buttons and axes. The hook exists
 * only while the component is enabled. Names must be mapped on awake before the polling reads
 * them, and the mapping and reading code have to spell them alike.
 */
#include "weapon/InputControl.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Input.hpp"
#include "weapon/AimTutorialTasks.hpp"

using namespace platform;

namespace {

bool held(const char* name) { return Input::getButton(name); }
bool pressed(const char* name) { return Input::getButtonDown(name); }

}  // namespace

void InputControl::describe(TypeBuilder<InputControl>& t) {
    t.LS_FIELD(deadzone).method("ButtonDown", &InputControl::ButtonDown).method("ButtonUp", &InputControl::ButtonUp);
}

void InputControl::mapDesktopControls() {
    // The sniper never jumps: Space is the trigger.
    Input::mapButton("Fire", {"space", "left ctrl", "f"});
    Input::mapButton("Jump", std::vector<std::string>{});
    Input::mapButton("Help", {"f1"});
    // Modes of test weapons only; the game's rifles take no notice of them. (The fire keys give
    // a press, not a hold, so a hold-and-release weapon draws on G instead.)
    Input::mapButton("Fire Mode", {"b"});
    Input::mapButton("Melee Attack", {"v"});
    Input::mapButton("Throw Grenade", {"g"});
    Input::mapButton("Toggle Flashlight", {"l"});
    Input::mapButton("Toggle Camera", {"tab"});
    // Kit inputs the game has no use for are named (so reading them is quiet) but left unbound.
    for (const char* n : {"Bullet Time", "Toggle Deadzone Aiming", "Main Menu", "Select Next Weapon",
                          "Select Previous Weapon", "Select Next Grenade", "Drop Weapon", "Crouch"})
        Input::mapButton(n, std::vector<std::string>{});
    // Just 1 to 3 get a key: i = 2 binds "Select Weapon 2" to "2", while 0 and 4 to 9 are named
    // with an empty list.
    for (int i = 0; i <= 9; ++i)
        Input::mapButton("Select Weapon " + std::to_string(i),
                         i >= 1 && i <= 3 ? std::vector<std::string>{std::to_string(i)} : std::vector<std::string>{});
}

void InputControl::awake() {
    mapDesktopControls();
    vitals_ = Ref<PlayerVitals>(getComponent<PlayerVitals>());
}

void InputControl::onEnable() {
    if (Engine* e = gameObject().engine()) {
        // The hook captures a Ref and checks it on each call, so a hook that runs once the
        // component is gone does nothing instead of using a dangling this.
        Ref<InputControl> self(this);
        // After the event system (order 0), so the HUD's button presses of this frame count.
        hook_ = e->addHook(Phase::Input, 100, [self] {
            if (InputControl* c = self.get()) c->poll();
        });
        hooked_ = true;
    }
}

void InputControl::onDisable() {
    // hook_ means something only after onEnable found an engine, so hooked_ guards the removal.
    if (hooked_)
        if (Engine* e = gameObject().engine()) e->removeHook(hook_);
    hooked_ = false;
}

// The vitals on this object, looked up on awake, come first. If there are none, the object tagged
// "Player" is tried on each call until it yields some, so the player may appear after this
// component.
PlayerVitals* InputControl::vitals() {
    if (!vitals_)
        if (Engine* e = gameObject().engine())
            if (GameObject* p = e->findWithTag("Player")) vitals_ = Ref<PlayerVitals>(p->getComponent<PlayerVitals>());
    return vitals_.get();
}

float InputControl::AccelerateInput(float input) {
    if (!std::isfinite(input)) return 0.0f;
    // One factor keeps its sign, so the square still points the right way: -0.5 becomes -0.25 at a
    // smoothed frame time of 1/60 s. At 1/30 s the same stick gives -0.5, which keeps the turn per
    // second steady across frame rates.
    return input * std::fabs(input) * Time::smoothDeltaTime() * 60.0f;
}

Vec2 InputControl::applyDeadzone(Vec2 stick, float dz) {
    if (!std::isfinite(stick.x) || !std::isfinite(stick.y)) return Vec2(0.0f);
    // The upper limit of 0.99 keeps the divisor below at 0.01 or more; a dead zone that is not
    // finite falls back to 0.15.
    dz = std::clamp(std::isfinite(dz) ? dz : 0.15f, 0.0f, 0.99f);
    const float len = glm::length(stick);
    // The second test matters when the dead zone is 0: a centred stick would pass the first and
    // then be divided by its zero length.
    if (len < dz || len <= 0.0f) return Vec2(0.0f);
    // Direction is kept and only the length is rescaled, so output starts from 0 at the edge of
    // the dead zone without a jump. With 0.15, a length of 0.575 gives 0.425 / 0.85 = 0.5, and
    // lengths above 1 count as 1.
    return stick / len * ((std::min(len, 1.0f) - dz) / (1.0f - dz));
}

void InputControl::poll() {
    PlayerVitals* v = vitals();
    if (!v) {
        // With no player to act for, the trigger is released; the other fields keep their last
        // values.
        fireHold = false;
        return;
    }

    const float right = held("Right") ? 1.0f : 0.0f;
    const float left = held("Left") ? 1.0f : 0.0f;
    const float fwd = held("Forward") ? 1.0f : 0.0f;
    const float back = held("Back") ? 1.0f : 0.0f;
    moveXButton = right - left;
    moveYButton = fwd - back;

    const Vec2 move = applyDeadzone({Input::getAxis("Joystick Move X"), Input::getAxis("Joystick Move Y")}, deadzone);
    const Vec2 look = applyDeadzone({Input::getAxis("Joystick Look X"), Input::getAxis("Joystick Look Y")}, deadzone);
    // Keys and stick add up, so the sum is limited: the Right key with the stick at 0.6 makes 1.6
    // and is cut to 1.
    moveX = std::clamp(moveXButton + move.x, -1.0f, 1.0f);
    moveY = std::clamp(moveYButton + move.y, -1.0f, 1.0f);
    // Acceleration comes after the dead zone, so it works on the rescaled length. The mouse is
    // added raw below, because its axis is not a stick deflection.
    lookStickX = AccelerateInput(look.x);
    lookStickY = AccelerateInput(look.y);
    lookX = Input::getAxis("Mouse X") + lookStickX;
    lookY = Input::getAxis("Mouse Y") + lookStickY;

    // The keys and the trigger obey the same tutorial lock as the HUD's fire button.
    const bool keyFire = Input::getAxis("Xbox R Trigger") > 0.1f || pressed("Fire");
    // A fire key counts for the frame it goes down, the analogue trigger for as long as it is past
    // 0.1, and the HUD latch until its button comes up.
    fireHold = fireHoldUI || (keyFire && !aimtutorial::fireLocked());
    zoomHold = zooming_now;
    // The R key lasts one frame here, but a held HUD button keeps this true on every poll, so
    // readers must cope with repeats.
    reloadPress = pressed("Reload") || reloadHoldUI;

    readDpad();
    readNamedInputs();
}

// Makes presses out of an axis by comparing it with the previous poll. Going from 0 to 1 gives a
// right press and hold, staying at 1 gives the hold alone, and jumping from 1 to -1 gives a left
// press at once.
void InputControl::readDpad() {
    const float x = Input::getAxis("Xbox Dpad X");
    const float y = Input::getAxis("Xbox Dpad Y");
    xboxDpadRightHold = x > 0.0f;
    xboxDpadLeftHold = x < 0.0f;
    xboxDpadUpHold = y > 0.0f;
    xboxDpadDownHold = y < 0.0f;
    // A press is the first frame the pad leaves the centre in that direction.
    xboxDpadRightPress = x > 0.0f && lastDpadX_ <= 0.0f;
    xboxDpadLeftPress = x < 0.0f && lastDpadX_ >= 0.0f;
    xboxDpadUpPress = y > 0.0f && lastDpadY_ <= 0.0f;
    xboxDpadDownPress = y < 0.0f && lastDpadY_ >= 0.0f;
    // Stored after the comparisons; stored earlier, the old and new values would be equal and no
    // press would ever register.
    lastDpadX_ = x;
    lastDpadY_ = y;
}

void InputControl::readNamedInputs() {
    fireModePress = pressed("Fire Mode");
    jumpHold = held("Jump");
    jumpPress = pressed("Jump");
    crouchHold = held("Crouch");
    proneHold = held("Prone");
    sprintHold = held("Sprint");
    leanLeftHold = held("Lean Left");
    leanRightHold = held("Lean Right");
    useHold = held("Use");
    usePress = pressed("Use");
    usePressUp = Input::getButtonUp("Use");
    toggleCameraHold = held("Toggle Camera");
    toggleCameraDown = pressed("Toggle Camera");
    grenadeHold = held("Throw Grenade");
    meleePress = pressed("Melee Attack");
    flashlightPress = pressed("Toggle Flashlight");
    holsterPress = pressed("Holster Weapon");
    dropPress = pressed("Drop Weapon");
    bulletTimePress = pressed("Bullet Time");
    deadzonePress = pressed("Toggle Deadzone Aiming");
    helpPress = pressed("Help");
    menuPress = pressed("Main Menu");
    pausePress = pressed("Pause");
    selectNextPress = pressed("Select Next Weapon");
    selectPrevPress = pressed("Select Previous Weapon");
    selectGrenPress = pressed("Select Next Grenade");
    // Entry i here must pair with entry i of the names below. The order is spelled out because the
    // fields are declared with weapon 0 last.
    bool* weap[10] = {&selectWeap0Press, &selectWeap1Press, &selectWeap2Press, &selectWeap3Press, &selectWeap4Press,
                      &selectWeap5Press, &selectWeap6Press, &selectWeap7Press, &selectWeap8Press, &selectWeap9Press};
    static const char* const weapNames[10] = {"Select Weapon 0", "Select Weapon 1", "Select Weapon 2", "Select Weapon 3",
                                              "Select Weapon 4", "Select Weapon 5", "Select Weapon 6", "Select Weapon 7",
                                              "Select Weapon 8", "Select Weapon 9"};
    for (int i = 0; i <= 9; ++i) *weap[i] = Input::getButtonDown(weapNames[i]);
    mouseWheel = Input::getAxis("Mouse Scroll Wheel");
}

// Sets a latch that holds until ButtonUp gets an object with the same tag; objects with other tags
// are ignored. The fire latch reaches the weapon as fireHold at the next poll.
void InputControl::ButtonDown(GameObject* obj) {
    if (!obj) return;
    if (obj->compareTag("FireButton")) {
        fireHoldUI = true;
        aimtutorial::report(TutorialTask::FireTheBullet);
    } else if (obj->compareTag("ReloadButton")) {
        reloadHoldUI = true;
    } else if (obj->compareTag("ZoomButton")) {
        zooming_now = true;
    }
}

void InputControl::ButtonUp(GameObject* obj) {
    if (!obj) return;
    if (obj->compareTag("FireButton"))
        fireHoldUI = false;
    else if (obj->compareTag("ReloadButton"))
        reloadHoldUI = false;
    else if (obj->compareTag("ZoomButton"))
        zooming_now = false;
}

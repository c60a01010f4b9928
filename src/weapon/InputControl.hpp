#pragma once
// The player's input state for one frame, read by the weapon and the first-person kit: the HUD's
// fire, reload and zoom buttons (latched between their down and up), the look pad's zoom hold,
// and the engine's named buttons and axes for a keyboard, mouse or gamepad.
//
// Desktop controls: Space (or left Ctrl, F, the gamepad's A or right trigger) fires, R reloads,
// the mouse wheel or the left trigger zooms, and dragging the mouse on the look area or the
// right stick looks.
#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/scene/Describe.hpp"

class InputControl : public platform::Behaviour, public platform::SightsInput {
public:
    // --- This frame's state, as the weapon reads it -----------------------------------------
    bool fireHold = false;
    bool reloadPress = false;
    bool zoomHold = false;
    // --- Latched by the HUD buttons and the zoom slider ---------------------------------------
    bool fireHoldUI = false;
    bool reloadHoldUI = false;
    bool zooming_now = false;

    float deadzone = 0.15f;
    float moveX = 0.0f, moveY = 0.0f;
    float lookX = 0.0f, lookY = 0.0f;
    float moveXButton = 0.0f, moveYButton = 0.0f;
    // The look stick after the dead zone and acceleration (lookX/lookY without the mouse).
    float lookStickX = 0.0f, lookStickY = 0.0f;

    bool fireModePress = false;
    bool jumpHold = false, jumpPress = false;
    bool crouchHold = false, proneHold = false, sprintHold = false;
    bool leanLeftHold = false, leanRightHold = false;
    bool useHold = false, usePress = false, usePressUp = false;
    bool toggleCameraHold = false, toggleCameraDown = false;
    bool grenadeHold = false;
    bool meleePress = false, flashlightPress = false, holsterPress = false, dropPress = false;
    bool bulletTimePress = false, deadzonePress = false, helpPress = false, menuPress = false, pausePress = false;
    bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
    bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false, selectWeap4Press = false,
         selectWeap5Press = false, selectWeap6Press = false, selectWeap7Press = false, selectWeap8Press = false,
         selectWeap9Press = false, selectWeap0Press = false;
    float mouseWheel = 0.0f;
    bool xboxDpadLeftHold = false, xboxDpadRightHold = false, xboxDpadUpHold = false, xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false, xboxDpadRightPress = false, xboxDpadUpPress = false, xboxDpadDownPress = false;

    // HUD buttons, told apart by tag: "FireButton", "ReloadButton", "ZoomButton".
    void ButtonDown(platform::GameObject* obj);
    void ButtonUp(platform::GameObject* obj);

    // input x |input| x smoothed frame time x 60: fine control near the centre of a stick.
    static float AccelerateInput(float input);
    // A stick vector with the dead zone taken out and the rest rescaled to 0..1.
    static platform::Vec2 applyDeadzone(platform::Vec2 stick, float deadzone);
    // The keys and pad controls of the desktop game (Space fires, R reloads); also called on awake.
    static void mapDesktopControls();

    // Reads this frame's input. Runs in the input phase, after the HUD has had its pointer events,
    // so every update of the frame sees the same state.
    void poll();

    bool zoomHeld() const override { return zooming_now; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<InputControl>& t);

private:
    void readNamedInputs();
    void readDpad();
    platform::PlayerVitals* vitals();

    platform::Ref<platform::PlayerVitals> vitals_;
    platform::Engine::HookId hook_;
    bool hooked_ = false;
    float lastDpadX_ = 0.0f, lastDpadY_ = 0.0f;
};

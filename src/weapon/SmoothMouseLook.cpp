/*
 * Turns two accumulated angles into a smoothed view orientation. start fixes the reference
 * orientation and loads the level's limits, and each update clamps rotationX and rotationY, builds
 * the target with targetRotation and slerps part of the way to it. The touch subscriptions, held
 * between onEnable and onDisable, keep isTouchMoved current and report the look-around tutorial
 * task; they do not change the angles.
 */
#include "weapon/SmoothMouseLook.hpp"

#include <algorithm>
#include <cmath>

#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "weapon/AimTutorialTasks.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/TouchScriptNavy.hpp"

using namespace platform;

void SmoothMouseLook::Constraint::describe(TypeBuilder<Constraint>& t) {
    t.LS_FIELD(minX).LS_FIELD(maxX).LS_FIELD(minY).LS_FIELD(maxY);
}

void SmoothMouseLook::describe(TypeBuilder<SmoothMouseLook>& t) {
    t.LS_FIELD(rotationX)
        .LS_FIELD(rotationY)
        .LS_FIELD(minimumX)
        .LS_FIELD(maximumX)
        .LS_FIELD(minimumY)
        .LS_FIELD(maximumY)
        .LS_FIELD(smoothSpeed)
        .LS_FIELD(sensitivity)
        .LS_FIELD(dzAiming)
        .method("UpdateConstraint", &SmoothMouseLook::UpdateConstraint);
}

// A non-finite angle counts as 0 before clamping. With limits of -360 to 360, 365 becomes 5, the
// same direction, and -365 becomes -5; with -85 to 85, 100 stops at 85.
float SmoothMouseLook::ClampAngle(float angle, float min, float max) {
    if (!std::isfinite(angle)) angle = 0.0f;
    if (min > max) std::swap(min, max);
    return std::clamp(std::fmod(angle, 360.0f), min, max);
}

void SmoothMouseLook::applyConstraint(const Constraint& c) {
    const bool finite =
        std::isfinite(c.minX) && std::isfinite(c.maxX) && std::isfinite(c.minY) && std::isfinite(c.maxY);
    // One bad value rejects all four, so old and new limits never mix.
    if (!finite) {
        Log::debug("SmoothMouseLook: the level's look limits are not numbers; keeping the defaults");
        return;
    }
    // Limits given in reverse are put in order: 40 and -40 become -40 to 40.
    minimumX = std::min(c.minX, c.maxX);
    maximumX = std::max(c.minX, c.maxX);
    minimumY = std::min(c.minY, c.maxY);
    maximumY = std::max(c.minY, c.maxY);
}

void SmoothMouseLook::UpdateConstraint() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (!gm) return;
    const int n = SessionManager::currentLevelNumber;
    // The level number indexes levelsArr directly; outside it, as with any missing object here,
    // the current limits stay.
    if (n < 0 || n >= static_cast<int>(gm->levelsArr.size())) return;
    GameObject* level = gm->levelsArr[static_cast<size_t>(n)].get();
    if (!level) return;
    const LevelScript* script = level->getComponent<LevelScript>();
    if (!script) return;
    Constraint c;
    c.minX = script->constraint.minX;
    c.maxX = script->constraint.maxX;
    c.minY = script->constraint.minY;
    c.maxY = script->constraint.maxY;
    applyConstraint(c);
}

void SmoothMouseLook::start() {
    myTransform = Ref<Transform>(&transform());
    Camera* cam = Camera::main();
    if (cam)
        if (auto* rig = cam->getComponent<CameraRig>()) playerObj = rig->playerObj;
    if (!playerObj)
        if (Engine* e = gameObject().engine()) playerObj = Ref<GameObject>(e->findWithTag("Player"));
    if (playerObj) InputComponent = Ref<InputControl>(playerObj->getComponent<InputControl>());
    if (auto* body = getComponent<Rigidbody>()) body->setFreezeRotation(true);
    sensitivityAmt = sensitivity;
    const Vec3 e = cam ? cam->transform().eulerAngles() : transform().eulerAngles();
    // Roll is dropped, and the angles count from this starting view, so rotationX and rotationY of
    // 0 mean the orientation found here.
    originalRotation = math::euler(e.x, e.y, 0.0f);
    UpdateConstraint();
}

void SmoothMouseLook::onEnable() {
    beginSub_ = TouchScriptNavy::onTouchBeginEvent.subscribe([this](float x, float y) { touchBegin(x, y); });
    moveSub_ = TouchScriptNavy::onTouchMovEvent.subscribe([this](float x, float y) { touchmove(x, y); });
    endSub_ = TouchScriptNavy::onTouchEndEvent.subscribe([this](float x, float y) { touchend(x, y); });
}

void SmoothMouseLook::onDisable() {
    beginSub_.reset();
    moveSub_.reset();
    endSub_.reset();
}

void SmoothMouseLook::touchBegin(float, float) {}

void SmoothMouseLook::touchmove(float, float) { isTouchMoved = true; }

void SmoothMouseLook::touchend(float, float) {
    isTouchMoved = false;
    aimtutorial::report(TutorialTask::DragToLookAround);
}

Quat SmoothMouseLook::targetRotation() const {
    const Quat yaw = math::angleAxis(rotationX, math::up());
    // The two minus signs cancel: this is a turn of rotationY about right. Coming after yaw in the
    // product, it tilts about the already yawed axis, so the pair adds no roll.
    const Quat pitch = math::angleAxis(-rotationY, -math::right());
    return originalRotation * yaw * pitch;
}

void SmoothMouseLook::update() {
    const float scale = Time::timeScale();
    const float sdt = Time::smoothDeltaTime();
    // Written as negations so that a NaN also returns; a paused scale of 0 would divide by zero
    // below.
    if (!(scale > 0.0f) || !(sdt > 0.0f)) return;
    // Written back, so pushing past a limit builds nothing up to unwind later.
    rotationX = ClampAngle(rotationX, minimumX, maximumX);
    rotationY = ClampAngle(rotationY, minimumY, maximumY);
    inputY = rotationY;
    Transform* t = myTransform ? myTransform.get() : &transform();
    // The smoothed frame time is scaled; dividing by the scale keeps the response in real time.
    const float k = std::clamp(smoothSpeed * sdt * 60.0f / scale, 0.0f, 1.0f);
    // With smoothSpeed 0.35 at 60 frames a second, k is 0.35; at a time scale of 0.25 the scaled
    // frame time is 1/240 and k is again 0.35.
    t->setRotation(math::slerp(t->rotation(), targetRotation(), k));
}

/*
 * Begin saves the shot's objects and the current physics step, then starts Death_timer, a
 * coroutine that polls the distance each frame, slows the clock, shows the kill camera and gives
 * time back. While that camera shows, update may cut the hold short through skipToEnd. Both routes
 * end in finish, which clears the flags and raises the event. restoreTime writes back the step
 * saved by Begin.
 */
#include "projectiles/KillCamSequence.hpp"

#include <algorithm>
#include <cmath>

#include "mission/GamePlayManager.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Device.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Input.hpp"
#include "projectiles/Bullet.hpp"
#include "util/SceneProps.hpp"
#include "weapon/Damageable.hpp"

using namespace platform;

void KillCamSequence::describe(TypeBuilder<KillCamSequence>& t) {
    t.LS_FIELD(firstWait)
        .LS_FIELD(closeDistance)
        .LS_FIELD(slowTimeScale)
        .LS_FIELD(stepPerTimeScale)
        .LS_FIELD(pivotTurn)
        .LS_FIELD(pivotTurnTime)
        .LS_FIELD(killCamDelay)
        .LS_FIELD(killCamHold)
        .LS_FIELD(frameFill)
        .LS_FIELD(minimumDistance)
        .LS_FIELD(mainCamera);
}

// A null bullet or target is accepted: after firstWait the coroutine finds it missing and ends the
// sequence with false.
void KillCamSequence::Begin(Transform* bullet, Transform* target, Transform* pivot, GameObject* deathCamera) {
    if (running_) {
        Log::debug("KillCamSequence: already running; a second finishing shot is ignored");
        return;
    }
    const float step = Time::fixedDeltaTime();
    // This value is written back at the end, so a zero or non-finite step is replaced by 0.02.
    stepBefore_ = std::isfinite(step) && step > 0.0f ? step : 0.02f;
    pivot_ = pivot;
    deathCamera_ = deathCamera;
    bullet_ = bullet;
    bulletComponent_ = bullet ? bullet->gameObject().getComponent<Bullet>() : nullptr;
    killCamOn_ = false;
    running_ = true;
    startRoutine(Death_timer(Ref<Transform>(bullet), Ref<Transform>(target)));
}

Routine KillCamSequence::Death_timer(Ref<Transform> bullet, Ref<Transform> target) {
    co_await seconds(firstWait);
    for (;;) {
        Transform* b = bullet.get();
        Transform* t = target.get();
        // Checked anew each frame, since either object can go between two frames; one queued for
        // destruction already counts as gone.
        if (!b || !t || b->gameObject().destroyQueued() || t->gameObject().destroyQueued()) {
            // Nothing will ever come within reach: give the game back now.
            Log::debug("KillCamSequence: the bullet or its target is gone; back to normal time");
            restoreTime();
            restoreMainCamera();
            if (GameObject* cam = deathCamera_.get()) cam->setActive(false);
            finish(false);
            co_return;
        }
        if (glm::distance(b->position(), t->position()) <= closeDistance) break;
        co_await nextFrame();
    }

    if (Transform* t = target.get()) frameVictim(*t);
    if (Transform* p = pivot_.get()) {
        // The turn is added to the present yaw, so 30 becomes 105 with the default 75; pitch and
        // roll go to zero.
        const float yaw = p->localEulerAngles().y;
        Tweens::localRotate(*p, Vec3(0.0f, yaw + pivotTurn, 0.0f), pivotTurnTime).setTimeScale(1.0f);
    }
    slowed_ = true;
    Time::setTimeScale(slowTimeScale);
    // With the defaults the step is 0.08 x 0.08 = 0.0064 game seconds, about 12.5 physics steps
    // per real second.
    Time::setFixedDeltaTime(slowTimeScale * stepPerTimeScale);
    // Real seconds, because one scaled second would last 12.5 real ones at a time scale of 0.08.
    co_await realSeconds(killCamDelay);

    Device::vibrate();
    if (GameObject* cam = deathCamera_.get()) {
        cam->setActive(true);
        if (auto* shake = cam->getComponent<Shake>()) shake->setEnabled(true);
    }
    killCamOn_ = true;
    co_await realSeconds(killCamHold);

    restoreTime();
    finish(true);
}

void KillCamSequence::frameVictim(Transform& target) {
    Transform* pivot = pivot_.get();
    GameObject* cam = deathCamera_.get();
    if (!pivot || !cam) return;
    // The person is the topmost object above the hit collider that takes damage; a drone or a
    // prop is the collider's own object.
    Transform* root = &target;
    // The walk goes on past the first match, so the highest Damageable wins; with none, the target
    // itself is framed.
    for (Transform* t = &target; t; t = t->parent())
        if (!t->gameObject().getComponents<Damageable>().empty()) root = t;
    Vec3 lo(0.0f), hi(0.0f);
    bool any = false;
    for (MeshRenderer* r : root->gameObject().getComponentsInChildren<MeshRenderer>()) {
        Vec3 a, b;
        r->worldBounds(a, b);
        // One NaN or infinite coordinate makes the sum non-finite, so a single test rejects the
        // whole box.
        if (!std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z)) continue;
        // The first box replaces the zero seeds; merging with them would stretch the bounds to the
        // world origin.
        lo = any ? glm::min(lo, a) : a;
        hi = any ? glm::max(hi, b) : b;
        any = true;
    }
    if (!any) {
        lo = hi = target.position();
    }
    const Vec3 middle = (lo + hi) * 0.5f;
    const Vec3 size = hi - lo;
    float fov = 40.0f, aspect = 16.0f / 9.0f;
    if (auto* c = cam->getComponent<Camera>()) {
        if (std::isfinite(c->fieldOfView) && c->fieldOfView > 1.0f) fov = c->fieldOfView;
        const float a = c->aspect();
        if (std::isfinite(a) && a > 0.1f) aspect = a;
    }
    const float fill = std::clamp(frameFill, 0.2f, 1.0f);
    const float halfTan = std::tan(glm::radians(fov * 0.5f));
    const float across = std::max(size.x, size.z);
    // The largest of three distances wins. For a body 1.8 high and 0.6 wide at 40 degrees, 16:9
    // and fill 0.7, height needs 0.9 / (0.7 x 0.364) = 3.53, width 0.66 and the minimum is 1.5, so
    // 3.53 is used.
    const float distance =
        std::max({minimumDistance, size.y * 0.5f / (fill * halfTan), across * 0.5f / (fill * halfTan * aspect)});
    pivot->setPosition(middle);
    // The camera sits out along the pivot's z axis and is turned 180 degrees to look back at it,
    // so turning the pivot swings it round the victim.
    cam->transform().setLocalPosition(Vec3(0.0f, 0.0f, distance));
    cam->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
}

bool KillCamSequence::hitLanded() const {
    // A bullet that is gone delivered its hit on the way out.
    const Bullet* b = bulletComponent_.get();
    return !b || b->isTargetHit || b->gameObject().destroyQueued();
}

void KillCamSequence::update() {
    if (!running_ || !killCamOn_ || !hitLanded()) return;
    bool tapped = Input::getMouseButtonDown(0) || Input::getKeyDown("space");
    for (const Touch& t : Input::touches()) tapped = tapped || t.phase == TouchPhase::Began;
    if (tapped) skipToEnd();
}

void KillCamSequence::skipToEnd() {
    // Stopped first, or Death_timer would wake after its hold and raise the finished event a
    // second time.
    stopAllRoutines();
    restoreTime();
    finish(true);
}

void KillCamSequence::restoreTime() {
    Time::setTimeScale(1.0f);
    Time::setFixedDeltaTime(stepBefore_);
    slowed_ = false;
}

void KillCamSequence::restoreMainCamera() {
    GameObject* cam = mainCamera.get();
    if (!cam)
        if (GamePlayManager* gm = GamePlayManager::instance.get()) cam = gm->MainCamera.get();
    if (!cam) return;
    if (auto* c = cam->getComponent<Camera>()) c->setEnabled(true);
    if (auto* ears = cam->getComponent<AudioListener>()) ears->setEnabled(true);
}

void KillCamSequence::finish(bool reached) {
    // Cleared before the event, so a subscriber may call Begin from its handler.
    running_ = false;
    killCamOn_ = false;
    if (OnKillCamFinished.hasSubscribers()) OnKillCamFinished.raise(reached);
}

void KillCamSequence::onDestroy() {
    // Going with the scene in the middle of the crawl: the next scene starts at normal speed.
    if (running_) restoreTime();
    running_ = false;
}

#include "projectiles/KillCamSequence.hpp"

#include <cmath>

#include "mission/GamePlayManager.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/services/Device.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"
#include "util/SceneProps.hpp"

using namespace platform;

void KillCamSequence::describe(TypeBuilder<KillCamSequence>& t) {
    t.field("firstWait", &KillCamSequence::firstWait)
        .field("closeDistance", &KillCamSequence::closeDistance)
        .field("slowTimeScale", &KillCamSequence::slowTimeScale)
        .field("stepPerTimeScale", &KillCamSequence::stepPerTimeScale)
        .field("pivotTurn", &KillCamSequence::pivotTurn)
        .field("pivotTurnTime", &KillCamSequence::pivotTurnTime)
        .field("killCamDelay", &KillCamSequence::killCamDelay)
        .field("killCamHold", &KillCamSequence::killCamHold)
        .field("mainCamera", &KillCamSequence::mainCamera);
}

void KillCamSequence::Begin(Transform* bullet, Transform* target, Transform* pivot, GameObject* deathCamera) {
    if (running_) {
        Log::debug("KillCamSequence: already running; a second finishing shot is ignored");
        return;
    }
    const float step = Time::fixedDeltaTime();
    stepBefore_ = std::isfinite(step) && step > 0.0f ? step : 0.02f;
    pivot_ = pivot;
    deathCamera_ = deathCamera;
    running_ = true;
    startRoutine(Death_timer(Ref<Transform>(bullet), Ref<Transform>(target)));
}

Routine KillCamSequence::Death_timer(Ref<Transform> bullet, Ref<Transform> target) {
    co_await seconds(firstWait);
    for (;;) {
        Transform* b = bullet.get();
        Transform* t = target.get();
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

    if (Transform* p = pivot_.get()) {
        const float yaw = p->localEulerAngles().y;
        Tweens::localRotate(*p, Vec3(0.0f, yaw + pivotTurn, 0.0f), pivotTurnTime).setTimeScale(1.0f);
    }
    slowed_ = true;
    Time::setTimeScale(slowTimeScale);
    Time::setFixedDeltaTime(slowTimeScale * stepPerTimeScale);
    co_await realSeconds(killCamDelay);

    Device::vibrate();
    if (GameObject* cam = deathCamera_.get()) {
        cam->setActive(true);
        if (auto* shake = cam->getComponent<Shake>()) shake->setEnabled(true);
    }
    co_await realSeconds(killCamHold);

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
    running_ = false;
    if (OnKillCamFinished.hasSubscribers()) OnKillCamFinished.raise(reached);
}

void KillCamSequence::onDestroy() {
    // Going with the scene in the middle of the crawl: the next scene starts at normal speed.
    if (running_) restoreTime();
    running_ = false;
}

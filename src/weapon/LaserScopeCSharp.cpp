/*
 * Runs a sniper's laser from switch-on to shot. ResetTarget detaches the laser, hangs the aim
 * points under the camera and starts them closing in; update then turns the beam towards one point
 * after another. Once the points have met and the beam reaches one, a delayed routine raises
 * OnCharacterDied. The static suspended flag is shared by all lasers, so one pending shot freezes
 * the rest, and onDisable releases it if that shot is cancelled.
 */
#include "weapon/LaserScopeCSharp.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/AI.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Math.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace {
// Aim points closer than this count as one spot (the tween ends them exactly on it).
constexpr float kSameSpot = 1e-4f;
}  // namespace

void LaserScopeCSharp::describe(TypeBuilder<LaserScopeCSharp>& t) {
    t.LS_FIELD(AIComponent)
        .LS_FIELD(mainCamTransform)
        .LS_FIELD(laserLookAtTargetSpeed)
        .LS_FIELD(PlayerHitSpawnPointsConvergeSpeed)
        .LS_FIELD(PlayerHitSpawnPoints)
        .LS_FIELD(positionOfLaserHitting)
        .LS_FIELD(lineRenderer)
        .LS_FIELD(NoDeathOnLaser)
        .LS_FIELD(startWhenShown)
        .method("ResetTarget", &LaserScopeCSharp::ResetTarget)
        .method("DestroyPlayer", &LaserScopeCSharp::DestroyPlayer);
}

void LaserScopeCSharp::awake() {
    if (!lineRenderer) lineRenderer = getComponent<LineRenderer>();
    // The beam stays dark until the sniper starts aiming.
    if (!isStarted)
        if (LineRenderer* line = lineRenderer.get()) line->setEnabled(false);
}

// Showing the laser again after a successful start does nothing, but a start that failed leaves
// isStarted false, so the next showing tries again.
void LaserScopeCSharp::onEnable() {
    if (startWhenShown && !isStarted) ResetTarget();
}

Transform* LaserScopeCSharp::aimPoint(size_t index) const {
    Transform* points = PlayerHitSpawnPoints.get();
    return points ? points->child(index) : nullptr;
}

void LaserScopeCSharp::ResetTarget() {
    if (isStarted) return;
    Transform* cam = mainCamTransform.get();
    if (!cam)
        if (Camera* main = Camera::main()) {
            cam = &main->transform();
            mainCamTransform = cam;
        }
    Transform* points = PlayerHitSpawnPoints.get();
    if (!cam || !points || points->childCount() == 0) {
        Log::warning("LaserScopeCSharp on '" + gameObject().name() +
                     "': no player camera or no aim points, the laser stays off");
        return;
    }
    isStarted = true;

    // The parent has to be noted before the detach below. hadCarrier_ stays true when the
    // reference empties, which lets update tell a lost carrier from a laser that never had one.
    if (Transform* parent = transform().parent()) {
        carrier_ = &parent->gameObject();
        hadCarrier_ = true;
    }
    transform().setParent(nullptr, true);
    if (LineRenderer* line = lineRenderer.get()) line->setEnabled(true);

    points->setParent(cam, false);
    points->setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    points->setLocalPosition(positionOfLaserHitting ? positionOfLaserHitting->localPosition() : Vec3(0.0f, 0.0f, 1.0f));

    // The offsets are saved before startConvergence, which can zero them at once; update puts them
    // back for a second attempt.
    spread_.clear();
    for (Transform* p : points->children()) spread_.push_back(p->localPosition());

    const int pick = Random::range(0, static_cast<int>(points->childCount()));
    targetSpawnPoint = aimPoint(static_cast<size_t>(pick));
    if (Transform* target = targetSpawnPoint.get()) transform().lookAt(target->position());
    rotation = true;
    startConvergence();
}

void LaserScopeCSharp::startConvergence() {
    Transform* points = PlayerHitSpawnPoints.get();
    if (!points) return;
    const float seconds = PlayerHitSpawnPointsConvergeSpeed;
    for (Transform* p : points->children()) {
        // A running tween would pull against the new one or undo the snap to zero. At 20 seconds a
        // point 0.5 off centre is at 0.25 after 10; a zero, negative or non-finite time puts it on
        // the centre immediately.
        Tweens::kill(*p);
        if (std::isfinite(seconds) && seconds > 0.0f)
            Tweens::localMove(*p, Vec3(0.0f), seconds).setEase(Ease::Linear);
        else
            p->setLocalPosition(Vec3(0.0f));
    }
}

bool LaserScopeCSharp::aimPointsConverged() const {
    Transform* first = aimPoint(0);
    if (!first) return false;
    const Vec3 spot = first->position();
    for (Transform* p : PlayerHitSpawnPoints->children())
        if (glm::length(p->position() - spot) > kSameSpot) return false;
    return true;
}

void LaserScopeCSharp::drawBeam(float length) {
    LineRenderer* line = lineRenderer.get();
    if (!line) return;
    line->setPositionCount(2);
    if (line->useWorldSpace) {
        const Vec3 from = transform().position();
        line->setPosition(0, from);
        line->setPosition(1, from + transform().forward() * length);
    } else {
        // Local space of the line's own object, which need not be the laser's.
        const Transform& lt = line->transform();
        const Vec3 from = transform().position();
        line->setPosition(0, lt.inverseTransformPoint(from));
        line->setPosition(1, lt.inverseTransformPoint(from + transform().forward() * length));
    }
}

void LaserScopeCSharp::update() {
    // Detached, the laser no longer follows its sniper's object around: when that object is
    // gone or switched off (the level closed, the sniper removed), the laser goes with it.
    if (hadCarrier_ && (!carrier_ || !carrier_->activeInHierarchy())) {
        gameObject().setActive(false);
        return;
    }
    if (rearm_ && !suspended) {
        // The player lived through the shot (a revive): the sniper has to find him again.
        rearm_ = false;
        if (Transform* points = PlayerHitSpawnPoints.get())
            for (size_t i = 0; i < points->childCount() && i < spread_.size(); ++i)
                points->child(i)->setLocalPosition(spread_[i]);
        startConvergence();
    }
    if (!rotation || suspended || SessionManager::isSlowMotion) return;
    Transform* target = targetSpawnPoint.get();
    if (!target) return;

    const Vec3 from = transform().position();
    const Vec3 toTarget = target->position() - from;
    const float distance = glm::length(toTarget);
    if (distance > 1e-5f) {
        // The step is a share of the remaining angle: at speed 0.2 a 0.02 second frame closes 0.4
        // percent of it, so the beam slows as it nears the point.
        const float step = std::clamp(Time::deltaTime() * laserLookAtTargetSpeed, 0.0f, 1.0f);
        const Quat want = math::lookRotation(toTarget / distance);
        transform().setRotation(math::slerp(transform().rotation(), want, step));
    }
    // The miss is measured at the target's own distance, so the same angle counts for more further
    // away: at 10 units, 1 degree misses by about 0.17 and keeps turning, while 0.5 degree misses
    // by about 0.09 and locks.
    const Vec3 onBeam = from + transform().forward() * distance;
    playerDistance = glm::length(onBeam - target->position());
    drawBeam(distance);

    if (playerDistance > kLockDistance) return;
    // Resting on one aim point: sweep over to the other one.
    const bool onFirst = target->gameObject().name().find('1') != std::string::npos;
    if (Transform* next = aimPoint(onFirst ? 1 : 0)) targetSpawnPoint = next;
    // The target has already moved on, so until the points meet each lock only reverses the sweep.
    if (!aimPointsConverged()) return;

    if (NoDeathOnLaser) {
        if (LineRenderer* line = lineRenderer.get()) line->setEnabled(false);
        // isStarted stays true, so ResetTarget will not start this laser again.
        rotation = false;
        return;
    }
    // Without a listener the lock is dropped before suspended is set, so no laser freezes for a
    // shot nobody hears.
    if (!OnCharacterDied.hasSubscribers()) return;
    suspended = true;
    killPending_ = true;
    shot_ = startRoutine(shotAfterLock());
}

Routine LaserScopeCSharp::shotAfterLock() {
    co_await seconds(kShotDelay);
    // Cleared before the event, so a listener that disables this laser does not make onDisable
    // lift suspended; the mission does that after a kill.
    killPending_ = false;
    DestroyPlayer();
    rearm_ = true;
}

void LaserScopeCSharp::DestroyPlayer() {
    if (OnCharacterDied.hasSubscribers()) OnCharacterDied.raise();
}

void LaserScopeCSharp::onDisable() {
    // The sniper went down (or his laser was switched off) before the shot landed: the player
    // lives, and the other snipers must not stay frozen by a kill that never happens.
    if (!killPending_) return;
    stopRoutine(shot_);
    killPending_ = false;
    suspended = false;
}

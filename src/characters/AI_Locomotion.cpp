// Carrying out the brain's decisions: the navigation agent, the animation that matches the speed
// (a state-machine animator or named clips), turning to the target, the model's yaw, footsteps
// and the taunt and alert lines.
#include "characters/AI.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

// --- Animation ---------------------------------------------------------------------------------

void AI::setupAnimation() {
    // With no model linked, the search for the animation component starts at the character's own
    // object.
    GameObject* model = objectWithAnims ? &objectWithAnims->gameObject() : &gameObject();
    if (useAnimator) {
        if (!AnimatorComponent) AnimatorComponent = Ref<Animator>(model->getComponentInChildren<Animator>(true));
        return;
    }
    if (!AnimationComponent) AnimationComponent = Ref<Animation>(model->getComponentInChildren<Animation>(true));
    Animation* a = AnimationComponent.get();
    if (!a) return;
    // The three movement clips share one layer, while the layer of the shoot and reload clips is
    // left as it is. A name without a state is skipped, so a model may lack some of the clips.
    for (const std::string* name : {&idleAnim, &walkAnim, &runAnim})
        if (AnimationState* s = a->state(*name)) s->layer = -1;
    if (AnimationState* s = a->state(walkAnim)) s->speed = walkAnimSpeed;
    if (AnimationState* s = a->state(shootAnim)) s->speed = shootAnimSpeed;
    if (AnimationState* s = a->state(runAnim)) s->speed = runAnimSpeed;
    a->stop();
}

void AI::idlePose() {
    if (useAnimator) {
        setAnimBool("Idle", true);
        setAnimBool("Walk", false);
        setAnimBool("Run", false);
    } else if (!shootingStarted) {
        playClip(idleAnim);
    }
}

void AI::setAnimBool(const char* name, bool value) {
    if (Animator* a = AnimatorComponent.get()) a->setBool(name, value);
}

void AI::playClip(const std::string& name, bool restart) {
    Animation* a = AnimationComponent.get();
    if (!a || name.empty()) return;
    // A clip that already plays goes on (every pass asks again); a shot starts its clip anew.
    if (!restart && a->isPlaying(name)) return;
    // The rewind comes first so that a shot fired while the last shot's clip still runs shows from
    // its first frame.
    if (restart) a->rewind(name);
    a->play(name);
}

void AI::crossFadeClip(const std::string& name, float seconds) {
    Animation* a = AnimationComponent.get();
    if (!a || name.empty()) return;
    // Travel asks for this clip on each pass, so without this check the fade would start over
    // again and again.
    if (a->isPlaying(name)) return;
    a->crossFade(name, seconds);
}

void AI::stopClips() {
    if (Animation* a = AnimationComponent.get()) a->stop();
}

float AI::clipLength(const std::string& name) const {
    Animation* a = AnimationComponent.get();
    const AnimationState* s = a ? a->state(name) : nullptr;
    // A missing clip counts as 0 seconds, so the pause in Shoot then shrinks to its delay and
    // random part.
    return s ? s->length() : 0.0f;
}

// --- Travel and speed --------------------------------------------------------------------------

void AI::TravelToPoint(Vec3 position) {
    if (!attackFinished) return;  // a shot cycle holds the character where it stands
    NavAgent* a = agent.get();
    if (!a || !a->enabled() || !a->isOnNavMesh()) return;
    a->setDestination(position);
    a->isStopped = false;
    a->speed = speedAmt;
    // This comes after setDestination because SetSpeed shows a run or walk only while the agent
    // has a path. The agent and the animation get the same speedAmt, which keeps the feet in step
    // with the motion.
    SetSpeed(speedAmt);
}

// Picks one of three states from the speed and the agent's path. With the default walkSpeed of 1,
// a speed of 6 runs, 1 walks and 0 stands. Without a path even a speed of 6 falls through to
// standing, so the character does not run on the spot. For named clips the standing branch also
// starts the reload, so a call with 0 can do more than change the pose.
void AI::SetSpeed(float speed) {
    NavAgent* ag = agent.get();
    const bool path = ag && ag->hasPath();
    if (speed > walkSpeed && path) {
        if (useAnimator) {
            setAnimBool("Attacking", false);
            setAnimBool("Run", true);
            setAnimBool("Walk", false);
            setAnimBool("Idle", false);
        } else {
            // A reload clip that is still playing is cut here once, so that it does not mix into
            // the run.
            if (reloadJustEnded) {
                reloadJustEnded = false;
                stopClips();
            }
            crossFadeClip(runAnim, 0.2f);
        }
        stepInterval = runStepTime;
    } else if (speed > 0.0f && path) {
        if (useAnimator) {
            setAnimBool("Attacking", false);
            setAnimBool("Walk", true);
            setAnimBool("Idle", false);
            setAnimBool("Run", false);
        } else {
            playClip(walkAnim);
        }
        stepInterval = walkStepTime;
    } else {
        if (useAnimator) {
            // Shoot puts attackTime 2 seconds ahead, so the animator goes back to idle only when
            // the shot cycle is over and that time has passed.
            if (attackFinished && attackTime < Time::time()) {
                setAnimBool("Idle", true);
                setAnimBool("Attacking", false);
            } else {
                setAnimBool("Idle", false);
            }
            setAnimBool("Walk", false);
            setAnimBool("Run", false);
        } else if (magzineSize > 0 && shootCount % magzineSize == 0) {
            // A magazine of 0 or less never reloads (and never divides by it).
            ++shootCount;
            isReloading = true;
            // The standing clip is held back during a reload so that it does not replace the
            // reload clip.
            startRoutine(ReloadComplete());
        } else if (!isReloading) {
            playClip(shootingStarted ? shootAnim : idleAnim);
        }
        // A negative interval silences PlayFootSteps and sends UpdateModelYaw back to idleYaw.
        stepInterval = -1.0f;
    }
}

// --- Turning -----------------------------------------------------------------------------------

void AI::startRotate(const Vec3& position, float speed, bool attacking) {
    if (rotateHandle_) stopRoutine(rotateHandle_);
    // A stopped routine does not reach its own last lines, so the flag is cleared here. Only one
    // turn started this way runs at a time.
    turning = false;
    rotateHandle_ = startRoutine(RotateTowards(position, speed, kTurnSeconds, attacking));
}

// Turns on the spot until turnTimer runs out, cancelRotate is set or the goal has no horizontal
// direction. It does not end early when the character already faces the goal, so an attacking turn
// keeps tracking the player.
Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    const float started = Time::time();
    SetSpeed(0.0f);
    stopAgent();
    while (Time::time() - started < turnTimer && !cancelRotate) {
        turning = true;
        Vec3 goal = position;
        // In pursuit the goal is the last place the target was seen. Otherwise an attacking turn
        // follows the player's eyes each frame, and other turns keep the point they were given.
        if (pursueTarget)
            goal = lastVisibleTargetPosition;
        else if (target && attacking && targetIsPlayer())
            goal = targetEyePoint();
        if (!pursueTarget) lastVisibleTargetPosition = goal;
        const Vec3 v = goal - transform().position();
        const Vec3 flat(v.x, 0.0f, v.z);
        // Only a goal right above or below leaves nothing to turn to; one due north or east
        // (x or z exactly 0) is faced like any other.
        if (glm::length(flat) < 1e-4f) break;
        const Quat to = math::lookRotation(flat);
        // The fraction applies to the angle that is left, so the turn slows as it closes in. At
        // speed 20 and a frame of 0.02 s it covers 0.4 of the rest, and from 0.05 s on the clamp
        // makes it the whole rest without overshoot.
        const Quat q = math::slerp(transform().rotation(), to, math::clamp01(rotationSpeed * Time::deltaTime()));
        const Vec3 e = math::eulerAngles(q);
        // Only the yaw is kept, which holds the body upright.
        transform().setRotation(math::euler(0.0f, e.y, 0.0f));
        co_await nextFrame();
    }
    // The cancel request is used up here, or it would also end the next turn at once.
    cancelRotate = false;
    turning = false;
}

// --- Model yaw and footsteps -------------------------------------------------------------------

Routine AI::UpdateModelYaw() {
    for (;;) {
        const float goal = stepInterval > 0.0f ? movingYaw : idleYaw;
        // The yaw changes at 180 degrees per second, so an offset of 45 degrees takes a quarter of
        // a second.
        yawAmt = math::moveTowards(yawAmt, goal, 180.0f * Time::deltaTime());
        if (Transform* m = objectWithAnims.get()) m->setLocalRotation(math::euler(0.0f, yawAmt, 0.0f));
        co_await nextFrame();
    }
}

Routine AI::PlayFootSteps() {
    for (;;) {
        if (!footSteps.empty() && stepInterval > 0.0f)
            if (AudioSource* s = footstepsFx.get()) {
                s->pitch = 1.0f;
                s->volume = footStepVol;
                const auto& clip = footSteps[static_cast<size_t>(Random::range(0, static_cast<int>(footSteps.size())))];
                if (clip) s->playOneShot(clip);
            }
        // The interval is read again after each step, and a new pace counts only once the current
        // wait is over. While standing, the routine must still yield each frame or this loop would
        // never give control back.
        if (stepInterval > 0.0f)
            co_await seconds(stepInterval);
        else
            co_await nextFrame();
    }
}

// --- Voice -------------------------------------------------------------------------------------

void AI::sayOn(const std::shared_ptr<AudioClip>& clip, float volume) {
    AudioSource* v = vocalFx.get();
    if (!v || !clip) return;
    v->volume = volume;
    v->pitch = Random::range(0.94f, 1.0f);
    v->spatialBlend = 1.0f;
    v->clip = clip;
    // All lines share one source and its clip, so a new line takes the place of the one before.
    v->play();
}

void AI::voicePass() {
    const float now = Time::time();
    // Taunts wait until the alert line has been spoken, unless there are no alert lines. This test
    // stands before the alert so that both do not start in the same pass.
    if (now - lastTauntTime > tauntDelay && Random::value() < tauntChance && (alertTaunt || alertSnds.empty()) &&
        !tauntSnds.empty()) {
        sayOn(tauntSnds[static_cast<size_t>(Random::range(0, static_cast<int>(tauntSnds.size())))], tauntVol);
        lastTauntTime = now;
    }
    if (!alertTaunt && !alertSnds.empty()) {
        sayOn(alertSnds[static_cast<size_t>(Random::range(0, static_cast<int>(alertSnds.size())))], alertVol);
        // The alert also restarts the taunt delay, so the first taunt comes more than tauntDelay
        // seconds later.
        lastTauntTime = now;
        alertTaunt = true;
    }
}

// The brain's timed passes: keeping a post, walking a route, the attack loop, one shot and a reload.
#include "characters/AI.hpp"
#include "characters/MissionLink.hpp"
#include "characters/NPCAttack.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

namespace {
// Height counts: a point 3 units straight overhead is farther than the default pickNextDestDist of
// 2.5 and is not reached.
float distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
}  // namespace

void AI::stopAgent() {
    if (NavAgent* a = agent.get(); a && a->enabled()) a->isStopped = true;
}

// For an animator, lookAtShooting keeps Idle from being set while shootingStarted holds. Named
// clips make that check in either case.
void AI::standStill(bool lookAtShooting) {
    speedAmt = 0.0f;
    stopAgent();
    SetSpeed(0.0f);
    if (useAnimator) {
        if (attackFinished && attackTime < Time::time() && (!lookAtShooting || !shootingStarted))
            setAnimBool("Idle", true);
        setAnimBool("Walk", false);
        setAnimBool("Run", false);
    } else if (!shootingStarted) {
        playClip(idleAnim);
    }
}

void AI::followThePlayer() {
    Transform* p = playerTransform.get();
    if (!p) return;
    const Vec3 pp = p->position();
    const float d = distance(transform().position(), pp);
    if (d > pickNextDestDist) {
        // With the default of 2.5, the character runs beyond 5, stands within 2.5 and walks in
        // between. The walk starts only when the last run is over 2 seconds old, which stops it
        // from flipping between the two near the limit.
        if (d > 2.0f * pickNextDestDist) {
            speedAmt = runSpeed;
            lastRunTime = Time::time();
        } else if (Time::time() - lastRunTime > 2.0f) {
            speedAmt = walkSpeed;
        }
        TravelToPoint(pp);
    } else {
        standStill(true);
    }
}

// Keeps the character near startPosition or with the player, and hands over to AttackTarget when
// something is noticed. The handover is awaited, so post movement rests until the fight returns.
Routine AI::StandWatch() {
    for (;;) {
        if (huntPlayer) {
            // SpawnNPC makes the start decision anew, and this routine ends so that it does not go
            // on steering the agent as well.
            SpawnNPC();
            co_return;
        }
        // A hit widens the range sixfold for 6 seconds, from 30 to 180 by default. It must be set
        // before CanSeeTarget, which measures against it.
        attackRangeAmt = Time::time() < attackedTime + kHitAlertSeconds ? attackRange * kHitSightFactor : attackRange;
        CanSeeTarget();
        if ((target && targetVisible) || heardPlayer || heardTarget) {
            co_await AttackTarget();
        } else if (TargetRegistry* reg = TargetRegistry::instance()) {
            // The attack test of this pass is already behind, so a target found here is acted on
            // in the next pass.
            reg->closestHostile(*this, *this, transform().position(), attackRangeAmt, factionNum);
        }
        // attackTime lies in the future after a shot, so the character holds its ground for about
        // 2 seconds before it walks back.
        if (attackTime < Time::time()) {
            if (!followPlayer || orderedMove) {
                if (distance(transform().position(), startPosition) > pickNextDestDist) {
                    speedAmt = orderedMove ? runSpeed : walkSpeed;
                    TravelToPoint(startPosition);
                } else if (!followPlayer) {
                    standStill(true);
                }
            } else {
                followThePlayer();
            }
        }
        co_await seconds(kPassSeconds);
    }
}

Routine AI::Patrol() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        WaypointGroup* group = waypointGroup.get();
        Transform* wp = curWayPoint.get();
        if (!group || !wp) {
            // A route without a group or current waypoint falls back to keeping the post.
            startRoutine(StandWatch());
            co_return;
        }
        const Vec3 p = wp->position();
        const float d = distance(transform().position(), p);
        const int n = group->indexOf(wp);
        const int last = group->count() - 1;
        bool finish = false;
        // A one-time patrol ends at its last waypoint, index 4 of 5, and does not turn back there.
        // A route of a single waypoint ends at it in the same way.
        if (patrolOnce && n == last) {
            finish = d < pickNextDestDist;
        } else if (d < pickNextDestDist) {
            if (group->count() == 1) {
                finish = true;
            } else {
                PickNextWaypoint();
                // A spawned character walks from its first reached waypoint on, even if it ran to
                // get there.
                if (spawned) walkOnPatrol = true;
            }
        }
        if (finish) {
            speedAmt = 0.0f;
            // The final waypoint becomes the post, otherwise StandWatch would send the character
            // back to its old startPosition.
            startPosition = p;
            startRoutine(StandWatch());
            co_return;
        }

        attackRangeAmt = Time::time() < attackedTime + kHitAlertSeconds ? attackRange * kHitSightFactor : attackRange;
        CanSeeTarget();
        if ((target && targetVisible) || heardPlayer || heardTarget) {
            co_await AttackTarget();
        } else {
            if (TargetRegistry* reg = TargetRegistry::instance())
                reg->closestHostile(*this, *this, transform().position(), attackRangeAmt, factionNum);
            if (attackTime < Time::time()) {
                // An order alone leads to startPosition and then to the post, and following alone
                // goes after the player. With both flags or neither, the route goes on.
                if (orderedMove && !followPlayer) {
                    if (distance(transform().position(), startPosition) > pickNextDestDist) {
                        speedAmt = runSpeed;
                        TravelToPoint(startPosition);
                    } else {
                        standStill(false);
                        startRoutine(StandWatch());
                        co_return;
                    }
                } else if (!orderedMove && followPlayer) {
                    followThePlayer();
                } else {
                    // The waypoint of the start of this pass: a newly picked one is the
                    // destination from the next pass on.
                    speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
                    TravelToPoint(p);
                }
            }
        }
        co_await seconds(kPassSeconds);
    }
}

// Runs the fight until the target is gone, out of range or unseen for too long, then returns to
// the post or patrol pass that awaits it. A hunting character leaves by none of these ways.
Routine AI::AttackTarget() {
    for (;;) {
        if (Time::timeSinceLevelLoad() < 1.0f) co_await seconds(1.0f);
        if (!target && !huntPlayer) {
            timeout = 0.0f;
            heardTarget = false;
            damaged = false;
            TargetAIComponent = nullptr;
            co_return;
        }
        voicePass();

        if (huntPlayer) target = playerTransform;
        Transform* t = target.get();
        // Without a target the distance is huge, so the range and shooting tests below fail.
        const float d = t ? distance(transform().position(), t->position()) : 1e30f;
        if (huntPlayer) {
            speedAmt = runSpeed;
            if (t) TravelToPoint(t->position());
        } else {
            if (heardPlayer && targetIsPlayer()) {
                speedAmt = runSpeed;
                SearchTarget(t ? t->position() : Vec3(0.0f));
            }
            if (heardTarget) {
                speedAmt = runSpeed;
                SearchTarget(t ? t->position() : Vec3(0.0f));
            }
            if (d > attackRangeAmt) {
                speedAmt = walkSpeed;
                co_return;
            }
        }

        // The aim point is refreshed only outside a pursuit, so a pursuer heads for where the
        // target was last seen. It uses the pursuit state from before this pass's CanSeeTarget.
        if (!pursueTarget && t) lastVisibleTargetPosition = t->position() + t->up() * targetEyeHeight;
        CanSeeTarget();

        bool shot = false;
        if (targetVisible) {
            // Each sighting renews the 6 seconds of patience: a target last seen at 10 s is given
            // up from 16 s on.
            timeout = Time::time() + kTimeoutSeconds;
            if (d <= shootRange) {
                // A running turn follows the player by itself, so a restart on each pass is not
                // needed.
                if (!turning) startRotate(lastVisibleTargetPosition, kAttackTurnSpeed, true);
                speedAmt = 0.0f;
                SetSpeed(0.0f);
                if (NavAgent* a = agent.get()) a->speed = 0.0f;
            } else if (!huntPlayer) {
                SearchTarget(lastVisibleTargetPosition);
            }
            // Puts back the running speed for the next travel, after the stop above set it to 0.
            speedAmt = runSpeed;
            Vec3 toAim = lastVisibleTargetPosition - eyePoint();
            // The angle is measured flat, so a target higher or lower can still be within
            // shootAngle.
            toAim.y = 0.0f;
            Vec3 fwd = transform().forward();
            fwd.y = 0.0f;
            // An aim point right at its own feet is no direction to fire in.
            const float a = glm::length(toAim) > 1e-5f && glm::length(fwd) > 1e-5f ? math::angle(fwd, toAim) : 180.0f;
            if (d < shootRange && a < shootAngle) {
                if (attackFinished && !isReloading && !MissionLink::cutSceneRunning()) {
                    // The await holds this loop for the whole shot cycle, so no second shot can
                    // start from here meanwhile.
                    co_await Shoot();
                    shot = true;
                } else {
                    speedAmt = 0.0f;
                    SetSpeed(0.0f);
                    stopAgent();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            if (timeout <= Time::time()) {
                heardTarget = false;
                // Lets voicePass speak an alert line again at the next contact.
                alertTaunt = false;
                speedAmt = 0.0f;
                SetSpeed(0.0f);
                stopAgent();
                co_return;
            }
            speedAmt = runSpeed;
            SetSpeed(runSpeed);
            SearchTarget(lastVisibleTargetPosition);
        }
        (void)shot;
        co_await seconds(kPassSeconds);
    }
}

Routine AI::Shoot() {
    // Must be cleared before the first wait, since TravelToPoint reads it and refuses to move the
    // character during the cycle.
    attackFinished = false;
    shootingStarted = true;
    if (useAnimator) {
        setAnimBool("Idle", false);
        setAnimBool("Walk", false);
        setAnimBool("Run", false);
        setAnimBool("Attacking", true);
    } else {
        // Counted before SetSpeed below, which checks the count. The shot that fills the magazine
        // therefore starts the reload routine before it has fired.
        ++shootCount;
        playClip(shootAnim, true);
    }
    speedAmt = 0.0f;
    SetSpeed(0.0f);
    stopAgent();

    co_await seconds(delayShootTime);
    if (NPCAttack* attack = NPCAttackComponent.get()) attack->Fire();
    if (cancelAttackTaunt)
        if (AudioSource* v = vocalFx.get()) v->stop();
    // Set 2 seconds ahead: a shot at 10 s blocks the idle pose and the way back to the post until
    // 12 s.
    attackTime = Time::time() + kJustFiredSeconds;

    // With the defaults and a shoot clip of 1 s, this waits 1.35 to 2.1 s on top of the 0.35 s
    // before the shot. An animator has no clip length here and waits 0.35 to 1.1 s.
    const float pause = useAnimator ? delayShootTime + Random::range(shotDuration, shotDuration + 0.75f)
                                    : clipLength(shootAnim) + delayShootTime +
                                          Random::range(shotDuration, shotDuration + randShotDelay);
    co_await seconds(pause);
    attackFinished = true;
    if (useAnimator) setAnimBool("Attacking", false);
}

// Runs beside the attack loop, which holds fire while isReloading is set. By default that lasts 4
// s: 1 s before the reload clip starts and 3 s for the reload itself.
Routine AI::ReloadComplete() {
    co_await seconds(startReloading);
    playClip(reloadAnim, true);
    if (NPCAttack* attack = NPCAttackComponent.get()) attack->PlayReloadSound();
    co_await seconds(reloadTime);
    isReloading = false;
    // Tells the next run in SetSpeed to stop the clips first, so the reload clip does not linger.
    reloadJustEnded = true;
    attackFinished = true;
}

/*
 * Sets up a computer-controlled character, decides how it starts and takes orders for it.
 * EnableSetup gathers the references, resets the combat state and, unless spawned is set, calls
 * SpawnNPC, which starts one of three behaviours: hunting the player, patrolling waypoints or
 * standing watch. The behaviours run as routines and share fields such as target, startPosition
 * and the order flags, which the command methods change. start settles whether the character stays
 * in the level and enters it in the target registry; onDestroy takes it out again.
 */
#include "characters/AI.hpp"

#include <cmath>

#include "characters/CharacterDamage.hpp"
#include "characters/MissionLink.hpp"
#include "characters/NPCAttack.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

// The quoted method names can be called on this component by name, which is how set-up, spawning
// and orders are open to callers outside C++. footstepsFx is not listed because setupAudio makes
// it.
void AI::describe(TypeBuilder<AI>& t) {
    t.LS_FIELD(playerObj)
        .LS_FIELD(weaponObj)
        .LS_FIELD(FPSWalker)
        .LS_FIELD(NPCAttackComponent)
        .LS_FIELD(PlayerWeaponsComponent)
        .LS_FIELD(agent)
        .LS_FIELD(AnimationComponent)
        .LS_FIELD(AnimatorComponent)
        .LS_FIELD(vocalFx)
        .LS_FIELD(objectWithAnims)
        .LS_FIELD(waypointGroup)
        .LS_FIELD(wayPointHolder)
        .LS_FIELD(firstWaypoint)
        .LS_FIELD(spawned)
        .LS_FIELD(useAnimator)
        .LS_FIELD(randomSpawnChance)
        .LS_FIELD(runSpeed)
        .LS_FIELD(walkSpeed)
        .LS_FIELD(walkAnimSpeed)
        .LS_FIELD(runAnimSpeed)
        .LS_FIELD(shootAnimSpeed)
        .LS_FIELD(idleYaw)
        .LS_FIELD(movingYaw)
        .LS_FIELD(factionNum)
        .LS_FIELD(ignoreFriendlyFire)
        .LS_FIELD(huntPlayer)
        .LS_FIELD(ignoreAlert)
        .LS_FIELD(standWatch)
        .LS_FIELD(patrolOnce)
        .LS_FIELD(walkOnPatrol)
        .LS_FIELD(followOnUse)
        .LS_FIELD(pickNextDestDist)
        .LS_FIELD(vocalVol)
        .LS_FIELD(stayFx1)
        .LS_FIELD(stayFx2)
        .LS_FIELD(followFx1)
        .LS_FIELD(followFx2)
        .LS_FIELD(jokeFx)
        .LS_FIELD(jokeFx2)
        .LS_FIELD(jokeActivate)
        .LS_FIELD(tauntSnds)
        .LS_FIELD(cancelAttackTaunt)
        .LS_FIELD(tauntDelay)
        .LS_FIELD(tauntChance)
        .LS_FIELD(tauntVol)
        .LS_FIELD(alertSnds)
        .LS_FIELD(alertVol)
        .LS_FIELD(footSteps)
        .LS_FIELD(footStepVol)
        .LS_FIELD(walkStepTime)
        .LS_FIELD(runStepTime)
        .LS_FIELD(shootRange)
        .LS_FIELD(attackRange)
        .LS_FIELD(listenRange)
        .LS_FIELD(shotDuration)
        .LS_FIELD(shootAngle)
        .LS_FIELD(delayShootTime)
        .LS_FIELD(randShotDelay)
        .LS_FIELD(eyeHeight)
        .LS_FIELD(targetEyeHeight)
        .LS_FIELD(reloadTime)
        .LS_FIELD(magzineSize)
        .LS_FIELD(startReloading)
        .LS_FIELD(idleAnim)
        .LS_FIELD(walkAnim)
        .LS_FIELD(runAnim)
        .LS_FIELD(shootAnim)
        .LS_FIELD(reloadAnim)
        .method("SetSpeed", &AI::SetSpeed)
        .method("SpawnNPC", &AI::SpawnNPC)
        .method("SlowDown", &AI::SlowDown)
        .method("CommandNPC", &AI::CommandNPC)
        .method("ChangeFaction", &AI::ChangeFaction)
        .method("EnableSetup", &AI::EnableSetup);
}

// --- Set-up ------------------------------------------------------------------------------------

void AI::awake() {
    // Without a separate model the character's own transform stands in. SpawnNPC compares against
    // it and then leaves out the model yaw routine.
    if (!objectWithAnims) objectWithAnims = Ref<Transform>(&transform());
}

// Every enable runs the full set-up again, so EnableSetup has to be repeatable.
void AI::onEnable() { EnableSetup(); }

// Can run several times on the same character. References are looked up just where the field is
// still empty, so those set in the scene win, while state and target are reset on each run.
void AI::EnableSetup() {
    myTransform = Ref<Transform>(&transform());
    upVec = math::up();
    startPosition = transform().position();
    timeout = 0.0f;
    attackedTime = -16.0f;
    // Puts the last joke far enough back that jokeIsPlaying is false from the start: with a 4 s
    // clip this is -8, and -8 + 4 = -4 lies before any game time.
    jokePlaying = jokeFx ? -2.0f * jokeFx->length() : 0.0f;
    // A brain whose routines were stopped in the middle of a shot, a reload or a turn would
    // otherwise wait for them forever and never fire again.
    attackFinished = true;
    isReloading = false;
    turning = false;
    cancelRotate = false;
    setupAudio();
    searchMask = LayerMask(kShotMask);
    setupAnimation();

    // Must come before target is set below, since the player's transform is the default target.
    // Without a player, playerTransform keeps what it had.
    if (!playerObj) playerObj = Ref<GameObject>(MissionLink::player());
    if (GameObject* p = playerObj.get()) {
        playerTransform = Ref<Transform>(&p->transform());
        if (!FPSWalker) FPSWalker = Ref<PlayerMover>(p->getComponentInChildren<PlayerMover>(true));
        if (!PlayerWeaponsComponent)
            PlayerWeaponsComponent = Ref<PlayerArsenal>(p->getComponentInChildren<PlayerArsenal>(true));
    }
    target = playerTransform;

    if (!NPCAttackComponent) NPCAttackComponent = Ref<NPCAttack>(getComponent<NPCAttack>());
    if (!CharacterDamageComponent) CharacterDamageComponent = Ref<CharacterDamage>(getComponent<CharacterDamage>());
    if (!agent) agent = Ref<NavAgent>(getComponent<NavAgent>());
    if (NavAgent* a = agent.get()) {
        a->speed = runSpeed;
        a->acceleration = kAgentAcceleration;
    }
    // Emptied first, so that a repeated set-up does not list each collider twice.
    colliders.clear();
    for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
    attackRangeAmt = attackRange;
    idlePose();

    // With spawned already set, the set-up ends here and SpawnNPC has to be called separately.
    if (!spawned) {
        // SpawnNPC starts its attack, patrol or watch routine without checking for an earlier one,
        // so the old routines must go first or two would drive the character at once.
        stopAllRoutines();
        // The handles refer to routines just stopped; clearing them lets SpawnNPC start footsteps
        // and yaw afresh.
        rotateHandle_ = footstepsHandle_ = yawHandle_ = {};
        SpawnNPC();
    }
}

void AI::setupAudio() {
    // The sources are made once and kept: the level script runs this set-up again at mission
    // start, and every run used to add two more.
    auto make = [this](Ref<AudioSource>& slot, float volume) {
        // A vocalFx source assigned in the scene is kept, but the settings below overwrite its
        // own. They are applied on each run, so a changed volume field takes effect at the next
        // set-up.
        if (!slot) slot = Ref<AudioSource>(&gameObject().addComponent<AudioSource>());
        AudioSource& s = *slot;
        s.volume = volume;
        s.pitch = 1.0f;
        s.spatialBlend = 1.0f;
        s.maxDistance = 10.0f;
        s.playOnAwake = false;
        s.loop = false;
    };
    make(footstepsFx, footStepVol);
    make(vocalFx, vocalVol);
}

void AI::start() {
    // Whether the character is in this level at all is settled before anyone counts on it: a
    // character that is not goes before it joins the registry.
    if (Random::value() > randomSpawnChance) {
        // Stays in the level when the draw is at or below the chance: with randomSpawnChance 0.3,
        // a draw of 0.2 keeps the character and 0.7 removes it.
        stopAllRoutines();
        if (!removedFromLevel_) {
            // Set before the event and the destroy call, so that onDestroy does not report the
            // same removal a second time.
            removedFromLevel_ = true;
            if (OnRemovedFromLevel.hasSubscribers()) OnRemovedFromLevel.raise(this);
        }
        if (Engine* e = gameObject().engine()) e->destroy(gameObject());
        return;
    }
    if (TargetRegistry* reg = TargetRegistry::instance()) {
        reg->add(*this);
        registered_ = true;
    }
}

// Reports the removal just for a character that is still alive and not yet reported. One without a
// CharacterDamage component counts as alive, as in fighterAlive.
void AI::onDestroy() {
    leaveRegistry();
    // A living character taken out of the level is no longer one of its enemies.
    if (!removedFromLevel_ && (!CharacterDamageComponent || !CharacterDamageComponent->isDead())) {
        removedFromLevel_ = true;
        if (OnRemovedFromLevel.hasSubscribers()) OnRemovedFromLevel.raise(this);
    }
}

// Asks for the removal without looking at registered_, so it also runs for a character that start
// removed before it joined.
void AI::leaveRegistry() {
    if (TargetRegistry* reg = TargetRegistry::instance()) reg->remove(*this);
    registered_ = false;
}

// A disabled or inactive character does not count as alive, whatever its health; an active one
// without a CharacterDamage component does.
bool AI::fighterAlive() const {
    if (!isActiveAndEnabled()) return false;
    CharacterDamage* d = CharacterDamageComponent.get();
    return !d || !d->isDead();
}

// Takes over another AI as the target. A fighter of another kind is ignored and the old target
// stays. The eye height must change along with the target, because targetEyePoint adds it to the
// target's position.
void AI::fighterTargetFound(RegisteredFighter& other) {
    auto* ai = dynamic_cast<AI*>(&other);
    if (!ai) return;
    target = Ref<Transform>(&ai->transform());
    TargetAIComponent = Ref<AI>(ai);
    targetEyeHeight = ai->eyeHeight;
}

// --- Start decision ----------------------------------------------------------------------------

void AI::SpawnNPC() {
    // Picks the starting behaviour in a fixed order: hunting wins over patrol, and patrol over
    // standing watch. Off the navigation mesh nothing is started, and the method has to be called
    // again once the agent is on it.
    NavAgent* a = agent.get();
    if (!a || !a->isOnNavMesh()) {
        // Before the level's mesh is built (the level object just woke) there is nothing to
        // report: the level script runs this set-up again at mission start.
        Engine* e = gameObject().engine();
        NavMeshSystem* nav = e ? e->findSystem<NavMeshSystem>() : nullptr;
        if (a && (!nav || !nav->navMesh()))
            Log::debug("AI '" + gameObject().name() + "' waits for the navigation mesh");
        else
            Log::error("AI '" + gameObject().name() + "' is not on the navigation mesh; it stays idle");
        return;
    }
    spawnTime = Time::time();
    Engine* e = gameObject().engine();
    // An empty handle or a missing engine counts as not running. The check keeps a repeated
    // SpawnNPC from starting a second footstep or yaw routine beside the first.
    auto running = [e](RoutineHandle h) { return h && e && e->routines().isRunning(h); };
    if (!running(footstepsHandle_)) footstepsHandle_ = startRoutine(PlayFootSteps());
    if (objectWithAnims && objectWithAnims.get() != &transform() && !running(yawHandle_))
        yawHandle_ = startRoutine(UpdateModelYaw());

    // Hunting ignores the faction, eye height and attack range set in the scene and replaces them
    // with fixed values. The original range was saved in attackRangeAmt by EnableSetup.
    if (huntPlayer) {
        target = playerTransform;
        factionNum = 2;
        targetEyeHeight = kHuntEyeHeight;
        // Seeds the last seen position with the player's eye point, so the hunt has somewhere to
        // aim before the player has been seen.
        if (Transform* p = playerTransform.get()) lastVisibleTargetPosition = p->position() + p->up() * kHuntEyeHeight;
        attackRange = kHuntRange;
        startRoutine(AttackTarget());
        speedAmt = runSpeed;
        if (Transform* p = playerTransform.get()) TravelToPoint(p->position());
        return;
    }
    WaypointGroup* g = waypointGroup.get();
    // firstWaypoint counts from 1 while the group counts from 0: a value of 1 asks for at(0).
    // Without a group or a waypoint there, the character stands watch instead.
    Transform* first = g ? g->at(firstWaypoint - 1) : nullptr;
    if (!standWatch && first) {
        curWayPoint = Ref<Transform>(first);
        countBackwards = false;
        speedAmt = runSpeed;
        // The first waypoint replaces the position recorded by EnableSetup as the character's
        // base.
        startPosition = first->position();
        TravelToPoint(startPosition);
        startRoutine(Patrol());
        return;
    }
    // Goes to the position recorded in EnableSetup, normally where the character already stands.
    TravelToPoint(startPosition);
    startRoutine(StandWatch());
}

// --- Commands ----------------------------------------------------------------------------------

void AI::SearchTarget(Vec3 position) {
    (void)position;  // the search does not move the character; it only lets go of a lost enemy
    // An attack or reload in progress is left alone, and so is a character whose target is the
    // player.
    if (attackFinished && !isReloading && !targetIsPlayer()) {
        timeout = 0.0f;
        damaged = false;
    }
}

// Just records the order and makes no travel call: startPosition becomes the new post, and
// cancelRotate asks a turn in progress to give way.
void AI::GoToPosition(Vec3 position, bool runToPos) {
    startPosition = position;
    orderedMove = runToPos;
    cancelRotate = true;
}

void AI::ChangeFaction(int faction) { factionNum = faction; }

// Freezes the character: animation, path following and its own routines. The Animator is slowed to
// a hundredth of its speed, whereas the older Animation component is switched off.
void AI::SlowDown() {
    if (useAnimator) {
        if (Animator* a = AnimatorComponent.get()) a->speed = 0.01f;
    } else if (Animation* a = AnimationComponent.get()) {
        a->setEnabled(false);
    }
    if (PathFollower* p = getComponent<PathFollower>(); p && p->enabled()) p->pause();
    stopAllRoutines();
    // The handles would otherwise point at stopped routines. turning is reset by hand because the
    // routine that would have cleared it is gone, and CommandNPC refuses a new turn while it is
    // set.
    rotateHandle_ = footstepsHandle_ = yawHandle_ = {};
    turning = false;
}

bool AI::jokeIsPlaying() const { return jokeFx && jokePlaying + jokeFx->length() > Time::time(); }

// Speaks one of two clips at random, but not over a joke. If the drawn clip is empty the other is
// used, so a character with a single line still answers each time.
void AI::say(const std::shared_ptr<AudioClip>& a, const std::shared_ptr<AudioClip>& b) {
    if ((!a && !b) || jokeIsPlaying()) return;
    const std::shared_ptr<AudioClip>& pick = Random::value() < 0.5f ? a : b;
    const std::shared_ptr<AudioClip>& clip = pick ? pick : (a ? a : b);
    sayOn(clip, vocalVol);
}

// Answers the player's use key on a faction 1 character that may follow. Two timers work side by
// side: one limits how often follow and stay can switch, the other counts quick repeats towards a
// joke.
void AI::CommandNPC() {
    if (factionNum != 1 || !followOnUse) return;
    const float now = Time::time();
    // Presses within half a second of the last accepted one do not switch again, though they still
    // count for the joke below.
    if (now - commandedTime > 0.5f) {
        orderedMove = false;
        cancelRotate = false;
        commandedTime = now;
        // The character turns to face the player unless it is in the middle of an attack or
        // another turn.
        if (attackFinished && !turning)
            if (Transform* p = playerTransform.get()) startRotate(p->position(), kFollowTurnSpeed, false);
        if (followPlayer) {
            say(stayFx1, stayFx2);
            // Staying makes the present spot the new post, so the character does not go back to
            // where it was before it followed.
            startPosition = transform().position();
            followPlayer = false;
        } else {
            say(followFx1, followFx2);
            followPlayer = true;
        }
    }
    if (jokeFx) {
        if (now - talkedTime < 0.5f) {
            // The first press sets the count to 0 and each press less than 0.5 s after the one
            // before adds 1. With jokeActivate 3, the fourth quick repeat makes it 4 and tells the
            // joke.
            if (++jokeCount > jokeActivate) {
                const std::shared_ptr<AudioClip>& joke = jokeFx2 && Random::value() < 0.5f ? jokeFx2 : jokeFx;
                sayOn(joke, vocalVol);
                // Starts the time window in which jokeIsPlaying is true and say keeps quiet.
                jokePlaying = now;
                jokeCount = 0;
            }
        } else {
            jokeCount = 0;
        }
        talkedTime = now;
    }
}

// --- Waypoints ---------------------------------------------------------------------------------

int AI::nextWaypointIndex(int index, int count, bool& backwards) {
    // Walks back and forth without repeating the end points: with three waypoints the indices run
    // 0, 1, 2, 1, 0, 1. A single waypoint must be caught here, since the turn at the end would
    // otherwise give -1.
    if (count <= 1) return 0;
    if (!backwards) {
        if (index < count - 1) return index + 1;
        backwards = true;
        return index - 1;
    }
    if (index > 0) return index - 1;
    backwards = false;
    return 1;
}

void AI::PickNextWaypoint() {
    WaypointGroup* g = waypointGroup.get();
    if (!g || g->count() == 0) return;
    int n = g->indexOf(curWayPoint.get());
    // A current waypoint that is not in the group is treated as the first one, so a forward patrol
    // carries on at index 1.
    if (n < 0) n = 0;
    curWayPoint = Ref<Transform>(g->at(nextWaypointIndex(n, g->count(), countBackwards)));
}

// --- Small helpers -----------------------------------------------------------------------------

bool AI::targetIsPlayer() const {
    // The null check matters when neither target nor player is set: two null pointers would
    // otherwise compare as equal.
    Transform* t = target.get();
    return t && t == playerTransform.get();
}

// Follows the target's own up direction, so the point tilts with a leaning target. Without a
// target it gives the world origin, so callers should check for one first.
Vec3 AI::targetEyePoint() const {
    Transform* t = target.get();
    return t ? t->position() + t->up() * targetEyeHeight : Vec3(0.0f);
}

// Uses the world's up direction stored by EnableSetup, not the character's own, so a tilted body
// does not shift the eye sideways.
Vec3 AI::eyePoint() const { return transform().position() + upVec * eyeHeight; }

bool AI::rotating() const { return turning; }

// Ignores height: from (0, 5, 0) to (3, 0, 4) the result is 5, so a target on a floor above can
// still count as near.
float AI::flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

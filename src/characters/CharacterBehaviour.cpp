/*
 * Plays a scripted person through named clips while a path follower moves it, and reports its
 * alert, escape and death. startCharacterBehaviour arms the timers and the first clip; path
 * events, clip events and onAlert then push it on. Clips chosen by state go through playAnimation,
 * which also sets the walking and running flags and the path speed, and run reads those flags to
 * choose between starting and resuming the path. Delays are routines, which death and SlowDown
 * stop all at once. isDead, set by ScriptedCharacterDamage_onDie, turns away later alerts, runs,
 * sequence steps and escape reports.
 */
#include "characters/CharacterBehaviour.hpp"

#include "audio/SoundManager.hpp"
#include "characters/LaserSight.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/services/Random.hpp"
#include "platform/tween/Tweens.hpp"

using namespace platform;

namespace {

constexpr float kCrossFade = 0.3f;
constexpr float kPlacementPause = 1.0f;
constexpr float kHeliBoardDelay = 2.0f;
// A multiplier on the clip's own speed: at 0.01 a clip of 2 seconds would need 200, so the figure
// looks frozen.
constexpr float kSlowClipSpeed = 0.01f;
const Vec3 kBoothDoorOpen{0.0f, 120.0f, 0.0f};
constexpr float kBoothDoorTime = 1.0f;

// What a clip means for movement. Walk and Run set a flag and a path speed, WalkKeepSpeed sets
// only the walking flag, and Shoot can start the laser.
enum class Gait { None, Walk, Run, WalkKeepSpeed, Shoot };

// A clip missing from this switch still plays, but changes neither the flags nor the speed. A new
// moving clip therefore needs a case here, or onAlert and run will treat the character as
// standing.
Gait gaitOf(CharacterAnimEnum s) {
    using A = CharacterAnimEnum;
    switch (s) {
        case A::Girl_walk_inPlace:
        case A::Girl_normal_run_inPlace:  // the slow girl's run counts as a walk
        case A::walking_inPlace:
        case A::Suitcase_walk:
        case A::AimWalk:
        case A::ZombieWalk:
        case A::SneakWalk:
            return Gait::Walk;
        case A::fast_run_inPlace_Girl:
        case A::standard_run_inPlace:
        case A::Suitcase_Run:
            return Gait::Run;
        case A::walking_inPlace_readingNewsPaper:
            return Gait::WalkKeepSpeed;
        case A::Shoot:
        case A::ShootProne:
            return Gait::Shoot;
        default:
            return Gait::None;
    }
}

// Calls "ApplyDamage" with an amount on the first component of `object` that offers it.
bool damageByName(GameObject& object, float amount) {
    // The search stops at the first component whose registered type has the method, so a second
    // one on the same object is not hit. Unregistered components are passed over.
    for (auto& c : object.components()) {
        const TypeInfo* info = Registry::instance().typeOf(*c);
        if (info && info->method("ApplyDamage")) return callMethod(*c, "ApplyDamage", Arg::ofFloat(amount));
    }
    Log::debug("'" + object.name() + "' has nothing that takes damage");
    return false;
}

}  // namespace

// These names are what scene entries and calls by name use, so they must keep matching the data.
// Running state such as isDead, sequenceIndex and _currentAnimstate is left out and cannot be
// preset from a scene entry.
void CharacterBehaviour::describe(TypeBuilder<CharacterBehaviour>& t) {
    // "type" names the component in a scene entry, so the kind of person is read as "characterType".
    t.field("characterType", &CharacterBehaviour::type)
        .LS_FIELD(startAnimState)
        .LS_FIELD(_alertAnimState)
        .LS_FIELD(_runAnimState)
        .LS_FIELD(_walkAnimState)
        .LS_FIELD(_bombDeathAnimState)
        .LS_FIELD(_deathAnimState)
        .LS_FIELD(_animationsSeq)
        .LS_FIELD(_gpManager)
        .LS_FIELD(BossMesh)
        .LS_FIELD(X_ObjectTurnOff)
        .LS_FIELD(X_ObjectTurnOn)
        .LS_FIELD(cigaretteObject)
        .LS_FIELD(cigaretteSmoke)
        .LS_FIELD(telephoneBoothDoor)
        .LS_FIELD(targetPointer)
        .LS_FIELD(_walkSpeed)
        .LS_FIELD(_runSpeed)
        .LS_FIELD(StayWait)
        .LS_FIELD(WaitBeforeAnim)
        .LS_FIELD(waitBeforeTimedDeath)
        .LS_FIELD(timeBeforeWalk)
        .LS_FIELD(timeBeforeRun)
        .LS_FIELD(isDetectorKilled)
        .LS_FIELD(isTimedDeath)
        .LS_FIELD(isExploded)
        .LS_FIELD(isPlacement)
        .LS_FIELD(isRunAfterTask)
        .LS_FIELD(isHeavyObject)
        .LS_FIELD(HeadshotKill)
        .LS_FIELD(isOnVehicle)
        .LS_FIELD(canBeKilled)
        .LS_FIELD(isAlertHostageKilled)
        .LS_FIELD(explosiveObject)
        .LS_FIELD(vehicleAnim)
        .LS_FIELD(vehicleSM)
        .LS_FIELD(vehicleTiresScript)
        .LS_FIELD(isLaserEnemy)
        .LS_FIELD(startFiringLaser)
        .LS_FIELD(IsbossTask)
        .LS_FIELD(isPrisonerTask)
        .LS_FIELD(isHelicopterTask)
        .LS_FIELD(_ReplaceableAnimName)
        .LS_FIELD(StairHeli)
        .LS_FIELD(HeliDoor)
        .method("startCharacterBehaviour", &CharacterBehaviour::startCharacterBehaviour)
        .method("playAnimation", &CharacterBehaviour::playAnimation)
        .method("SetSequence", &CharacterBehaviour::SetSequence)
        .method("PlayNextSequenceAnimation", &CharacterBehaviour::PlayNextSequenceAnimation)
        .method("onAlert", &CharacterBehaviour::onAlert)
        .method("run", &CharacterBehaviour::run)
        .method("characterEscaped", &CharacterBehaviour::characterEscaped)
        .method("characterDoneHisWork", &CharacterBehaviour::characterDoneHisWork)
        .method("HandleAnimStayFunc", &CharacterBehaviour::HandleAnimStayFunc)
        .method("WaypointHeliEnter", &CharacterBehaviour::WaypointHeliEnter)
        .method("CigaretteScenario", &CharacterBehaviour::CigaretteScenario)
        .method("TelephoneBoothScenario", &CharacterBehaviour::TelephoneBoothScenario)
        .method("ScriptedCharacterDamage_onDie", &CharacterBehaviour::ScriptedCharacterDamage_onDie)
        .method("SlowDown", &CharacterBehaviour::SlowDown);
}

// References already wired by the scene are kept; only empty ones are looked up.
void CharacterBehaviour::awake() {
    if (!_animationComp) _animationComp = Ref<Animation>(gameObject().getComponentInChildren<Animation>(true));
    if (!_spMove) _spMove = Ref<PathFollower>(getComponent<PathFollower>());
    if (!_gpManager) _gpManager = GamePlayManager::instance;
    // The pointer bobs for good: 0.25 up in 0.5 seconds and back in another 0.5. Death has to kill
    // this tween, since it never ends by itself.
    if (GameObject* p = targetPointer.get()) {
        Transform& t = p->transform();
        Tweens::localMove(t, t.localPosition() + Vec3(0.0f, kPointerBob, 0.0f), kPointerBobTime)
            .setLoops(-1, LoopType::Yoyo);
    }
}

void CharacterBehaviour::startCharacterBehaviour() {
    if (isDead) return;
    // Without a start clip neither the walk timer nor the timed death is armed. The character
    // plays the first entry of its sequence, if it has one, and its path follower is enabled.
    if (startAnimState == CharacterAnimEnum::NONE) {
        if (!_animationsSeq.empty()) {
            sequenceIndex = 0;
            PlayNextSequenceAnimation();
        }
        if (PathFollower* p = _spMove.get()) p->setEnabled(true);
        _currentAnimstate = CharacterAnimEnum::NONE;
        return;
    }
    if (timeBeforeWalk > 0) {
        // Stopping the earlier timer keeps a repeated call from leaving two walks pending.
        stopRoutine(moveAfterIdle_);
        moveAfterIdle_ = startRoutine(moveAfterIdle());
    }
    if (isTimedDeath && waitBeforeTimedDeath > 0.0f) startRoutine(timedDeath());
    if (PathFollower* p = _spMove.get()) p->setEnabled(true);
    playAnimation(startAnimState);
}

Routine CharacterBehaviour::moveAfterIdle() {
    co_await seconds(static_cast<float>(timeBeforeWalk));
    PathFollower* p = _spMove.get();
    // Much can happen during the wait, so the state is read again here. A follower with
    // startOnAwake set, or a character already on the move, is left alone.
    if (isDead || !p || p->startOnAwake || isWalking || isRunning) co_return;
    // A character set up as not killable becomes killable once it sets off.
    canBeKilled = true;
    p->startFollowing();
    // Set directly because _walkAnimState may be NONE or the newspaper walk, for which
    // playAnimation sets no speed.
    p->setSpeed(_walkSpeed);
    playAnimation(_walkAnimState);
}

// The death goes through the damage component, not straight to the death handler. A character
// without that component survives the timer.
Routine CharacterBehaviour::timedDeath() {
    co_await seconds(waitBeforeTimedDeath);
    if (auto* d = getComponent<ScriptedCharacterDamage>())
        d->ApplyDamage(kTimedDeathDamage, Vec3(1.0f), Vec3(1.0f), transform().parent(), false, false);
}

void CharacterBehaviour::crossFade(const std::string& clip) {
    if (Animation* a = _animationComp.get()) a->crossFade(clip, kCrossFade);
}

void CharacterBehaviour::setPathSpeed(float speed) {
    if (PathFollower* p = _spMove.get()) p->setSpeed(speed);
}

// Starts the clip for a state and applies its gait. NONE starts nothing and only clears the
// current state. A state without a name returns early, so the previous state stays current. The
// two movement flags are only ever set here, not cleared: a person who walked and then stands in
// another clip still counts as walking in onAlert and run.
void CharacterBehaviour::playAnimation(CharacterAnimEnum state) {
    if (state != CharacterAnimEnum::NONE) {
        const std::string_view name = animName(state);
        if (name.empty()) {
            Log::debug("'" + gameObject().name() + "': no animation state " + std::to_string(static_cast<int>(state)));
            return;
        }
        crossFade(std::string(name));
        switch (gaitOf(state)) {
            case Gait::Walk:
                isWalking = true;
                setPathSpeed(_walkSpeed);
                break;
            case Gait::Run:
                isRunning = true;
                setPathSpeed(_runSpeed);
                break;
            case Gait::WalkKeepSpeed:
                isWalking = true;
                break;
            case Gait::Shoot:
                if (isLaserEnemy)
                    if (LaserSight* l = startFiringLaser.get()) l->StartLaser();
                break;
            case Gait::None:
                break;
        }
    }
    _currentAnimstate = state;
}

void CharacterBehaviour::SetSequence() {
    sequenceIndex = 0;
    PlayNextSequenceAnimation();
}

// Plays one entry and steps on, without looping. With three entries, SetSequence plays entry 0 and
// leaves the index at 1, two more calls play entries 1 and 2, and with the index at 3 further
// calls do nothing until SetSequence resets it.
void CharacterBehaviour::PlayNextSequenceAnimation() {
    if (isAlerted || isDead) return;
    if (sequenceIndex < 0 || sequenceIndex >= static_cast<int>(_animationsSeq.size())) return;
    playAnimation(_animationsSeq[static_cast<size_t>(sequenceIndex)]);
    ++sequenceIndex;
}

// Takes effect once in a character's life. Listeners are told first, then the run is scheduled,
// and the alert clip fills the time until it starts. A walker is paused for that time, while a
// character already running keeps its clip.
void CharacterBehaviour::onAlert() {
    if (isDead || isAlerted) return;
    if (OnCharacterAlert.hasSubscribers()) OnCharacterAlert.raise(&gameObject());
    isAlerted = true;
    // A walk still waiting to begin must not start on top of the alert run.
    stopRoutine(moveAfterIdle_);
    moveAfterIdle_ = {};
    startRoutine(alertRun());
    if (isWalking) {
        playAnimation(_alertAnimState);
        if (PathFollower* p = _spMove.get()) p->pause();
    } else if (!isRunning) {
        playAnimation(_alertAnimState);
    }
}

Routine CharacterBehaviour::alertRun() {
    co_await seconds(static_cast<float>(timeBeforeRun));
    run();
}

void CharacterBehaviour::run() {
    PathFollower* p = _spMove.get();
    if (!p || isDead) return;
    // A follower told to move must be live, or the path system never moves it.
    if (!p->enabled()) p->setEnabled(true);
    // A character that has not moved yet starts its path from here, and a walker resumes the path
    // onAlert paused. One that is already running, or whose follower starts itself and has not
    // walked, only changes speed and clip.
    if (!p->startOnAwake && !isRunning && !isWalking)
        p->startFollowing();
    else if (isWalking)
        p->resume();
    // playAnimation comes after this and has the last word on speed. With the default values,
    // Girl_normal_run_inPlace counts as a walk and takes the speed from 4.0 back to 1.2; a run
    // clip without a gait keeps 4.0.
    p->setSpeed(_runSpeed);
    playAnimation(_runAnimState);
}

void CharacterBehaviour::characterEscaped(GameObject*) {
    // A body carried to the end of its path by a late path event has not escaped.
    if (isDead) return;
    if (OnCharacterEscaped.hasSubscribers()) OnCharacterEscaped.raise(&gameObject());
}

// Finishing the task raises the same event as an escape, so listeners cannot tell the two apart.
// An alerted character no longer counts as having finished.
void CharacterBehaviour::characterDoneHisWork(GameObject*) {
    if (isAlerted || isDead) return;
    if (OnCharacterEscaped.hasSubscribers()) OnCharacterEscaped.raise(&gameObject());
}

// Only the first accepted call starts the scenario, because stayStarted_ is not reset. An alert
// blocks it, except for boss and prisoner tasks, which carry on regardless.
void CharacterBehaviour::HandleAnimStayFunc(std::string clip) {
    if (isDead || stayStarted_) return;
    if (isAlerted && !IsbossTask && !isPrisonerTask) return;
    _AnimName = std::move(clip);
    stayStarted_ = true;
    startRoutine(stayScenario());
}

// Pauses the path, plays the stay clip, swaps the two objects and moves on. With WaitBeforeAnim 1,
// StayWait 3 and isPlacement set, the clip starts at 1 second, the first object goes at 2, and the
// second appears at 6 as the path resumes. Without isPlacement those last two times are 1 and 4.
Routine CharacterBehaviour::stayScenario() {
    co_await seconds(WaitBeforeAnim);
    if (PathFollower* p = _spMove.get()) p->pause();
    crossFade(_AnimName);
    if (isPlacement) co_await seconds(kPlacementPause);
    if (GameObject* o = X_ObjectTurnOff.get()) o->setActive(false);
    co_await seconds(StayWait);
    if (isPlacement) co_await seconds(kPlacementPause);
    if (GameObject* o = X_ObjectTurnOn.get()) o->setActive(true);
    if (PathFollower* p = _spMove.get()) p->resume();
    // An empty replacement name ends the scenario here, so the alert and boss steps below are
    // skipped as well.
    if (_ReplaceableAnimName.empty()) co_return;
    if (_AnimName == "RightHook") onAlert();
    // When both conditions hold, the second call returns at once because isAlerted is already set.
    if (isRunAfterTask) onAlert();
    if (IsbossTask)
        if (GameObject* b = BossMesh.get()) b->setActive(false);
    // Started after onAlert, so this clip takes over from the alert clip until run begins. It
    // bypasses playAnimation, so _currentAnimstate does not follow it.
    crossFade(_ReplaceableAnimName);
}

void CharacterBehaviour::WaypointHeliEnter() { startRoutine(heliEnter()); }

Routine CharacterBehaviour::heliEnter() {
    co_await seconds(kHeliBoardDelay);
    // Read after the delay, so setting the flag during those 2 seconds still counts.
    if (!isHelicopterTask) co_return;
    if (GameObject* s = StairHeli.get()) s->setActive(false);
    if (GameObject* d = HeliDoor.get()) d->setActive(true);
}

void CharacterBehaviour::CigaretteScenario(int step) {
    switch (step) {
        case 0:
            if (GameObject* c = cigaretteObject.get()) c->setActive(true);
            break;
        case 1:
            if (GameObject* s = cigaretteSmoke.get()) s->setActive(true);
            break;
        case 2: {
            GameObject* c = cigaretteObject.get();
            if (!c) break;
            // Freed from its parent, the cigarette can move as a physics body of its own. The
            // Rigidbody is added only when there is none, so repeating the step does not add a
            // second, and the smoke is hung on the cigarette to travel with it.
            c->transform().setParent(nullptr, true);
            if (!c->getComponent<Rigidbody>()) c->addComponent<Rigidbody>();
            if (GameObject* s = cigaretteSmoke.get()) s->transform().setParent(&c->transform(), true);
            break;
        }
        default:
            break;
    }
}

void CharacterBehaviour::TelephoneBoothScenario() {
    if (GameObject* door = telephoneBoothDoor.get())
        Tweens::localRotate(door->transform(), kBoothDoorOpen, kBoothDoorTime);
}

// Ends the character once; the isDead test drops repeated reports. Colliders go first so that
// nothing more hits the body, then routines, path and clips are stopped, and only then is the
// death clip started. Stopping the clips any later would cut that one off too.
void CharacterBehaviour::ScriptedCharacterDamage_onDie(GameObject*) {
    if (isDead) return;
    for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) c->setEnabled(false);
    if (GameObject* p = targetPointer.get()) {
        // The endless bob would otherwise go on moving a hidden pointer.
        Tweens::kill(p->transform());
        p->setActive(false);
    }
    isDead = true;
    // Nothing scripted carries on with a dead body: no walk, no stay clip, no timed death.
    stopAllRoutines();
    moveAfterIdle_ = {};
    if (PathFollower* p = _spMove.get(); p && p->isActiveAndEnabled()) p->stop();
    if (Animation* a = _animationComp.get()) a->stop();

    // With no death clips listed, the body is simply left with its animation stopped.
    if (!_deathAnimState.empty())
        playAnimation(_deathAnimState[static_cast<size_t>(Random::range(0, static_cast<int>(_deathAnimState.size())))]);
    SoundManager::PlayFX(FX::HumanHit);

    if (isOnVehicle) {
        if (PathFollower* v = vehicleSM.get()) v->stop();
        if (Animation* a = vehicleAnim.get()) a->play();
        if (Behaviour* b = vehicleTiresScript.get()) b->setEnabled(false);
    }
    if (isLaserEnemy)
        if (LaserSight* l = startFiringLaser.get()) l->TurnOff();
    // This comes last so that the bomb's death clip replaces the random one chosen above.
    if (HeadshotKill) detonateBomb();
}

// A head shot prevents the blast, so hitHeadShot has to be set before the death handler runs. A
// character without the damage component sets the bomb off whenever it has one.
void CharacterBehaviour::detonateBomb() {
    auto* damage = getComponent<ScriptedCharacterDamage>();
    GameObject* bomb = explosiveObject.get();
    if ((damage && damage->hitHeadShot) || !bomb) return;
    // The bomb is activated before it is hurt, so it is live when the damage arrives.
    bomb->setActive(true);
    damageByName(*bomb, kBombDamage);
    playAnimation(_bombDeathAnimState);
}

// Death by a falling heavy object, for characters flagged isHeavyObject. It does not pass through
// ApplyDamage, so this method runs the death handler itself and then tells the game manager by
// name.
void CharacterBehaviour::onCollisionEnter(Collision& collision) {
    GameObject* other = collision.gameObject();
    if (!other || !other->compareTag("HeavyObject") || !isHeavyObject || isDead) return;
    ScriptedCharacterDamage_onDie(&gameObject());
    // The crushed body takes no more hits, so nothing reports this death a second time.
    if (auto* d = getComponent<ScriptedCharacterDamage>()) d->markDead();
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        callMethod(*gm, "ScriptedCharacterDamage_onDie", Arg::ofObject(&gameObject()));
    if (auto* capsule = getComponent<CapsuleCollider>()) capsule->setEnabled(false);
}

// Freezes a living character in place: the clip nearly stops, the path pauses and pending routines
// are dropped. isDead stays false, so it can still be killed through the death handler.
void CharacterBehaviour::SlowDown() {
    // Clips started by name alone are not recorded in _currentAnimstate, so they are not the ones
    // slowed here.
    if (_currentAnimstate != CharacterAnimEnum::NONE)
        if (Animation* a = _animationComp.get())
            if (AnimationState* s = a->state(std::string(animName(_currentAnimstate)))) s->speed = kSlowClipSpeed;
    if (PathFollower* p = _spMove.get(); p && p->enabled()) p->pause();
    if (isLaserEnemy) {
        if (LaserSight* l = startFiringLaser.get()) l->setEnabled(false);
        const Vec3 e = transform().localEulerAngles();
        // Only the turn about the vertical axis is kept, which stands a leaning shooter upright:
        // angles of (12, 90, 5) become (0, 90, 0).
        transform().setLocalEulerAngles(Vec3(0.0f, e.y, 0.0f));
    }
    // This also cancels a pending walk, alert run or timed death, which would set the figure
    // moving again.
    stopAllRoutines();
}

void CommonCharacterBehaviour::describe(platform::TypeBuilder<CommonCharacterBehaviour>& t) {
    t.method("onAlert", &CommonCharacterBehaviour::onAlert);
}

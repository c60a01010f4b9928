/*
 * Holds the settings and the running state of a scripted person in one public set of fields,
 * filled from scene data and driven by named calls. The static events are shared by all
 * characters, so a listener subscribes once and learns who is meant from the object passed along.
 * Speeds, delays and clip choices are inputs; the isDead, isAlerted, isWalking and isRunning flags
 * record how far the script has come and decide which calls still have an effect.
 */
#pragma once
#include "weapon/Damageable.hpp"
// The script of a scripted person: named clips, a walk along a path, the run when the level is
// alerted, small stay scenarios (smoking, a phone booth, a boss's task), the escape report and
// the death (random death clip, the car it drives, a carried bomb).
#include <string>
#include <vector>

#include "characters/CharacterTypes.hpp"
#include "characters/CommonCharacterBehaviour.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Animation;
class PathFollower;
struct Collision;
}  // namespace platform

class GamePlayManager;
class LaserSight;

class CharacterBehaviour : public CommonCharacterBehaviour, public ShotCharacter {
public:
    using CharacterEscaped = platform::Event<platform::GameObject*>;
    using CharacterAlerted = platform::Event<platform::GameObject*>;
    // A character got away or finished its task.
    static inline CharacterEscaped OnCharacterEscaped;
    // A character was alerted.
    static inline CharacterAlerted OnCharacterAlert;

    static constexpr float kPointerBob = 0.25f;
    static constexpr float kPointerBobTime = 0.5f;
    // Sent as ordinary damage when the timer runs out, so it kills only if the damage component's
    // rules let it.
    static constexpr float kTimedDeathDamage = 200.0f;
    static constexpr float kBombDamage = 100.0f;

    CharacterTypeEnum type = CharacterTypeEnum::CIVILIANMALE;
    CharacterAnimEnum startAnimState = CharacterAnimEnum::NONE;
    // NONE is allowed for the alert, run and walk clips: the movement still happens and the clip
    // that was playing goes on.
    CharacterAnimEnum _alertAnimState = CharacterAnimEnum::NONE;
    CharacterAnimEnum _runAnimState = CharacterAnimEnum::NONE;
    CharacterAnimEnum _walkAnimState = CharacterAnimEnum::NONE;
    // The last state given to playAnimation; SlowDown uses it to find the clip to slow.
    CharacterAnimEnum _currentAnimstate = CharacterAnimEnum::NONE;
    CharacterAnimEnum _bombDeathAnimState = CharacterAnimEnum::NONE;
    // One entry is drawn at random on death, so listing a clip twice makes it more likely.
    std::vector<CharacterAnimEnum> _deathAnimState;
    std::vector<CharacterAnimEnum> _animationsSeq;
    platform::Ref<GamePlayManager> _gpManager;

    platform::Ref<platform::GameObject> BossMesh;
    // The stay scenario hides the first when its clip is under way and shows the second when the
    // stay ends.
    platform::Ref<platform::GameObject> X_ObjectTurnOff, X_ObjectTurnOn;
    platform::Ref<platform::GameObject> cigaretteObject, cigaretteSmoke;
    platform::Ref<platform::GameObject> telephoneBoothDoor;
    platform::Ref<platform::GameObject> targetPointer;
    // The path follower's speed for each gait. playAnimation applies them, so a change during a
    // walk shows only at the next clip or run.
    float _walkSpeed = 1.2f;
    float _runSpeed = 4.0f;
    float StayWait = 0.0f;
    float WaitBeforeAnim = 0.0f;
    float waitBeforeTimedDeath = 0.0f;
    // Whole seconds. Zero or less means the character does not set off by itself.
    int timeBeforeWalk = 0;
    // Whole seconds between the alert and the run.
    int timeBeforeRun = 0;
    bool isDetectorKilled = false;
    bool isTimedDeath = false;
    // Death and alert are one-way here: once set, no method of this class clears them.
    bool isDead = false, isAlerted = false, isWalking = false, isRunning = false;
    bool isExploded = false;
    bool isPlacement = false;
    bool isRunAfterTask = false;
    bool isHeavyObject = false;
    bool HeadshotKill = false;
    bool isOnVehicle = false;
    // Can start as false to protect a waiting character; moveAfterIdle turns it on when the walk
    // begins.
    bool canBeKilled = true;
    bool characterCanBeKilled() const override { return canBeKilled; }
    bool characterIsExploded() const override { return isExploded; }
    bool isAlertHostageKilled = false;
    platform::Ref<platform::Animation> _animationComp;
    platform::Ref<platform::PathFollower> _spMove;
    // The carried bomb: any object whose component answers "ApplyDamage".
    platform::Ref<platform::GameObject> explosiveObject;
    platform::Ref<platform::Animation> vehicleAnim;
    platform::Ref<platform::PathFollower> vehicleSM;
    // The driven vehicle's behaviour; switched off when the driver dies.
    platform::Ref<platform::Behaviour> vehicleTiresScript;
    // The next entry of _animationsSeq to play, not the one playing now.
    int sequenceIndex = 0;
    bool isLaserEnemy = false;
    platform::Ref<LaserSight> startFiringLaser;
    bool IsbossTask = false, isPrisonerTask = false, isHelicopterTask = false;
    std::string _AnimName;
    // The clip that follows the stay. Left empty, it also switches off the alert and boss steps
    // after the stay.
    std::string _ReplaceableAnimName;
    platform::Ref<platform::GameObject> StairHeli, HeliDoor;

    // --- Operations (path events, clip events, level scripts) ---------------------------
    void startCharacterBehaviour();
    void playAnimation(CharacterAnimEnum state);
    void SetSequence();
    void PlayNextSequenceAnimation();
    void onAlert() override;
    void run();
    void characterEscaped(platform::GameObject* unused);
    void characterDoneHisWork(platform::GameObject* unused);
    // Taken by value because the stay routine needs the name after the caller has returned; it is
    // moved into _AnimName.
    void HandleAnimStayFunc(std::string clip);
    void WaypointHeliEnter();
    void CigaretteScenario(int step);
    void TelephoneBoothScenario();
    void ScriptedCharacterDamage_onDie(platform::GameObject* character);
    void SlowDown();

    void awake() override;
    void onCollisionEnter(platform::Collision& collision) override;

    static void describe(platform::TypeBuilder<CharacterBehaviour>& t);

private:
    void setPathSpeed(float speed);
    void crossFade(const std::string& clip);
    void detonateBomb();
    platform::Routine moveAfterIdle();
    platform::Routine timedDeath();
    platform::Routine alertRun();
    platform::Routine stayScenario();
    platform::Routine heliEnter();

    // Kept so that an alert can cancel just the pending walk and leave the other routines running.
    platform::RoutineHandle moveAfterIdle_;
    // Set by the first stay scenario, so later path or clip events cannot start another.
    bool stayStarted_ = false;
};

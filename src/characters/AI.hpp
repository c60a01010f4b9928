#pragma once
// The brain of an enemy that walks the navigation mesh and fights. It keeps a post or walks a
// patrol route, listens and looks for the player, turns to face the player, fires through its
// NPCAttack, reloads, and gives up when the player is out of reach. It thinks in passes every
// 0.3 s of game time (routines), not every frame.
//
// Files by aspect: AI.cpp (fields, set-up, start decision, commands), AI_Routines.cpp (post,
// patrol, attack loop, shot cycle, reload), AI_Perception.cpp (hearing and sight),
// AI_Locomotion.cpp (travel, speed and animation, turning, model yaw, footsteps, voice).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Transform.hpp"
#include "platform/kit/TargetRegistry.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Animation;
class Animator;
class AudioClip;
class AudioSource;
class Collider;
class NavAgent;
class PlayerArsenal;
class PlayerMover;
class WaypointGroup;
}  // namespace platform

class NPCAttack;
class CharacterDamage;

class AI : public platform::Behaviour, public platform::RegisteredFighter {
public:
    static constexpr float kPassSeconds = 0.3f;  // one thinking pass of the post, patrol and attack routines
    static constexpr float kHitAlertSeconds = 6.0f;
    static constexpr float kHitSightFactor = 6.0f;
    static constexpr float kTimeoutSeconds = 6.0f;
    static constexpr float kAttackTurnSpeed = 20.0f;
    static constexpr float kFollowTurnSpeed = 10.0f;
    static constexpr float kTurnSeconds = 2.0f;
    static constexpr float kJustFiredSeconds = 2.0f;
    static constexpr float kHuntEyeHeight = 0.5f;
    static constexpr float kHuntRange = 2048.0f;
    static constexpr float kBehindDot = -0.45f;
    static constexpr float kAgentAcceleration = 60.0f;
    static constexpr unsigned kShotMask = 1059841u;  // layers 0, 10, 11, 13 and 20

    // --- Links ---------------------------------------------------------------------------------
    platform::Ref<platform::GameObject> playerObj;
    platform::Ref<platform::Transform> playerTransform;
    platform::Ref<platform::GameObject> weaponObj;  // kept for scenes that set it; not read
    platform::Ref<platform::PlayerMover> FPSWalker;
    platform::Ref<NPCAttack> NPCAttackComponent;
    platform::Ref<platform::PlayerArsenal> PlayerWeaponsComponent;
    platform::Ref<CharacterDamage> CharacterDamageComponent;
    platform::Ref<AI> TargetAIComponent;
    platform::Ref<platform::NavAgent> agent;
    std::vector<platform::Ref<platform::Collider>> colliders;
    platform::Ref<platform::Animation> AnimationComponent;
    platform::Ref<platform::Animator> AnimatorComponent;
    platform::Ref<platform::Transform> objectWithAnims;
    platform::Ref<platform::Transform> myTransform;

    // --- Kind and side -----------------------------------------------------------------------
    bool spawned = false;
    bool useAnimator = false;
    // Chance, 0..1, that the character is in the level at all; decided once, when it starts.
    float randomSpawnChance = 1.0f;
    // The character is certain to be in its level (what a counted kill needs).
    bool alwaysPresent() const { return randomSpawnChance >= 1.0f; }
    int factionNum = 1;  // 1 the player's side, anything else hostile
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = -16.0f;
    bool huntPlayer = false;
    bool ignoreAlert = false;
    bool damaged = false;

    // --- Movement ------------------------------------------------------------------------------
    float runSpeed = 6.0f;
    float walkSpeed = 1.0f;
    float walkAnimSpeed = 1.0f, runAnimSpeed = 1.0f, shootAnimSpeed = 1.0f;
    float speedAmt = 1.0f;
    float lastRunTime = 0.0f;
    float idleYaw = 0.0f, movingYaw = 0.0f, yawAmt = 0.0f;
    platform::Vec3 upVec{0.0f, 1.0f, 0.0f};

    // --- Posts and patrols -------------------------------------------------------------------
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    platform::Ref<platform::Transform> curWayPoint;
    platform::Ref<platform::WaypointGroup> waypointGroup;
    platform::Ref<platform::WaypointGroup> wayPointHolder;  // the level script restores waypointGroup from it
    int firstWaypoint = 1;                                  // 1-based
    bool standWatch = false;
    bool followPlayer = false;
    bool followOnUse = false;
    bool orderedMove = false;
    float commandedTime = 0.0f, talkedTime = 0.0f;
    bool countBackwards = false;
    float pickNextDestDist = 2.5f;
    platform::Vec3 startPosition{0.0f};
    float spawnTime = 0.0f;

    // --- Voice and footsteps -----------------------------------------------------------------
    float vocalVol = 0.7f;
    std::shared_ptr<platform::AudioClip> stayFx1, stayFx2, followFx1, followFx2, jokeFx, jokeFx2;
    int jokeActivate = 33;
    float jokePlaying = 0.0f;
    int jokeCount = 0;
    std::vector<std::shared_ptr<platform::AudioClip>> tauntSnds;
    bool cancelAttackTaunt = false;
    float lastTauntTime = 0.0f, tauntDelay = 2.0f, tauntChance = 0.5f, tauntVol = 0.7f;
    std::vector<std::shared_ptr<platform::AudioClip>> alertSnds;
    float alertVol = 0.7f;
    bool alertTaunt = false;
    platform::Ref<platform::AudioSource> vocalFx;
    platform::Ref<platform::AudioSource> footstepsFx;
    std::vector<std::shared_ptr<platform::AudioClip>> footSteps;
    float footStepVol = 0.5f, walkStepTime = 1.0f, runStepTime = 1.0f;
    float stepInterval = 0.0f;  // seconds between footsteps; 0 or less while standing

    // --- Fighting ------------------------------------------------------------------------------
    float shootRange = 15.0f;
    float attackRange = 30.0f;
    float listenRange = 30.0f;
    float shotDuration = 0.0f;
    float attackRangeAmt = 30.0f;
    float shootAngle = 3.0f;
    float delayShootTime = 0.35f;
    float randShotDelay = 0.75f;
    float eyeHeight = 0.4f;
    platform::Ref<platform::Transform> target;
    bool targetVisible = false;
    platform::Vec3 targetPos{0.0f};
    float attackTime = -16.0f;
    bool attackFinished = true;
    bool turning = false;
    bool cancelRotate = false;
    float targetDistance = 0.0f;
    platform::Vec3 targetDirection{0.0f};
    bool playerIsBehind = false;
    float targetEyeHeight = 0.0f;
    bool pursueTarget = false;
    platform::Vec3 lastVisibleTargetPosition{0.0f};
    float timeout = 0.0f;
    bool heardPlayer = false;
    bool heardTarget = false;
    platform::LayerMask searchMask = platform::LayerMask(kShotMask);
    bool isReloading = false;
    float reloadTime = 3.0f;
    int magzineSize = 4;
    float startReloading = 1.0f;
    int shootCount = 1;
    bool reloadJustEnded = false;
    std::string idleAnim = "idle", walkAnim = "walk", runAnim = "run", shootAnim = "shoot", reloadAnim = "reload";
    bool shootingStarted = false;

    // A character left the level before the fight (its spawn chance failed, or it was removed
    // alive): the level drops it from its lists.
    static inline platform::Event<AI*> OnRemovedFromLevel;

    // --- Routines (Part of the brain that waits) -----------------------------------------------
    platform::Routine StandWatch();
    platform::Routine Patrol();
    platform::Routine AttackTarget();
    platform::Routine Shoot();
    platform::Routine ReloadComplete();
    platform::Routine RotateTowards(platform::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    platform::Routine UpdateModelYaw();
    platform::Routine PlayFootSteps();

    // --- Operations ----------------------------------------------------------------------------
    // The start decision: hunt, patrol or keep the post (nothing when off the navigation mesh).
    void SpawnNPC();
    void SearchTarget(platform::Vec3 position);
    // Sends the character to `position` (running when `runToPos`); the next post pass goes there.
    void GoToPosition(platform::Vec3 position, bool runToPos);
    void ChangeFaction(int faction);
    // Freezes the character for the finishing shot's slow motion.
    void SlowDown();
    // The friendly follow / stay command.
    void CommandNPC();
    // The next waypoint of the route, walking it back and forth.
    void PickNextWaypoint();
    // The perception test: hearing, then sight; the answer is left in targetVisible and friends.
    void CanSeeTarget();
    void TravelToPoint(platform::Vec3 position);
    // Animation, footstep interval and reload trigger for this travel speed.
    void SetSpeed(float speed);
    // The set-up run when enabled, and again by the level script at mission start.
    void EnableSetup();

    // The next index when walking `count` waypoints back and forth from `index`.
    static int nextWaypointIndex(int index, int count, bool& backwards);
    // Where the player's eyes are for this brain, and whether `t` is the player.
    bool targetIsPlayer() const;
    platform::Vec3 targetEyePoint() const;
    platform::Vec3 eyePoint() const;
    // A shot cycle, a turn, the reload are running (read by the attack component and tests).
    bool rotating() const;
    void leaveRegistry();

    // RegisteredFighter.
    int fighterFaction() const override { return factionNum; }
    bool fighterAlive() const override;
    platform::Transform& fighterTransform() const override { return transform(); }
    void fighterTargetFound(platform::RegisteredFighter& other) override;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<AI>& t);

private:
    void standStill(bool lookAtShooting);
    void followThePlayer();
    void stopAgent();
    void voicePass();
    void sayOn(const std::shared_ptr<platform::AudioClip>& clip, float volume);
    void say(const std::shared_ptr<platform::AudioClip>& a, const std::shared_ptr<platform::AudioClip>& b);
    bool jokeIsPlaying() const;
    void startRotate(const platform::Vec3& position, float speed, bool attacking);
    void setupAudio();
    void setupAnimation();
    void idlePose();
    void playClip(const std::string& name, bool restart = false);
    void crossFadeClip(const std::string& name, float seconds);
    void stopClips();
    void setAnimBool(const char* name, bool value);
    float clipLength(const std::string& name) const;
    void startPostOrPatrol(bool patrol);
    // Distance between the horizontal parts of two points.
    static float flatDistance(const platform::Vec3& a, const platform::Vec3& b);

    platform::RoutineHandle rotateHandle_;
    platform::RoutineHandle footstepsHandle_;
    platform::RoutineHandle yawHandle_;
    bool registered_ = false;
    bool removedFromLevel_ = false;
};

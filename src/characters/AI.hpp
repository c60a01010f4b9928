#pragma once
// The brain of an enemy that walks the navigation mesh and fights. For now it carries the state
// that damage, alerts and cut-scenes read and write; the behaviour routines grow on top of it.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {
class Animation;
class Animator;
class AudioSource;
class Collider;
class NavAgent;
class PlayerArsenal;
}  // namespace platform

class NPCAttack;
class CharacterDamage;

class AI : public platform::Behaviour {
public:
    // Links.
    platform::Ref<platform::GameObject> playerObj;
    platform::Ref<NPCAttack> NPCAttackComponent;
    platform::Ref<platform::PlayerArsenal> PlayerWeaponsComponent;
    platform::Ref<CharacterDamage> CharacterDamageComponent;
    platform::Ref<AI> TargetAIComponent;
    platform::Ref<platform::NavAgent> agent;
    platform::Ref<platform::Animation> AnimationComponent;
    platform::Ref<platform::Animator> AnimatorComponent;
    platform::Ref<platform::AudioSource> vocalFx;
    platform::Ref<platform::Transform> objectWithAnims;
    // Patrol routes; the level script restores waypointGroup from wayPointHolder.
    platform::Ref<platform::GameObject> waypointGroup;
    platform::Ref<platform::GameObject> wayPointHolder;
    std::vector<platform::Ref<platform::Collider>> colliders;

    bool spawned = false;
    bool useAnimator = false;
    float runSpeed = 6.0f;
    float walkSpeed = 1.0f;
    float speedAmt = 1.0f;
    int factionNum = 1;
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    float attackedTime = -16.0f;
    bool huntPlayer = false;
    bool ignoreAlert = false;
    bool damaged = false;
    bool playerIsBehind = false;
    bool standWatch = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    float shootRange = 15.0f;
    float attackRange = 30.0f;
    float listenRange = 30.0f;
    float eyeHeight = 0.4f;
    float targetEyeHeight = 0.0f;
    platform::Ref<platform::Transform> target;
    std::string idleAnim = "idle", walkAnim = "walk", runAnim = "run", shootAnim = "shoot", reloadAnim = "reload";

    // Travel speed on the navigation agent.
    void SetSpeed(float speed);

    void awake() override;
    void onEnable() override;

    static void describe(platform::TypeBuilder<AI>& t);
};

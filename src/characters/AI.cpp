#include "characters/AI.hpp"

#include "characters/CharacterDamage.hpp"
#include "characters/NPCAttack.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/physics/Collider.hpp"

using namespace platform;

void AI::describe(TypeBuilder<AI>& t) {
    t.field("playerObj", &AI::playerObj)
        .field("NPCAttackComponent", &AI::NPCAttackComponent)
        .field("PlayerWeaponsComponent", &AI::PlayerWeaponsComponent)
        .field("agent", &AI::agent)
        .field("AnimationComponent", &AI::AnimationComponent)
        .field("AnimatorComponent", &AI::AnimatorComponent)
        .field("vocalFx", &AI::vocalFx)
        .field("objectWithAnims", &AI::objectWithAnims)
        .field("waypointGroup", &AI::waypointGroup)
        .field("wayPointHolder", &AI::wayPointHolder)
        .field("spawned", &AI::spawned)
        .field("useAnimator", &AI::useAnimator)
        .field("runSpeed", &AI::runSpeed)
        .field("walkSpeed", &AI::walkSpeed)
        .field("factionNum", &AI::factionNum)
        .field("ignoreFriendlyFire", &AI::ignoreFriendlyFire)
        .field("huntPlayer", &AI::huntPlayer)
        .field("ignoreAlert", &AI::ignoreAlert)
        .field("standWatch", &AI::standWatch)
        .field("patrolOnce", &AI::patrolOnce)
        .field("walkOnPatrol", &AI::walkOnPatrol)
        .field("shootRange", &AI::shootRange)
        .field("attackRange", &AI::attackRange)
        .field("listenRange", &AI::listenRange)
        .field("eyeHeight", &AI::eyeHeight)
        .field("idleAnim", &AI::idleAnim)
        .field("walkAnim", &AI::walkAnim)
        .field("runAnim", &AI::runAnim)
        .field("shootAnim", &AI::shootAnim)
        .field("reloadAnim", &AI::reloadAnim)
        .method("SetSpeed", &AI::SetSpeed);
}

void AI::awake() {
    if (!objectWithAnims) objectWithAnims = Ref<Transform>(&transform());
}

void AI::onEnable() {
    attackedTime = -16.0f;
    if (!NPCAttackComponent) NPCAttackComponent = Ref<NPCAttack>(getComponent<NPCAttack>());
    if (!CharacterDamageComponent) CharacterDamageComponent = Ref<CharacterDamage>(getComponent<CharacterDamage>());
    if (!agent) agent = Ref<NavAgent>(getComponent<NavAgent>());
    if (GameObject* model = objectWithAnims ? &objectWithAnims->gameObject() : &gameObject()) {
        if (!AnimationComponent) AnimationComponent = Ref<Animation>(model->getComponent<Animation>());
        if (!AnimatorComponent) AnimatorComponent = Ref<Animator>(model->getComponent<Animator>());
    }
    colliders.clear();
    for (Collider* c : gameObject().getComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
}

void AI::SetSpeed(float speed) {
    speedAmt = speed;
    if (NavAgent* a = agent.get()) a->speed = speed < 0.0f ? 0.0f : speed;
}

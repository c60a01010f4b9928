/*
 * Takes hits for a character and carries it from alive to dead. ApplyDamage lowers the hit points,
 * may turn the AI on its attacker, and stores the attack's origin, direction and kind for the
 * pushes that follow. At zero it takes one of two roads: Die swaps the character for a corpse
 * object, or RagDollDie keeps it and sets ragdollActive. On the second road update sees that flag,
 * frees the bodies through ragdollStart, and pushRagdoll gives them their impulse shortly
 * afterwards. Both roads first take the character off the target lists and stop its AI.
 */
#include "characters/CharacterDamage.hpp"

#include <cmath>

#include "audio/SoundManager.hpp"
#include "characters/AI.hpp"
#include "characters/MissionLink.hpp"
#include "characters/NPCAttack.hpp"
#include "characters/RemoveBody.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/kit/TargetRegistry.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace {

// Share of the capsule height used as the aiming height: a player 1.8 tall gives 1.8 * 0.25 =
// 0.45.
constexpr float kPlayerEyeShare = 0.25f;
constexpr float kDefaultPlayerHeight = 1.8f;
constexpr float kCorpseCastRadius = 0.2f;
constexpr float kCorpseCastDistance = 750.0f;
constexpr float kCorpsePush = 10.0f;
constexpr float kBlastDepth = 2.5f;  // blasts push from this far below their centre, so bodies lift
constexpr float kGunDropForward = 0.35f;

// Null when there is no player or it has no capsule; callers then skip their collision set-up.
CapsuleCollider* playerCapsule() {
    PlayerVitals* v = CharacterDamage::playerVitals();
    return v ? v->gameObject().getComponent<CapsuleCollider>() : nullptr;
}

// Direction from `from` to `to`, or zero when they coincide.
Vec3 unitFrom(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // The length test avoids dividing by zero, which would feed NaN into the physics. A zero
    // direction simply yields no push.
    return len > 1e-6f ? d / len : Vec3(0.0f);
}

// Copies the local pose of same-named children of `from` onto `to`, all the way down.
void copyPose(Transform& to, const Transform& from) {
    // The first child with the same name wins. A child without a match keeps its own pose, and so
    // does everything below it. The two roots are not touched, so the caller has to place them.
    for (Transform* child : to.children()) {
        const std::string& n = child->gameObject().name();
        Transform* match = nullptr;
        for (Transform* c : from.children())
            if (c->gameObject().name() == n) {
                match = c;
                break;
            }
        if (!match) continue;
        child->setLocalPosition(match->localPosition());
        child->setLocalRotation(match->localRotation());
        copyPose(*child, *match);
    }
}

}  // namespace

void CharacterDamage::describe(TypeBuilder<CharacterDamage>& t) {
    t.LS_FIELD(onDie)
        .LS_FIELD(AIComponent)
        .LS_FIELD(RemoveBodyComponent)
        .LS_FIELD(hitPoints)
        .LS_FIELD(attackForce)
        .LS_FIELD(gunItem)
        .LS_FIELD(gunObj)
        .LS_FIELD(deadReplacement)
        .LS_FIELD(dieSound)
        .LS_FIELD(notParent)
        .LS_FIELD(removeBody)
        .LS_FIELD(bodyStayTime)
        .LS_FIELD(gunStayTime)
        .LS_FIELD(sloMoDeathChance)
        .LS_FIELD(sloMoBackstab)
        .LS_FIELD(sloMoDeathTime)
        .LS_FIELD(sloMoBackstabTime)
        .LS_FIELD(raymask)
        .LS_FIELD(minimapItem)
        // Scene events and blasts wired by name pass just an amount.
        .methodRaw("ApplyDamage", [](CharacterDamage& d, const Arg& a) {
            // With no attacker given, such a hit never turns the AI on anyone. As the origin is
            // the character's own position and the direction is zero, the pushes at death come out
            // as zero too.
            d.ApplyDamage(a.kind == Arg::Kind::Int ? static_cast<float>(a.i) : a.f, Vec3(0.0f),
                          d.transform().position(), nullptr, false, false);
        });
}

PlayerVitals* CharacterDamage::playerVitals() { return MissionLink::playerVitals(); }

// Does nothing but log when the scene has no player, so callers need not check first.
void CharacterDamage::startPlayerBulletTime(float seconds) {
    PlayerVitals* v = playerVitals();
    if (!v) {
        Log::debug("bullet time of " + std::to_string(seconds) + " s skipped: no player in the scene");
        return;
    }
    v->ActivateBulletTime(seconds);
}

void CharacterDamage::onEnable() {
    myTransform = Ref<Transform>(&transform());
    if (!RemoveBodyComponent) RemoveBodyComponent = Ref<RemoveBody>(getComponent<RemoveBody>());
    // A live enemy keeps its body whatever removeBody says; the timer only runs once it is dead.
    if (RemoveBody* r = RemoveBodyComponent.get(); r && hitPoints > 0.0f) r->setEnabled(false);
    if (!AIComponent) AIComponent = Ref<AI>(getComponent<AI>());
    // Taken anew at each enabling, so the alert ratio is measured against the points held at that
    // moment, not a fixed maximum.
    initialHitPoints = hitPoints;
    // Cleared first, or a second enabling would list each body twice and double the blast's push.
    bodies.clear();
    for (Rigidbody* b : gameObject().getComponentsInChildren<Rigidbody>(true)) bodies.emplace_back(b);
}

// Applies one hit and, if it kills, starts the death. The order matters: the alert check sees the
// points before this hit, the attack data is stored before any death code reads it, and the points
// are at or below zero before listeners are told.
void CharacterDamage::ApplyDamage(float damage, const Vec3& attackDir, const Vec3& attackerPos, Transform* attacker,
                                  bool isPlayer, bool isExplosion, Rigidbody* hitBody, float bodyForce) {
    if (hitPoints <= 0.0f) return;  // already dead: later bullets and blasts of the same frame do nothing
    // A NaN would fail the comparison below and kill outright, an infinite value would do the
    // same, and a negative one would heal.
    if (!std::isfinite(damage) || damage < 0.0f) {
        Log::debug("damage of " + std::to_string(damage) + " on '" + gameObject().name() + "' ignored");
        return;
    }
    // Because the ratio is taken before the hit is subtracted, the hit that drops the character
    // below kAlertRatio does not alert it; the next one does.
    AI* ai = AIComponent.get();

    // A badly hurt enemy turns on whoever hurt it, unless something else already set it going.
    if (ai && !ai->damaged && !ai->huntPlayer && initialHitPoints > 0.0f &&
        hitPoints / initialHitPoints < kAlertRatio && attacker && !isExplosion)
        turnOnAttacker(attacker, isPlayer);

    if (hitPoints - damage > 0.0f) {
        if (ai && ai->playerIsBehind && playerMeleeSwinging()) {
            // The factor applies only when the plain damage would not kill already. The result may
            // fall below zero, which is why the tests for death use "zero or less" and not
            // equality.
            hitPoints -= kBackstabFactor * damage;
            if (sloMoBackstab) startPlayerBulletTime(sloMoBackstabTime);
        } else {
            hitPoints -= damage;
        }
    } else {
        hitPoints = 0.0f;
    }

    // Kept in members because the ragdoll push happens later, in a routine, when these arguments
    // are gone.
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    if (ai) ai->attackedTime = Time::time();

    if (hitPoints > 0.0f) return;

    // The points are already spent here, so a listener that deals damage back to this character is
    // turned away at the top of ApplyDamage.
    onDie.invoke();
    if (ai && ai->vocalFx) ai->vocalFx->stop();
    if (GameObject* m = minimapItem.get()) m->setActive(false);
    // A chance of 0 never slows the world, even when the draw lands on 0 exactly.
    const float r = Random::value();
    if (isPlayer && sloMoDeathChance > 0.0f && sloMoDeathChance >= r) startPlayerBulletTime(sloMoDeathTime);

    if (!hasRagdoll())
        Die();
    else if (!ragdollActive)
        RagDollDie(hitBody, bodyForce);
}

// Needs an AI and a non-null attacker, both checked by ApplyDamage. Setting damaged closes the
// matter, so later hits do not change the target through here. The early returns, for friendly
// fire or the same faction, leave it unset, and the next hit is judged afresh.
void CharacterDamage::turnOnAttacker(Transform* attacker, bool isPlayer) {
    AI& ai = *AIComponent;
    if (isPlayer) {
        if (ai.ignoreFriendlyFire) return;
        if (PlayerVitals* v = playerVitals()) {
            ai.target = Ref<Transform>(&v->transform());
            CapsuleCollider* capsule = v->gameObject().getComponent<CapsuleCollider>();
            ai.targetEyeHeight = (capsule ? capsule->height() : kDefaultPlayerHeight) * kPlayerEyeShare;
        }
        ai.playerAttacked = true;
        // The player is not an AI, so a former AI opponent must not remain paired with the new
        // target.
        ai.TargetAIComponent = nullptr;
        ai.damaged = true;
        return;
    }
    AI* other = attacker->gameObject().getComponent<AI>();
    if (!other || other->factionNum == ai.factionNum) return;
    ai.target = Ref<Transform>(attacker);
    ai.TargetAIComponent = Ref<AI>(other);
    ai.targetEyeHeight = other->eyeHeight;
    ai.damaged = true;
}

bool CharacterDamage::playerMeleeSwinging() const {
    // A melee weapon in the player's hands (a swing delay) may back-stab; the rifles have none.
    AI* ai = AIComponent.get();
    PlayerArsenal* arsenal = ai ? ai->PlayerWeaponsComponent.get() : nullptr;
    GameObject* weapon = arsenal ? arsenal->currentWeapon() : nullptr;
    const WeaponBehavior* behavior = weapon ? weapon->getComponent<WeaponBehavior>() : nullptr;
    // A gap anywhere in the chain, from the AI to the weapon's behaviour, counts as no swing, and
    // the hit does its normal damage.
    return behavior && behavior->meleeSwingDelay > 0.0f;
}

void CharacterDamage::playDieSound() {
    if (dieSound) AudioSource::playClipAtPoint(dieSound, transform().position(), 1.0f);
}

void CharacterDamage::leaveRegistry() {
    // A dead enemy is nobody's target any more, and its spawner stops counting it.
    if (AI* ai = AIComponent.get())
        ai->leaveRegistry();
    else if (TargetRegistry* reg = TargetRegistry::instance())
        reg->remove(*this);
}

// Halts the AI in one of two strengths. With disable false the components stay enabled and the
// agent only loses its path; with true the agent and the AI are switched off. The AI's routines
// are stopped either way, since one still waiting could set a dead character acting again.
void CharacterDamage::stopBrain(bool disable) {
    AI* ai = AIComponent.get();
    if (!ai) return;
    if (NavAgent* a = ai->agent.get()) {
        if (disable) {
            a->setEnabled(false);
        } else if (a->enabled()) {
            // Only an enabled agent is given these orders.
            a->isStopped = true;
            a->resetPath();
        }
    }
    ai->stopAllRoutines();
    if (disable) ai->setEnabled(false);
}

// Death without a ragdoll. The AI is merely halted, since this object is normally about to be
// replaced by deadReplacement. Characters on kNoticeLayer die without raising OnCharacterDied.
void CharacterDamage::Die() {
    playDieSound();
    leaveRegistry();
    stopBrain(false);
    if (OnCharacterDied.hasSubscribers() && gameObject().layer() != kNoticeLayer) OnCharacterDied.raise();
    SoundManager::PlayFX(FX::HumanHit);

    if (!deadReplacement) return;  // the character stays where it fell, out of the fight
    Engine* engine = gameObject().engine();
    Transform& me = transform();
    GameObject* corpse = instantiate(*deadReplacement, me.position(), me.rotation());
    if (corpse) {
        dead = Ref<GameObject>(corpse);
        corpse->transform().setPositionAndRotation(me.position(), me.rotation());
        // The corpse takes over the limbs' current pose, so the swap does not show as a jump.
        copyPose(corpse->transform(), me);
        // The player can then walk through the corpse and is not blocked or shoved by it.
        if (CapsuleCollider* capsule = playerCapsule())
            for (Collider* c : corpse->getComponentsInChildren<Collider>(true)) Physics::ignoreCollision(*c, *capsule);
        pushCorpse(*corpse);
        // The timer used is the one on the corpse, because this object and its own timer are
        // destroyed below.
        if (RemoveBody* timer = corpse->getComponent<RemoveBody>()) {
            if (removeBody)
                timer->enableWith(bodyStayTime);
            else
                timer->setEnabled(false);
        }
    }
    if (!engine) return;
    Transform* parent = me.parent();
    // With notParent set and a parent present, the parent is destroyed and this object goes with
    // it; otherwise only this object goes.
    engine->destroy(notParent && parent ? parent->gameObject() : gameObject());
}

// Tries the exact hit first: a thin sphere is cast along the shot again, now that the corpse is
// there, and the body it meets takes the impulse. Failing that, a blast pushes every body, while
// any other attack pushes only the one named "Chest".
void CharacterDamage::pushCorpse(GameObject& corpse) {
    RaycastHit hit;
    if (Physics::sphereCast(attackerPos2, kCorpseCastRadius, attackDir2, hit, kCorpseCastDistance, raymask)) {
        Rigidbody* body = hit.rigidbody();
        if (body && attackDir2.x != 0.0f) {
            body->addForce(attackDir2 * kCorpsePush, ForceMode::Impulse);
            return;
        }
    }
    const Vec3 at = transform().position();
    for (Rigidbody* b : corpse.getComponentsInChildren<Rigidbody>(true)) {
        if (explosionCheck) {
            // Lowering the centre tilts the push upwards. For a blast at (0, 0, 0) and a body at
            // (3, 0, 0) the line runs from (0, -2.5, 0), giving a direction of about (0.77, 0.64,
            // 0). The strength is drawn per body, so the parts do not fly as one block.
            const Vec3 dir = unitFrom(attackerPos2 - math::up() * kBlastDepth, at);
            b->addForce(dir * Random::range(4.5f, 7.5f), ForceMode::Impulse);
        } else if (b->gameObject().name() == "Chest") {
            b->addForce(unitFrom(attackerPos2, at) * kCorpsePush, ForceMode::Impulse);
        }
    }
}

// Death with a ragdoll: the same object stays and goes limp. This method only switches off what
// drives the character and sets ragdollActive; freeing the bodies is left to the next update. The
// body's own removal timer is used, as there is no separate corpse.
void CharacterDamage::RagDollDie(Rigidbody* hitBody, float bodyForce) {
    (void)bodyForce;  // the push strength is attackForce
    playDieSound();
    leaveRegistry();
    AI* ai = AIComponent.get();
    if (ai) {
        // An animation still running would keep writing the limbs' pose over the physics.
        if (ai->useAnimator) {
            if (Animator* a = ai->AnimatorComponent.get()) a->setEnabled(false);
        } else if (Animation* a = ai->AnimationComponent.get()) {
            a->setEnabled(false);
        }
    } else {
        if (Animator* a = gameObject().getComponentInChildren<Animator>(true)) a->setEnabled(false);
        if (Animation* a = gameObject().getComponentInChildren<Animation>(true)) a->setEnabled(false);
    }
    ragdollActive = true;
    if (ai)
        if (NPCAttack* attack = ai->NPCAttackComponent.get()) {
            // Hidden here so that a death in mid-shot leaves no flash showing.
            if (MeshRenderer* flash = attack->muzzleFlash.get()) flash->setEnabled(false);
            attack->setEnabled(false);
        }
    stopBrain(true);
    startRoutine(pushRagdoll(Ref<Rigidbody>(hitBody)));
    if (RemoveBody* timer = RemoveBodyComponent.get()) {
        if (removeBody)
            timer->enableWith(bodyStayTime);
        else
            timer->setEnabled(false);
    }
    if (OnCharacterDied.hasSubscribers() && gameObject().layer() != kNoticeLayer) OnCharacterDied.raise();
}

// Held as a Ref because the struck body may be destroyed during the wait.
Routine CharacterDamage::pushRagdoll(Ref<Rigidbody> hitBody) {
    // The bodies are kinematic until update has run ragdollStart, and a kinematic body ignores
    // forces, so the push has to wait a moment.
    co_await seconds(0.02f);
    const Vec3 at = transform().position();
    if (explosionCheck) {
        const Vec3 dir = unitFrom(attackerPos2 - math::up() * kBlastDepth, at);
        for (auto& b : bodies)
            if (Rigidbody* body = b.get()) body->addForce(dir * Random::range(2.5f, 4.5f), ForceMode::Impulse);
    } else if (Rigidbody* body = hitBody.get()) {
        body->addForce(attackDir2 * attackForce, ForceMode::Impulse);
    }
}

// Acts only on a change. ragdollState is true while the living set-up is in force, so each set-up
// runs once per switch and not every frame. Clearing ragdollActive later would bring the living
// set-up back.
void CharacterDamage::update() {
    if (!hasRagdoll()) return;
    if (!ragdollActive && !ragdollState) {
        aliveSetup();
        ragdollState = true;
    } else if (ragdollActive && ragdollState) {
        ragdollStart();
        ragdollState = false;
    }
}

void CharacterDamage::aliveSetup() {
    // Kinematic bodies follow the animated limbs and are not moved by gravity or hits.
    for (auto& b : bodies)
        if (Rigidbody* body = b.get()) body->setIsKinematic(true);
    AI* ai = AIComponent.get();
    if (ai && ai->useAnimator) {
        if (Animator* a = ai->AnimatorComponent.get()) a->setEnabled(true);
    } else {
        Animation* a = ai ? ai->AnimationComponent.get() : gameObject().getComponentInChildren<Animation>(true);
        if (a) {
            a->setEnabled(true);
            a->crossFade("idle");
        }
    }
    if (GameObject* gun = gunObj.get()) {
        gun->setActive(true);
        // A gun dropped by an earlier ragdoll is removed, so that it does not exist both in the
        // hand and on the ground.
        if (GameObject* dropped = gunInst.get())
            if (Engine* e = gameObject().engine()) e->destroy(*dropped);
    }
}

// Hands the body over to physics: animation off, collision rules set, and only then the bodies
// freed, so their first free step already obeys those rules. The gun is dropped last.
void CharacterDamage::ragdollStart() {
    AI* ai = AIComponent.get();
    if (Animation* a = ai ? ai->AnimationComponent.get() : gameObject().getComponentInChildren<Animation>(true)) {
        a->stop();
        a->setEnabled(false);
    }
    if (Animator* a = ai ? ai->AnimatorComponent.get() : gameObject().getComponentInChildren<Animator>(true))
        a->setEnabled(false);

    auto colliders = gameObject().getComponentsInChildren<Collider>(true);
    // Passing false makes the character's own parts collide with each other. Starting j at i + 1
    // visits each pair once: 4 colliders give 6 calls.
    for (size_t i = 0; i < colliders.size(); ++i)
        for (size_t j = i + 1; j < colliders.size(); ++j) Physics::ignoreCollision(*colliders[i], *colliders[j], false);
    if (CapsuleCollider* capsule = playerCapsule(); capsule && capsule->gameObject().activeInHierarchy())
        for (Collider* c : colliders) Physics::ignoreCollision(*c, *capsule);
    for (auto& b : bodies)
        if (Rigidbody* body = b.get()) body->setIsKinematic(false);

    GameObject* gun = gunObj.get();
    if (!gun) return;
    // The held gun disappears even when there is no gunItem to drop in its place.
    gun->setActive(false);
    if (!gunItem) return;
    Transform& g = gun->transform();
    GameObject* dropped = instantiate(*gunItem, g.position(), g.rotation());
    if (!dropped) return;
    // Remembered so that aliveSetup can clear it away.
    gunInst = Ref<GameObject>(dropped);
    dropped->transform().rotate(Vec3(0.0f, 180.0f, 180.0f));
    dropped->transform().setPosition(dropped->transform().position() + transform().forward() * kGunDropForward);
    // A stay time of zero or less sets no timer, so the gun is left lying.
    if (gunStayTime > 0.0f)
        if (Engine* e = gameObject().engine()) e->destroy(*dropped, gunStayTime);
}

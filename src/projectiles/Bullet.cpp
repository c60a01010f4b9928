/*
 * Flies a visible bullet to a hit that is already decided and applies that hit's damage on
 * arrival. SetAttributes stores the shot, start swaps the main camera for the bullet's own, and
 * TravelTowardsEnemy runs the tween to the hit point. A trigger, a collision, the end of the tween
 * or the destruction of the object can each end the flight. They lead to applyHit either through
 * TargetHit or through onDestroy, and isTargetHit keeps the damage to one delivery. The damage
 * goes to targetEnemy, fixed at launch, and not to whatever collider was touched on the way.
 */
#include "projectiles/Bullet.hpp"

#include <cmath>
#include <string>

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/audio/AudioListener.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Device.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"
#include "setpieces/Drone.hpp"
#include "util/PhysicsLayers.hpp"
#include "weapon/ChangeCrossHair.hpp"

using namespace platform;

namespace {

// An unset or expired link is skipped, so callers can pass any editor link without checking it
// first.
void show(const Ref<GameObject>& object, bool on) {
    if (GameObject* g = object.get()) g->setActive(on);
}

// The mission manager's own camera link wins; the tag search runs only when there is no manager or
// its link is empty. Callers must expect null.
GameObject* mainCameraObject() {
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (GameObject* cam = gm->MainCamera.get()) return cam;
    Engine* e = Engine::currentOrNull();
    return e ? e->findWithTag("MainCamera") : nullptr;
}

// Off the shot for good: no later ray or bullet finds this collider.
void retire(const Ref<GameObject>& object) {
    GameObject* g = object.get();
    if (!g) return;
    g->setLayer(PhysicsLayer::Scenery);
    if (auto* capsule = g->getComponent<CapsuleCollider>()) capsule->setEnabled(false);
}

}  // namespace

void Bullet::describe(TypeBuilder<Bullet>& t) {
    t.LS_FIELD(cam_)
        .LS_FIELD(bulletMesh)
        .LS_FIELD(bulletCylinder)
        .LS_FIELD(bulletTailObject)
        .LS_FIELD(endPart_Particle)
        .LS_FIELD(middlePart_Particle)
        .LS_FIELD(Dummy)
        .LS_FIELD(BloodSplatter)
        .LS_FIELD(glassObject)
        .LS_FIELD(trailCopyTemplate)
        .LS_FIELD(OnBulletCollision_Event)
        .LS_FIELD(OnBulletDestroy_Event)
        .LS_FIELD(AnimationCompleteEvent)
        .LS_FIELD(damageAmt)
        .LS_FIELD(isPlayer)
        .LS_FIELD(isExplosion)
        .method("TravelTowardsEnemy", &Bullet::TravelTowardsEnemy)
        .method("DropBulletPart", &Bullet::DropBulletPart)
        .method("SetTimeScale", &Bullet::SetTimeScale)
        .method("OnAnimationCompleteEvent", &Bullet::OnAnimationCompleteEvent)
        .method("ActiveTrail", &Bullet::ActiveTrail)
        .method("BulletMesh", &Bullet::BulletMesh)
        .method("WaitForBulletHit", &Bullet::WaitForBulletHit);
}

// ---------------------------------------------------------------------------------------------
// Launch

void Bullet::awake() {
    // The bullet camera takes the view over: the scope's crosshair has nothing left to check.
    if (GameObject* cam = mainCameraObject())
        if (auto* crosshair = cam->getComponent<ChangeCrossHair>()) crosshair->setEnabled(false);
}

// Copies the shot into fields that are read seconds later, when the bullet lands. A non-finite
// damage is stored as 0, so the arrival still plays out but deals nothing.
void Bullet::SetAttributes(ImpactEffects* weaponEffects, const RaycastHit& weaponHit, float damage, Vec3 direction,
                           Vec3 attackerPosition, Transform* shooter, bool byPlayer, bool explosion) {
    weaponEffectsComponent = weaponEffects;
    hit = weaponHit;
    damageAmt = std::isfinite(damage) ? damage : 0.0f;
    directionArg = direction;
    playerPos = attackerPosition;
    myTransform = shooter;
    isPlayer = byPlayer;
    isExplosion = explosion;
    targetEnemy = hit.collider ? &hit.collider->gameObject() : nullptr;
    if (!targetEnemy) {
        Log::debug("Bullet: the shot handed over has no collider; the bullet stays where it is");
        return;
    }
    // Leave the muzzle a short way first (a tenth of the distance), then the clip sends it on.
    const Vec3 from = transform().position();
    const Vec3 to = targetEnemy->transform().position() - from;
    const float d = glm::length(to);
    // Written as a negated comparison so that NaN fails it too. A near-zero distance must stop
    // here because the next step divides by it.
    if (!(d > 1e-4f) || !std::isfinite(d)) return;
    const Vec3 u = to / d;
    // The step is d - d / 1.1, one eleventh of the way: at 22 units it is 22 - 20 = 2. It heads
    // for the target's transform position, while the later flight ends at hit.point.
    Tweens::move(transform(), from + u * (d - d / 1.1f), kApproachTime).setEase(Ease::Linear);
}

// Uses only the bullet's pose and its links, nothing from the stored shot, so it does not depend
// on SetAttributes having run first.
void Bullet::start() {
    startRoutine(slowMoSound());
    if (GamePlayManager* gm = GamePlayManager::instance.get()) gm->isLastBulletFired = true;
    if (Device::systemMemoryMB() >= kRichEffectsMemoryMB) {
        makeTrailCopies();
        show(glassObject, true);
    } else {
        show(glassObject, false);
    }
    startRoutine(showMeshLater());
    setMainCamera(false);
    if (Transform* rig = cam_.get()) {
        // The rig takes the bullet's pose before it is switched on, so the new view does not open
        // from a stale position.
        rig->setPositionAndRotation(transform().position(), transform().rotation());
        rig->gameObject().setActive(true);
    }
}

Routine Bullet::slowMoSound() {
    co_await seconds(kSlowMoSoundDelay);
    SoundManager::PlayFX(FX::SlowMo);
}

Routine Bullet::showMeshLater() {
    co_await seconds(kShowMeshDelay);
    show(bulletMesh, true);
}

void Bullet::makeTrailCopies() {
    GameObject* tmpl = trailCopyTemplate.get();
    if (!tmpl) {
        Log::debug("Bullet '" + name() + "': no trail copy template; no copies made");
        return;
    }
    Transform* holder = Dummy ? Dummy.get() : &transform();
    Temp.clear();
    for (int i = 0; i < kTrailCopies; ++i) {
        GameObject* copy = instantiate(*tmpl, &transform());
        // A failed copy is skipped without a retry, so Temp can hold fewer than kTrailCopies
        // entries. Code that walks it must go by its size.
        if (!copy) continue;
        copy->transform().setParent(holder, false);
        copy->transform().setLocalPosition(Vec3(0.0f, 0.0f, 0.005f));
        copy->transform().setLocalRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
        copy->setName("gholu" + std::to_string(i) + "_");
        copy->setActive(true);
        Temp.emplace_back(copy);
    }
}

// Switches the camera and listener components and leaves the object active, so other components on
// it keep running and mainCameraObject can still return it.
void Bullet::setMainCamera(bool on) {
    GameObject* cam = mainCameraObject();
    if (!cam) return;
    if (auto* c = cam->getComponent<Camera>()) c->setEnabled(on);
    if (auto* ears = cam->getComponent<AudioListener>()) ears->setEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// Flight

// After the frame's tweens have moved the bullet, so the camera never trails a frame behind.
void Bullet::lateUpdate() {
    if (Transform* rig = cam_.get()) rig->setPositionAndRotation(transform().position(), transform().rotation());
}

// Turns the bullet along its line of flight on each physics step until it lands. Very near the hit
// point the direction has no usable length and normalizing it would give NaN, so the last rotation
// is kept.
void Bullet::fixedUpdate() {
    if (isDestroyMe) return;
    if (hit.collider) {
        // Forward points away from the hit point, along the line of flight.
        const Vec3 away = transform().position() - hit.point;
        if (glm::length(away) > 1e-5f) transform().setRotation(math::lookRotation(glm::normalize(away)));
    }
    // Asked for again on every step once the flag is set; repeating it does no more than activate
    // the same tail object.
    if (startBulletMovement) ActiveTrail();
}

// Starts the main flight: after 2.5 s of delay and 4 s of travel, 6.5 s in all on the tween's
// clock, reachedHitPoint takes over. The hit point is read at the time of this call, so
// SetAttributes must have run before it.
void Bullet::TravelTowardsEnemy() {
    // Tied to this transform: it dies with the bullet and never calls back into a dead one.
    Tweens::move(transform(), hit.point, kTravelTime).setDelay(kTravelDelay).setEase(Ease::Linear).onComplete([this] {
        startRoutine(reachedHitPoint());
    });
    if (GameObject* mesh = bulletMesh.get()) {
        // The turn is relative and undoes the present roll: a mesh at 90 degrees gets -90 and
        // settles at 0.
        const float z = mesh->transform().localEulerAngles().z;
        Tweens::localRotate(mesh->transform(), Vec3(0.0f, 0.0f, -z), kSpinSettleTime).setRelative();
    }
}

// Zero picks the end part and every other number the middle part.
void Bullet::DropBulletPart(int no) { show(no == 0 ? endPart_Particle : middlePart_Particle, true); }

void Bullet::SetTimeScale(float t) {
    // Zero is accepted and passed on; only negative and non-finite values are refused, and the
    // previous scale then stays in force.
    if (!std::isfinite(t) || t < 0.0f) {
        Log::warning("Bullet: clip asked for time scale " + std::to_string(t) + "; ignored");
        return;
    }
    Time::setTimeScale(t);
}

// State 1 is what lets fixedUpdate show the tail; any other value leaves the tail as it is.
void Bullet::OnAnimationCompleteEvent(int state) {
    if (state == 1)
        startBulletMovement = true;
    else
        startBulletScale = true;
}

void Bullet::ActiveTrail() { show(bulletTailObject, true); }

// Hides both models, whatever the name suggests. TargetHit calls it on arrival, and it is also
// registered by name in describe.
void Bullet::BulletMesh() {
    show(bulletCylinder, false);
    show(bulletMesh, false);
}

// The bullet's parts may carry colliders of their own; without this test, touching one of them
// would count as an obstacle or an arrival.
bool Bullet::isOwnCollider(const Collider& c) const { return c.transform().isChildOf(transform()); }

void Bullet::onTriggerEnter(Collider& other) {
    if (isOwnCollider(other)) return;
    target = &other;
    // Counted before the routine starts, so reachedHitPoint knows that a trigger is still waiting
    // out its delay. The routine reads target only after that delay, so if two triggers are
    // entered within 0.07 s, both routines see the later one.
    ++pendingTriggers_;
    startRoutine(triggerEntered());
}

Routine Bullet::triggerEntered() {
    // The main listener is off while the bullet camera runs; the kill sounds need ears.
    if (Engine* e = gameObject().engine())
        if (GameObject* kill = e->findWithTag("KillSoundManager"))
            if (auto* ears = kill->getComponent<AudioListener>()) ears->setEnabled(true);
    co_await seconds(kTriggerDelay);
    // Must come before the early exit below: a count that never returned to zero would leave
    // reachedHitPoint waiting for as long as the bullet lives.
    --pendingTriggers_;
    // Raised once per trigger entered, even when the bullet has landed in the meantime.
    if (OnTimeScaleNormal.hasSubscribers()) OnTimeScaleNormal.raise();
    if (isDestroyMe) co_return;
    Collider* c = target.get();
    // Other tags do not end the flight here; the bullet flies on and reachedHitPoint lands it.
    if (c && (c->compareTag("Flesh") || c->compareTag("Head"))) TargetHit(c);
}

// At the hit point the bullet has arrived, whatever it touched on the way: a body collider that
// is neither "Flesh" nor "Head" starts no trigger arrival, and the shot must still land. The wait
// lets a trigger touched on the last stretch go first.
Routine Bullet::reachedHitPoint() {
    co_await seconds(kTriggerDelay);
    auto triggersDone = [this] { return pendingTriggers_ == 0; };
    co_await until(triggersDone);
    // The target may be null if nothing was touched. TargetHit accepts that, since the damage goes
    // to targetEnemy.
    if (!isDestroyMe) TargetHit(target.get());
}

// Only "Flesh" lands through TargetHit. Any other collider, "Head" included, destroys the bullet,
// and onDestroy then delivers the damage without the blood splatter and camera steps of TargetHit.
void Bullet::onCollisionEnter(Collision& collision) {
    Collider* other = collision.collider.get();
    if (!other || isOwnCollider(*other)) return;
    target = other;
    if (isDestroyMe) return;
    if (other->compareTag("Flesh"))
        TargetHit(other);
    else
        // Whatever stood in the way ends the flight; the destruction still delivers the hit.
        Engine::current().destroy(gameObject());
}

// ---------------------------------------------------------------------------------------------
// Arrival

void Bullet::TargetHit(Collider* collider) {
    // Several paths can arrive for the same bullet, such as a trigger routine and the end of the
    // tween. The first one wins and later calls change nothing.
    if (isTargetHit) return;
    // A null collider keeps the one touched last.
    if (collider) target = collider;
    if (Transform* d = Dummy.get()) d->gameObject().setActive(false);
    show(BloodSplatter, true);
    // Both flags are set before the damage goes out, so anything the damage sets off finds the
    // bullet already landed, and onDestroy does not apply the hit again.
    isTargetHit = true;
    isDestroyMe = true;
    if (auto* rb = getComponent<Rigidbody>()) rb->setIsKinematic(true);
    BulletMesh();
    show(bulletTailObject, false);

    applyHit();

    if (auto* own = getComponent<MeshRenderer>()) own->setEnabled(false);
    const Vec3 here = transform().position();
    if (Transform* real = transform().find("RealCamera")) real->setPosition(here);
    if (Transform* rig = cam_.get()) rig->setPositionAndRotation(here, transform().rotation());
    WaitForBulletHit();
}

// Looks for a receiver from the target upwards: a drone first, then CharacterDamage, then
// ScriptedCharacterDamage. The first one found takes the hit alone. The sound, the achievements
// and the impact effect follow even if none is found.
void Bullet::applyHit() {
    GameObject* enemy = targetEnemy.get();
    if (!enemy) {
        Log::debug("Bullet: the target went away before the bullet arrived");
        return;
    }
    // Read before any damage is dealt, because the damage may retag or remove the target, and the
    // sound and achievement choices below still need the answer.
    const bool isHead = enemy->compareTag("Head");
    if (auto* drone = enemy->getComponentInParent<Drone>()) {
        // The drone took the hit when the shot was fired and waits for the bullet to land it.
        drone->AfterSlowMotionBulletHit();
    } else if (auto* npc = enemy->getComponentInParent<CharacterDamage>()) {
        targetCharacter_npc = npc;
        npc->ApplyDamage(damageAmt, directionArg, playerPos, myTransform.get(), isPlayer, isExplosion, nullptr, 0.0f);
    } else if (auto* scripted = enemy->getComponentInParent<ScriptedCharacterDamage>()) {
        targetCharacter = scripted;
        // A scripted character has separate head and body colliders, and the shot struck just one.
        // The other is looked up, upwards from a head or downwards from a body, so that both can
        // be retired below. The headshot mark is set before ApplyDamage, which can then read it.
        if (isHead) {
            scripted->hitHeadShot = true;
            head = enemy;
            if (Transform* up = enemy->transform().parent())
                if (auto* capsule = up->gameObject().getComponentInParent<CapsuleCollider>())
                    body = &capsule->gameObject();
        } else {
            if (Transform* first = enemy->transform().child(0))
                if (auto* capsule = first->gameObject().getComponentInChildren<CapsuleCollider>(true))
                    head = &capsule->gameObject();
            body = enemy;
        }
        scripted->ApplyDamage(damageAmt, directionArg, playerPos, myTransform.get(), isPlayer, isExplosion, nullptr,
                              0.0f);
    }

    SoundManager::PlayFX(isHead ? FX::HeadShot : FX::BodyShot);
    using SingleSceneTemplate::Constants;
    // A setting that was never stored reads as 0, so the unlock is requested until a non-zero
    // value is stored.
    if (isHead && StoredSettings::getInt(Constants::firstHeadshot, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstHeadShot));
    if (StoredSettings::getInt(Constants::firstKill, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstKill));

    // Only the scripted branch above fills these two links, and retire returns at once on an empty
    // one.
    retire(head);
    retire(body);
    OnBulletCollision_Event.invoke();
    // The damage may have taken the target with it.
    if (ImpactEffects* fx = weaponEffectsComponent.get())
        fx->ImpactEffect(targetEnemy.get(), hit.point, false, false, hit.normal);
}

// Waits for nothing itself: it lists the mesh renderers under the bullet, inactive ones too, and
// schedules each one's object for removal 3 s later. The list is cleared first so that a repeated
// call does not hold entries twice.
void Bullet::WaitForBulletHit() {
    renderers.clear();
    Engine& e = Engine::current();
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        renderers.emplace_back(r);
        e.destroy(r->gameObject(), kRemoveRenderersAfter);
    }
}

void Bullet::onDestroy() {
    // Ended in flight (an obstacle, a script): the decisive shot still lands. Not when the whole
    // holder goes (a scene switch, the end of the game): the target is going too, or soon will.
    if (!isTargetHit) {
        Transform* holder = transform().parent();
        GameObject* enemy = targetEnemy.get();
        // No parent counts as the scene going away, so a bullet without a holder that is destroyed
        // in flight deals no damage.
        const bool sceneGoing = !holder || holder->gameObject().destroyQueued();
        if (enemy && !enemy->destroyQueued() && !sceneGoing) {
            // Set first for the same reason as in TargetHit: code run by the damage may call back
            // into this bullet.
            isTargetHit = true;
            isDestroyMe = true;
            applyHit();
        }
    }
    // Raised however the bullet ended, and after any late hit, so listeners find the damage
    // already dealt.
    OnBulletDestroy_Event.invoke();
}

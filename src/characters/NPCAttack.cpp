/*
 * Fires an enemy's gun in bursts. An outside call to Fire starts a burst, and update repeats it at
 * the pace of fireRate while the target is worth it and shots remain. Each shot picks an aim
 * point, casts a ray from eye height, and hands the nearest foreign collider to applyHit, which
 * chooses the damage by layer. The shot time is shared state: update uses it for the pace and
 * lateUpdate for the muzzle flash.
 */
#include "characters/NPCAttack.hpp"

#include <algorithm>

#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/MissionLink.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/kit/FallingProp.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/kit/LeanColliderDamage.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/time/Time.hpp"

using namespace platform;

namespace {
constexpr int kPlayerLayer = 11;
constexpr int kPlayerWeaponLayer = 20;
constexpr int kEnemyLayer = 13;
constexpr int kSceneryLayer = 0;

// A bullet that strikes the player's weapon layer counts as a hit on the player.
bool isPlayerLayer(int layer) { return layer == kPlayerLayer || layer == kPlayerWeaponLayer; }
}  // namespace

void NPCAttack::describe(TypeBuilder<NPCAttack>& t) {
    t.LS_FIELD(AIComponent)
        .LS_FIELD(WeaponEffectsComponent)
        .LS_FIELD(playerObj)
        .LS_FIELD(range)
        .LS_FIELD(inaccuracy)
        .LS_FIELD(fireRate)
        .LS_FIELD(burstShots)
        .LS_FIELD(randomShots)
        .LS_FIELD(force)
        .LS_FIELD(damage)
        .LS_FIELD(isMeleeAttack)
        .LS_FIELD(muzzleFlash)
        .LS_FIELD(firesnd)
        .LS_FIELD(reloadSnd)
        .LS_FIELD(fireFxRandPitch)
        .LS_FIELD(aSource)
        .method("Fire", &NPCAttack::Fire)
        .method("PlayReloadSound", &NPCAttack::PlayReloadSound);
}

// Fills only the references that are still empty, so those set in the scene win. The player object
// has to be found before the effects and the walker, which are searched for beneath it.
void NPCAttack::onEnable() {
    myTransform = Ref<Transform>(&transform());
    if (MeshRenderer* flash = muzzleFlash.get()) muzzleFlashTransform = Ref<Transform>(&flash->transform());
    if (!AIComponent) AIComponent = Ref<AI>(getComponent<AI>());
    if (!playerObj) {
        if (Engine* e = gameObject().engine())
            if (CameraRig* rig = e->findObjectOfType<CameraRig>())
                if (GameObject* p = rig->playerObj.get()) playerObj = Ref<GameObject>(p);
        if (!playerObj) playerObj = Ref<GameObject>(MissionLink::player());
    }
    if (GameObject* p = playerObj.get()) {
        if (!WeaponEffectsComponent)
            WeaponEffectsComponent = Ref<ImpactEffects>(p->getComponentInChildren<ImpactEffects>(true));
        if (!FPSWalker) FPSWalker = Ref<PlayerMover>(p->getComponentInChildren<PlayerMover>(true));
    }
    if (!aSource) {
        // The gun's own source, not the brain's footstep or voice source.
        AI* ai = AIComponent.get();
        for (AudioSource* s : gameObject().getComponents<AudioSource>())
            if (!ai || (s != ai->vocalFx.get() && s != ai->footstepsFx.get())) {
                aSource = Ref<AudioSource>(s);
                break;
            }
        if (!aSource) {
            AudioSource& s = gameObject().addComponent<AudioSource>();
            s.playOnAwake = false;
            s.spatialBlend = 1.0f;
            aSource = Ref<AudioSource>(&s);
        }
    }
    // Puts the last shot far enough back for the first to be allowed at once: with fireRate 0.2
    // this is -0.4, and at time 0 the gap of 0.4 already exceeds 0.2.
    shootStartTime = -2.0f * fireRate;
}

// Calls made during the wait after a shot do nothing but end the wait once it is over; the shot
// then comes with the next call.
void NPCAttack::Fire() {
    const float now = Time::time();
    if (!shooting) {
        FireOneShot();
        // Written after the shot, since FireOneShot enables the component and onEnable sets this
        // field back.
        shootStartTime = now;
        shooting = true;
        doneShooting = false;
    } else if (now - shootStartTime > fireRate) {
        shooting = false;
    }
}

void NPCAttack::PlayReloadSound() {
    // The enemy's reload is silent: the clip is made ready and not played.
    AudioSource* s = aSource.get();
    if (!s || !reloadSnd) return;
    s->clip = reloadSnd;
    s->pitch = Random::range(fireFxRandPitch, 1.0f);
}

// Accepts the player, the player's lean object, or another character whose AI is still running. A
// target that dies mid-burst therefore ends the burst.
bool NPCAttack::targetWorthFiring() const {
    AI* ai = AIComponent.get();
    if (!ai || !ai->target) return false;
    if (ai->targetIsPlayer()) return true;
    if (PlayerMover* w = FPSWalker.get())
        if (GameObject* lean = w->leanObj.get(); lean && ai->target.get() == &lean->transform()) return true;
    AI* other = ai->TargetAIComponent.get();
    return other && other->isActiveAndEnabled() && ai->target.get() == &other->transform();
}

void NPCAttack::update() {
    // Cleared before Fire is called below, so the next shot can leave in the same frame the wait
    // ends.
    if (Time::time() - shootStartTime > fireRate) shooting = false;
    // With burstShots 3 and randShotsAmt 2 the burst goes on until shotsFired is 5. Then 5 < 5
    // fails, the counters reset, and doneShooting keeps update quiet until an outside Fire gets a
    // shot off.
    if (!doneShooting && shotsFired < burstShots + randShotsAmt && targetWorthFiring()) {
        Fire();
        // The extra shots are drawn once per burst; a new draw each frame would keep moving its
        // end.
        if (!randBurstState) {
            randShotsAmt = randomShots > 0 ? Random::range(0, randomShots) : 0;
            randBurstState = true;
        }
    } else {
        shotsFired = 0;
        doneShooting = true;
        randBurstState = false;
    }
}

void NPCAttack::lateUpdate() {
    MeshRenderer* flash = muzzleFlash.get();
    if (!flash) return;
    // The flash lasts a third of the shot interval: about 0.1 s at a fireRate of 0.3. The flag
    // makes sure it is switched on once per shot.
    if (Time::time() - shootStartTime < 0.33f * fireRate) {
        if (mFlashState) {
            flash->setEnabled(true);
            mFlashState = false;
        }
    } else if (!mFlashState) {
        flash->setEnabled(false);
    }
}

// Starts from the last place the target was seen, not from where it is now, so an enemy can shoot
// at a spot the target has left.
Vec3 NPCAttack::aimPoint() {
    AI* ai = AIComponent.get();
    if (!ai) return transform().position() + transform().forward();
    const Vec3 L = ai->lastVisibleTargetPosition;
    // At point-blank range neither spread nor eye height is added.
    if (glm::length(transform().position() - L) <= kPointBlank) return L;
    const Vec3 offset(Random::range(-inaccuracy, inaccuracy), Random::range(-inaccuracy, inaccuracy),
                      Random::range(-inaccuracy, inaccuracy));
    if (ai->TargetAIComponent) return L + offset;
    PlayerMover* w = FPSWalker.get();
    // A crouched or prone player gets no eye height, which would lift the shot above the body.
    if (w && (w->crouched || w->prone)) return L + offset;
    const Vec3 up = playerObj ? playerObj->transform().up() : math::up();
    return L + offset + up * ai->targetEyeHeight;
}

void NPCAttack::FireOneShot() {
    AI* ai = AIComponent.get();
    targetPos = aimPoint();
    rayOrigin = transform().position() + Vec3(0.0f, ai ? ai->eyeHeight : 0.0f, 0.0f);
    const Vec3 toAim = targetPos - rayOrigin;
    const float reach = glm::length(toAim);
    // Avoids dividing by zero when the aim point falls on the ray's origin.
    targetDir = reach > 1e-6f ? toAim / reach : transform().forward();

    if (Transform* muzzle = muzzleFlashTransform.get())
        if (ImpactEffects* fx = WeaponEffectsComponent.get())
            fx->BulletTracers(muzzle->position(), targetDir, -3.0f, 0.0f, false);

    // The ray ends at the aim point: if that is 10 units away, a collider at 12 is not reached.
    hits = Physics::raycastAll(rayOrigin, targetDir, reach, ai ? ai->searchMask : LayerMask::everything());
    // Nearest first, whatever order the query gives: a wall in front of the player takes the shot.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    hitObject = false;
    for (const RaycastHit& hit : hits) {
        Collider* c = hit.collider.get();
        if (!c) continue;
        Transform& t = c->transform();
        // The ray starts at the shooter, so its own colliders can come first in the list; they are
        // passed over without using up the shot.
        if (&t == &transform() || t.isChildOf(transform())) continue;  // the shooter's own body
        hitObject = true;
        applyHit(hit);
        // One bullet strikes one thing; whatever stands behind it is spared.
        break;
    }

    if (AudioSource* s = aSource.get(); s && firesnd) {
        s->clip = firesnd;
        s->pitch = Random::range(fireFxRandPitch, 1.0f);
        // Heard at the same loudness whatever the source's volume; silent with the sound off and
        // while the finishing bullet flies.
        if (s->volume > 0.0f && !MissionLink::lastBulletFired()) s->playOneShot(firesnd, kHeardVolume / s->volume);
    }
    // Misses count towards the burst too.
    ++shotsFired;
    mFlashState = true;
    setEnabled(true);
}

void NPCAttack::applyHit(const RaycastHit& hit) {
    Collider* c = hit.collider.get();
    GameObject& obj = c->gameObject();
    // The divisor follows the physics step: at 0.02 s it is 2, so a force of 20 pushes with 10.
    if (Rigidbody* body = hit.rigidbody())
        body->addForceAtPosition(force * targetDir / (Time::fixedDeltaTime() * 100.0f), hit.point);
    const int layer = obj.layer();
    if (!isPlayerLayer(layer))
        if (ImpactEffects* fx = WeaponEffectsComponent.get())
            fx->ImpactEffect(&obj, hit.point, true, isMeleeAttack, hit.normal);

    // One draw serves every receiver below: a damage of 10 gives between 10 and 20.
    damageAmt = Random::range(damage, 2.0f * damage);
    if (layer == kSceneryLayer) {
        if (FallingProp* f = obj.getComponent<FallingProp>()) f->ApplyDamage(damageAmt);
        // A breakable prop takes precedence over a land mine on the same object, while a falling
        // prop is damaged as well as either.
        if (BreakableProp* b = obj.getComponent<BreakableProp>())
            b->ApplyDamage(damageAmt);
        else if (LandMine* m = obj.getComponent<LandMine>())
            m->ApplyDamage(damageAmt);
    } else if (isPlayerLayer(layer)) {
        // The health component comes from the mission, not from the struck collider, which may be
        // only the weapon.
        if (PlayerVitals* v = MissionLink::playerVitals()) v->ApplyDamageFrom(damageAmt, &transform(), isMeleeAttack);
        if (LeanColliderDamage* lean = obj.getComponent<LeanColliderDamage>()) lean->ApplyDamage(damageAmt);
    } else if (layer == kEnemyLayer) {
        const Vec3 from = transform().position();
        // The false flags mark the hit as neither the player's nor an explosion, so body parts
        // skip the player's feedback.
        if (CharacterDamage* d = obj.getComponent<CharacterDamage>())
            d->ApplyDamage(damageAmt, Vec3(0.0f), from, &transform(), false, false, nullptr, 0.0f);
        if (LocationDamageModified* part = obj.getComponent<LocationDamageModified>())
            part->ApplyDamage(damageAmt, Vec3(0.0f), from, &transform(), false, false);
    }
}

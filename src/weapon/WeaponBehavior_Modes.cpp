// The kit's other weapon modes: burst fire and the fire-mode switch, the off-hand melee attack,
// hold-and-release, the weapon light, the sprint and climb poses and the third-person view. The
// game's rifles leave them all off (and nothing in the game sets the poses or the view); the
// firing range's test weapons reach them through their keys.
#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

void WeaponBehavior::describeModes(TypeBuilder<WeaponBehavior>& t) {
    t.LS_FIELD(offhandMeleeAttack)
        .LS_FIELD(meleeAttackTime)
        .LS_FIELD(offhandMeleeDelay)
        .LS_FIELD(offhandMeleeRange)
        .LS_FIELD(offhandMeleeDamage)
        .LS_FIELD(allowDownwardMelee)
        .LS_FIELD(meleeIfNoAmmo)
        .LS_FIELD(burstFire)
        .LS_FIELD(burstShots)
        .LS_FIELD(burstAndAuto)
        .LS_FIELD(fireOnRelease)
        .LS_FIELD(pullTime)
        .LS_FIELD(releaseTime)
        .LS_FIELD(maxHoldTime)
        .LS_FIELD(PullAnimSpeed)
        .LS_FIELD(meleeAnimSpeed)
        .LS_FIELD(meleeSwingDelay)
        .LS_FIELD(projectileForce)
        .LS_FIELD(pullProjectileForce)
        .LS_FIELD(minimumProjForce)
        .LS_FIELD(projSpawnForward)
        .LS_FIELD(projRotUp)
        .LS_FIELD(projRotSide)
        .LS_FIELD(fuseTime)
        .LS_FIELD(useLight)
        .LS_FIELD(lightOn)
        .LS_FIELD(flipLightFacing)
        .LS_FIELD(useZoomSwitch)
        .LS_FIELD(lightBaseObj)
        .LS_FIELD(lightConeMesh)
        .LS_FIELD(spotlightObj)
        .LS_FIELD(pointLightObj)
        .method("toggleLight", &WeaponBehavior::toggleLight);
}

float WeaponBehavior::holdMultiplier(float heldSeconds, float maxHold) {
    // A weapon with no useful hold (0, or nonsense) always launches at full strength.
    if (!(maxHold > 0.0f) || !std::isfinite(maxHold)) return 1.0f;
    if (!std::isfinite(heldSeconds)) return 0.0f;
    return std::clamp(heldSeconds / maxHold, 0.0f, 1.0f);
}

void WeaponBehavior::switchFireMode() {
    if (!fireModeSelectable) return;
    // Semi-automatic -> automatic (-> burst) -> semi-automatic.
    if (semiAuto) {
        semiAuto = false;
        burstFire = false;
    } else if (!burstFire && burstAndAuto) {
        burstFire = true;
    } else {
        semiAuto = true;
        burstFire = false;
    }
    burstState = false;
    if (otherfx && noammoSnd) otherfx->playOneShot(noammoSnd, 1.0f);
    flashFadeRate = projectileCount > 1 ? 2.0f : semiAuto ? 3.5f : 6.5f;
}

bool WeaponBehavior::startOffhandMelee() {
    const float now = Time::time();
    if (meleeActive || burstState || fireOnReleaseState || releaseAnimState) return false;
    if (now - shootStartTime <= fireRate || now - lastMeleeTime <= meleeAttackTime) return false;
    if (!allowDownwardMelee)
        if (Transform* cam = camera_.get(); cam && cam->forward().y < -std::sin(glm::radians(70.0f))) return false;
    stopReload();
    meleeActive = true;
    lastMeleeTime = now;
    silentShots = true;
    swingSide = !swingSide;
    playCameraClip("CameraMeleeSwingLeft", 1.6f, 0.1f);
    if (Animation* a = weaponAnimation(); a && a->state("Melee")) playWeaponClip("Melee", meleeAnimSpeed, 0.1f);
    if (firefx && meleeSnd) firefx->playOneShot(meleeSnd, fireVol);
    startRoutine(OffhandMelee());
    return true;
}

bool WeaponBehavior::startMeleeSwing() {
    const float now = Time::time();
    if (meleeActive || now - shootStartTime <= fireRate) return false;
    meleeActive = true;
    silentShots = true;
    shootStartTime = now;
    // Swings alternate: a right swing follows a left one.
    const bool right = swingSide;
    swingSide = !swingSide;
    playCameraClip(right ? "CameraMeleeSwingRight" : "CameraMeleeSwingLeft", right ? 1.7f : 1.6f, 0.1f);
    playWeaponClip(right ? "MeleeSwingRight" : "MeleeSwingLeft", 1.0f, 0.1f);
    if (firefx && meleeSnd) firefx->playOneShot(meleeSnd, fireVol);
    startRoutine(MeleeSwing());
    return true;
}

void WeaponBehavior::meleeHit(float reach, float dmg) {
    Transform* cam = camera_.get();
    if (!cam || !(reach > 0.0f)) return;
    const PlayerMover* m = mover_.get();
    const float radius = 0.3f * (m ? m->radius : 0.35f);
    Vec3 dir = weaponLookDirection + SprayDirection();
    if (glm::length(dir) < 1e-6f) dir = cam->forward();
    dir = glm::normalize(dir);
    RaycastHit hit;
    // A blow sweeps a little width; a ray of the plain reach catches what the sweep starts in.
    bool landed =
        Physics::sphereCast(cam->position(), radius, dir, hit, reach, bulletMask, QueryTriggerInteraction::Ignore);
    if (!landed)
        landed = Physics::raycast(cam->position(), dir, hit, reach, bulletMask, QueryTriggerInteraction::Ignore);
    if (!landed) return;
    // The blow costs no ammunition.
    const float saved = damageAmt;
    damageOverride_ = dmg;
    HitObject(hit, dir, false);
    damageOverride_ = -1.0f;
    damageAmt = saved;
}

Routine WeaponBehavior::OffhandMelee() {
    co_await seconds(offhandMeleeDelay);
    meleeHit(offhandMeleeRange, offhandMeleeDamage);
    co_await seconds(std::max(0.0f, meleeAttackTime - offhandMeleeDelay));
    meleeActive = false;
}

Routine WeaponBehavior::MeleeSwing() {
    co_await seconds(std::abs(meleeSwingDelay));
    meleeHit(range, static_cast<float>(damage));
    const float rest = std::max(0.0f, fireRate - std::abs(meleeSwingDelay));
    if (rest > 0.0f) co_await seconds(rest);
    meleeActive = false;
}

bool WeaponBehavior::updateModes(bool fire, bool ready) {
    InputControl* in = input_.get();
    const bool reloadingNow = reloading() || isReloadRunning();
    updatePoses();
    updateLight();
    updateThirdPerson();
    // A pose that lowers the weapon takes it out of the ready state at once.
    ready = ready && canShoot;

    // The fire-mode input: once per press, when ready and not reloading.
    const bool modePress = in && in->fireModePress;
    if (modePress && !fireModeState && ready && !reloadingNow) switchFireMode();
    fireModeState = modePress;

    // The off-hand attack, or a melee on the trigger of an empty gun.
    const bool empty = bulletsLeft < 1;
    if (offhandMeleeAttack && ready && ((in && in->meleePress) || (fire && empty && meleeIfNoAmmo)))
        startOffhandMelee();
    if (meleeActive) return true;

    // A melee weapon swings where a gun would fire.
    if (meleeSwingDelay != 0.0f) {
        if (fire && ready) startMeleeSwing();
        return true;
    }

    // A burst runs while the weapon stays ready; a reload or a switch abandons it.
    if (burstState && (!ready || reloadingNow)) {
        burstState = false;
        burstHold = fire;
    }
    if (burstFire) {
        if (!fire) burstHold = false;
        if (fire && !burstState && !burstHold && ready && !reloadingNow && bulletsLeft > 0) {
            burstState = true;
            burstHold = true;
            burstShotsFired = 0;
        }
        if (burstState) {
            const int before = bulletsLeft;
            Fire();
            if (bulletsLeft < before) ++burstShotsFired;
            if (burstShotsFired >= burstShots || bulletsLeft < 1) burstState = false;
        }
        return true;
    }

    if (fireOnRelease) {
        updateHoldAndRelease(fire || (in && in->grenadeHold), ready, reloadingNow);
        return true;
    }
    return false;
}

void WeaponBehavior::updateHoldAndRelease(bool hold, bool ready, bool reloadingNow) {
    const float now = Time::time();
    if (releaseAnimState) return;  // let go already: the shot is on its way
    if (hold) {
        if (!fireOnReleaseState) {
            // Nothing to draw with an empty weapon, or one that is not up.
            const bool empty = doReload ? bulletsLeft < 1 : ammo < 1;
            if (!ready || reloadingNow || empty) return;
            fireOnReleaseState = true;
            pullAnimState = true;
            pullStartTime_ = now;
            fireHoldTimer = 0.0f;
            if (Animation* a = weaponAnimation())
                if (AnimationState* st = a->state("Pull")) {
                    st->layer = 1;
                    st->speed = PullAnimSpeed;
                    a->rewind("Pull");
                    a->crossFade("Pull", 0.35f);
                }
            if (otherfx && pullSnd) otherfx->playOneShot(pullSnd, 1.0f);
        }
        fireHoldTimer = std::min(fireHoldTimer + Time::deltaTime(), std::max(0.0f, maxHoldTime));
        fireHoldMult = holdMultiplier(fireHoldTimer, maxHoldTime);
        return;
    }
    if (!fireOnReleaseState) return;
    fireOnReleaseState = false;
    pullAnimState = false;
    // Let go before the draw was complete (or while the weapon went down): no shot.
    const bool drawn = now - pullStartTime_ >= pullTime || !(maxHoldTime > 0.0f);
    if (!drawn || !ready) {
        CancelWeaponPull();
        return;
    }
    releaseAnimState = true;
    if (Animation* a = weaponAnimation())
        if (a->state("Fire")) {
            a->stop();
            a->rewind("Fire");
            a->crossFade("Fire", 0.15f);
        }
    releaseRoutine_ = startRoutine(ReleaseShot());
}

Routine WeaponBehavior::ReleaseShot() {
    if (releaseTime > 0.0f) co_await seconds(releaseTime);
    doReleaseFire = true;
    Fire();
    // The hold is spent with the shot (the projectile has taken its share of it).
    doReleaseFire = false;
    releaseAnimState = false;
    fireHoldTimer = 0.0f;
    fireHoldMult = 0.0f;
}

void WeaponBehavior::CancelWeaponPull() {
    if (releaseRoutine_) stopRoutine(releaseRoutine_);
    releaseRoutine_ = {};
    doReleaseFire = false;
    fireOnReleaseState = false;
    pullAnimState = false;
    releaseAnimState = false;
    fireHoldTimer = 0.0f;
    fireHoldMult = 0.0f;
    if (Animation* a = weaponAnimation())
        if (a->isPlaying("Pull")) a->stop("Pull");
}

// ---------------------------------------------------------------------------------------------
// Poses

void WeaponBehavior::updatePoses() {
    const PlayerMover* m = mover_.get();
    // The mover sprints only while the player moves.
    const bool sprint = m && m->sprintActive;
    const bool climb = m && m->hideWeapon;
    if (sprint == sprintAnimState && climb == climbState) return;
    const float now = Time::time();
    const bool wasDown = sprintAnimState || climbState;

    if (sprint != sprintAnimState) {
        sprintAnimState = sprint;
        if (Animation* a = getComponent<Animation>()) {
            const char* clip = PistolSprintAnim ? "PistolSprinting" : "RifleSprinting";
            const float speed = PistolSprintAnim ? 4.0f : 2.0f;
            if (AnimationState* st = a->state(clip)) {
                // Out forwards, back the same way in reverse.
                st->speed = sprint ? speed : -speed;
                if (!sprint && !a->isPlaying(clip)) st->setTime(st->length());
                a->play(clip);
            }
        }
    }
    if (climb != climbState) {
        climbState = climb;
        climbOffset = climb ? (meleeSwingDelay != 0.0f ? -1.4f : -0.4f) : 0.0f;
        if (GameObject* mesh = weaponMesh.get())
            mesh->transform().setLocalPosition(meshInitialPosition_ + Vec3(0.0f, climbOffset, 0.0f));
    }

    const bool down = sprintAnimState || climbState;
    canShoot = !down;
    if (down && !wasDown) {
        burstState = false;
        CancelWeaponPull();
    }
    // Raised again: a moment to settle before the next shot.
    if (!down && wasDown) recoveryTime = now;
}

// ---------------------------------------------------------------------------------------------
// The weapon light

void WeaponBehavior::applyLight() {
    for (GameObject* part : {lightConeMesh.get(), spotlightObj.get(), pointLightObj.get()})
        if (part) part->setActive(lightOn);
}

void WeaponBehavior::toggleLight() {
    if (!useLight) return;
    lightOn = !lightOn;
    if (otherfx && noammoSnd) otherfx->playOneShot(noammoSnd, 1.0f);
    applyLight();
}

void WeaponBehavior::updateLight() {
    if (!useLight) return;
    const InputControl* in = input_.get();
    const bool zoomHeld = in && in->zoomHold;
    const bool zoomPress = useZoomSwitch && zoomHeld && !zoomWasHeld_;
    zoomWasHeld_ = zoomHeld;
    if ((in && in->flashlightPress) || zoomPress)
        toggleLight();
    else if (GameObject* spot = spotlightObj.get(); spot && spot->activeSelf() != lightOn)
        applyLight();
    if (Transform* base = lightBaseObj.get())
        if (GameObject* spot = spotlightObj.get()) {
            Quat r = base->rotation();
            if (flipLightFacing) r = r * math::angleAxis(180.0f, Vec3(0.0f, 1.0f, 0.0f));
            spot->transform().setRotation(r);
        }
}

// ---------------------------------------------------------------------------------------------
// Third-person view

void WeaponBehavior::updateThirdPerson() {
    const CameraRig* rig = cameraRig_.get();
    const bool tp = rig && rig->thirdPersonActive;
    if (tp == thirdpersonState) return;
    thirdpersonState = tp;
    // The first-person model would float in front of the third-person camera: shrink it out of
    // sight rather than hide it, so that its children (muzzle, shell ports) keep their places.
    if (GameObject* mesh = weaponMesh.get()) mesh->transform().setLocalScale(tp ? Vec3(0.001f) : meshInitialScale_);
}

// The rifle's firing: the gate that decides when a shot may go, and the shot itself.
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponBehavior_Shared.hpp"

// ---------------------------------------------------------------------------------------------
// The firing gate

void WeaponBehavior::Fire() {
    if (!meleeActive) {
        // Melee skips both this ammo check and the semi-auto latch. Otherwise doReload picks the
        // count to test: the magazine when on, the loose ammo when off.
        if (doReload ? bulletsLeft <= 0 : ammo <= 0) return;
        if (semiAuto && semiState) return;
    }
    if (cameraRotating(cameraRig_.get())) return;
    if (underWater(mover_.get())) {
        // Rifles do not fire under water: one dry click per press.
        if (cantFireState && otherfx && noammoSnd) otherfx->playOneShot(noammoSnd, 1.0f);
        cantFireState = false;
        return;
    }
    const float now = Time::time();
    if (!meleeActive) {
        // A whole-magazine reload blocks fire until it ends. A round-by-round one can be broken
        // into, once 2 * bulletsToReload rounds are in and more than reloadTime has passed since
        // reloadEndTime.
        if (wholeMagazine()) {
            if (reloading_) return;
        } else if (reloading_ && !(bulletsLeft >= 2 * bulletsToReload && now - reloadEndTime > reloadTime)) {
            return;
        }
    }
    const bool ready = (canShoot && !switching(arsenal_.get())) || meleeActive || doReleaseFire;
    if (!ready) return;
    if (!(now - recoveryTime > recoveryTimeAmt)) return;
    if (!(now - startTime > readyTimeAmt)) return;

    sampleAudioClock();
    const double game = now;
    const double dsp = lastDsp_;
    if (audioStalled_ != audioDisabled) {
        // Changing clocks: the schedule comes along, as the same distance back from now on the
        // other clock. A stalled clock reads behind, so the carried schedule errs late, never
        // early.
        const double from = audioDisabled ? game : dsp;
        const double to = audioStalled_ ? game : dsp;
        // Both times move by the same offset, so the spacing survives: going from 100.0 on one
        // clock to 40.0 on the other, a nextFireTime of 100.05 becomes 40.05.
        lastFireTime += to - from;
        nextFireTime += to - from;
        audioDisabled = audioStalled_;
    }
    time = audioDisabled ? game : dsp;

    if (time < lastFireTime + 0.8 * fireRate) return;
    // After a long enough pause the schedule restarts at the present. Left in the past,
    // nextFireTime would let a run of shots through to catch up.
    if (time > lastFireTime + firingPauseMinimumTime) nextFireTime = time;
    // Slowed time also needs a full fireRate of game time since the last shot, because the
    // schedule may be running on the audio clock.
    if (Time::timeScale() < 1.0f && now - shootStartTime < fireRate) return;
    // A shot may pass up to schedulingTime early, which leaves room to queue its sound. With
    // nextFireTime 10.00 and a lead of 0.05, the gate opens just after 9.95.
    if (!(time > nextFireTime - schedulingTime)) return;

    firePitch = Random::range(0.96f, 1.0f);
    if (meleeActive) {
        if (firefx && meleeSnd) firefx->playOneShot(meleeSnd, fireVol);
    } else if (Time::timeScale() != 1.0f || audioDisabled) {
        if (firefx && fireSnd) firefx->playOneShot(fireSnd, fireVol);
    } else {
        AudioSource* src = curAutofireAsource.get();
        if (!src) src = autoFireAsource1.get();
        if (src && fireSnd) {
            src->clip = fireSnd;
            src->volume = fireVol;
            src->playScheduled(nextFireTime);
        }
        // The two sources take turns, so queuing this shot's clip does not cut off the previous
        // one while it still sounds.
        curAutofireAsource = (curAutofireAsource == autoFireAsource1) ? autoFireAsource2 : autoFireAsource1;
    }
    // The planned time is stored, not the moment the gate opened, so frame jitter does not build
    // up. Planned 10.00 with fireRate 0.1 gives 10.10 next, even if this call came at 9.96.
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;

    if (!wholeMagazine()) {
        bulletsReloaded = 0;
        // The negative value puts the reload times well in the past, so elapsed-time tests against
        // them do not hold back on account of the interrupted reload.
        reloadStartTime = reloadEndTime = reloadLastStartTime = -16.0f;
    }
    if (fireRoutine_) stopRoutine(fireRoutine_);
    silentShots = meleeActive ? true : initialSilentShots;
    fireRoutine_ = startRoutine(FireOneShot());

    if (reloadRunning_) {
        stopRoutine(reloadRoutine_);
        reloadRunning_ = false;
    }
    setReloading(false);
    if (otherfx) otherfx->clip.reset();

    if (!meleeActive) {
        ++bulletsJustFired;
        if (!thirdPerson(cameraRig_.get())) showMuzzleFlash();
        if (spawnShell) startRoutine(EjectShell());
        onShot.invoke();
    }
    shootStartTime = now;
    shooting = true;
}

// ---------------------------------------------------------------------------------------------
// One shot

Routine WeaponBehavior::FireOneShot() {
    if (onFireOneShot.hasSubscribers() && !fireOnce) {
        fireOnce = true;
        onFireOneShot.raise();
    }
    // Reset per shot, not per ray, so the limit on flesh effects in HitObject covers all the
    // pellets of one shot together.
    hitCount = 0;
    if (useWeaponKick) playWeaponClip("Fire", fireAnimSpeed, fireAnimFadeSpeed);
    if (doReload) {
        bulletsLeft -= 1;
        onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
    } else {
        ammo -= 1;
    }

    Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    const int rays = std::max(1, projectileCount);
    for (int i = 0; i < rays; ++i) {
        // Each ray draws its own spread. The member keeps the last one, which BulletEject later
        // reads for its heading.
        spreadDirection_ = SprayDirection();
        const Vec3 dir = spreadDirection_;
        if (projectilePoolIndex != 0) {
            // A fired projectile flies from the camera, or along the look from behind the player.
            Vec3 look = dir;
            if (thirdPerson(cameraRig_.get())) aimPoint(dir, look);
            launchProjectile(look);
            continue;
        }
        if (thirdPerson(cameraRig_.get())) {
            Vec3 look;
            aimPoint(dir, look);
            thirdPersonRay(look);
        } else {
            RaycastHit hit;
            if (Physics::raycast(camPos, dir, hit, range, bulletMask)) {
                GameObject* hitObject = hit.collider ? &hit.collider->gameObject() : nullptr;
                // The tag is read before HitObject runs, since the hit may destroy the collider.
                const bool water = hitObject && hitObject->compareTag("Water");
                const Vec3 point = hit.point;
                HitObject(hit, weaponLookDirection + dir, false);
                if (water) {
                    RaycastHit under;
                    // The second ray starts 0.01 past the surface so that it does not begin on the
                    // water it has just hit. Passing true to HitObject leaves out a second set of
                    // impact effects.
                    if (Physics::raycast(point + glm::normalize(dir) * 0.01f, dir, under, range, liquidMask))
                        HitObject(under, weaponLookDirection + dir, true);
                }
            }
        }
        if (useTracers)
            if (ImpactEffects* fx = effects_.get(); fx && cam) {
                const Vec3 start = camPos + cam->right() * tracerOffset.x + cam->up() * tracerOffset.y +
                                   cam->forward() * smokeForward + weaponLookDirection * tracerOffset.z;
                fx->BulletTracers(start, weaponLookDirection + dir, tracerDist, tracerSwimDist,
                                  underWater(mover_.get()));
            }
    }
    // The kick comes once the bullet has left: it moves the view, never the shot just fired.
    if (useWeaponKick && !thirdPerson(cameraRig_.get())) applyRecoil();
    co_return;
}

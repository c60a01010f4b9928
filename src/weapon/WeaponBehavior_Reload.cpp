// The rifle's reload: magazine and bullet-by-bullet.
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponBehavior_Shared.hpp"

// ---------------------------------------------------------------------------------------------
// Reload

void WeaponBehavior::setReloading(bool on) {
    // The sights keep their own copy of this flag, so changes must go through here to keep the two
    // equal.
    reloading_ = on;
    if (PlayerSights* s = sights_.get()) s->reloading = on;
}

// Moves rounds without changing their total. With a clip of 30, 12 loaded and 10 in reserve, it
// ends at 22 and 0; with 50 in reserve, at 30 and 32.
void WeaponBehavior::fillMagazine() {
    bulletsNeeded = bulletsPerClip - bulletsLeft;
    if (ammo < bulletsNeeded) {
        bulletsLeft += ammo;
        ammo = 0;
    } else {
        ammo -= bulletsNeeded;
        bulletsLeft = bulletsPerClip;
    }
}

// The reload the player asks for: a partly used magazine is enough, but not while the trigger is
// held or within fireRate of the last shot. Returns whether a reload began.
bool WeaponBehavior::CheckForReload() {
    const float now = Time::time();
    if (reloadRunning_ || !doReload || nonReloadWeapon) return false;
    if (ammo > 0 && bulletsLeft < bulletsPerClip && now - shootStartTime > fireRate && !fireHeld(input_.get())) {
        startReload(true);
        return true;
    }
    return false;
}

// Makes no check of the ammunition, because Reload tests it at the top of each pass.
void WeaponBehavior::StartReload() {
    if (!reloadRunning_) startReload(false);
}

void WeaponBehavior::startReload(bool requested) {
    // Kept for cancelReloadChecks: a requested reload that is broken off gains no rounds, an
    // automatic one may.
    sprintReloadState = requested;
    // Raised before the routine starts, so that a Reload which ends at once has the last word in
    // clearing it.
    reloadRunning_ = true;
    reloadRoutine_ = startRoutine(Reload());
}

// A stopped routine never reaches its own last lines, so both flags are cleared here. Rounds
// already moved stay in the magazine.
void WeaponBehavior::stopReload() {
    if (reloadRunning_) stopRoutine(reloadRoutine_);
    reloadRunning_ = false;
    setReloading(false);
}

// An empty magazine starts a reload by itself; only when that does not happen is the reload key
// looked at.
void WeaponBehavior::reloadChecks() {
    if (!doReload || nonReloadWeapon || meleeActive || reloadRunning_) return;
    const float now = Time::time();
    const bool swapping = switching(arsenal_.get());
    const bool hidden = weaponHidden(mover_.get());
    // An empty magazine of a weapon that has none stored (size 0) is not a reason to reload,
    // and neither is one in the first seconds of a level, when the reload would only click.
    if (bulletsLeft < 1 && bulletsPerClip > 0 && now - shootStartTime > fireRate && canShoot && ammo > 0 && !swapping &&
        !hidden && now - startTime > readyTimeAmt && Time::timeSinceLevelLoad() > 2.0f) {
        if (Animation* a = weaponAnimation()) {
            if (wholeMagazine())
                if (auto* s = a->state("Reload")) s->speed = reloadAnimSpeed;
            if (auto* s = a->state("Ready")) s->speed = readyAnimSpeed;
        }
        startReload(false);
        return;
    }
    if (reloadPressed(input_.get())) CheckForReload();
}

void WeaponBehavior::cancelReloadChecks() {
    if (!reloadRunning_ || !doReload || meleeActive) return;
    const float now = Time::time();
    const bool fire = fireHeld(input_.get());
    // Sprinting breaks the reload off only with the trigger up.
    bool cancel = weaponHidden(mover_.get()) || (sprinting(mover_.get()) && !fire);
    // The trigger can break off a bullet-by-bullet reload once two steps are in, two rounds when
    // bulletsToReload is 1, and reloadTime has passed since the last pass ended.
    if (!wholeMagazine() && fire && bulletsReloaded >= 2 * bulletsToReload && now - reloadEndTime > reloadTime)
        cancel = true;
    if (!cancel) return;

    stopRoutine(reloadRoutine_);
    reloadRunning_ = false;
    setReloading(false);
    if (Animation* c = cameraAnimation())
        for (const char* clip :
             {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"})
            if (c->isPlaying(clip))
                if (auto* s = c->state(clip)) s->setTime(s->length());
    if (!wholeMagazine()) {
        // With this count at zero, the next Reload makes its first pass without waiting.
        bulletsReloaded = 0;
        reloadStartTime = reloadEndTime = reloadLastStartTime = -16.0f;
        playWeaponClip("Neutral", 1.5f, 0.35f);
        return;
    }
    // With reloadTime at 2, an automatic reload broken off after 1.2 seconds fills the magazine.
    // One stopped at 0.8, or any requested one, gains nothing and its clip is played backwards.
    if (now - reloadStartTime > reloadTime * 0.5f && !sprintReloadState) {
        // Most of the magazine change is done: let it count.
        fillMagazine();
        sprintReloadState = true;
        onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
    } else {
        if (otherfx) {
            otherfx->stop();
            otherfx->clip.reset();
        }
        playWeaponClip("Reload", -1.5f * reloadAnimSpeed, 0.35f, false);
    }
}

// A whole magazine takes one pass: wait, fill, leave. Bullet by bullet, each pass moves one step
// and loops until the magazine is full or nothing can be moved. The opening tests run again on
// every pass, as the player may have started to sprint or run out in the meantime.
Routine WeaponBehavior::Reload() {
    for (;;) {
        SoundManager::PlayFX(FX::Reloading);
        if (meleeActive || weaponHidden(mover_.get()) || Time::timeSinceLevelLoad() <= 2.0f) break;
        if (ammo <= 0 || sprinting(mover_.get())) {
            onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
            break;
        }
        if (PlayerVitals* v = vitals_.get()) v->zoomed = false;
        const bool whole = wholeMagazine();
        if (whole) {
            if (otherfx && reloadSnd) {
                otherfx->clip = reloadSnd;
                otherfx->volume = 1.0f;
                otherfx->play();
            }
            const char* camClip =
                PistolSprintAnim ? "CameraReloadPistol"
                                 : (weaponNumber >= 5 && weaponNumber <= 7 ? "CameraReloadAK47" : "CameraReloadMP5");
            playCameraClip(camClip, 1.0f, 0.35f);
            playWeaponClip("Reload", reloadAnimSpeed, 0.35f);
        }
        setReloading(true);
        reloadStartTime = Time::time();
        // Ends the run of shots, so spreadGrowth and the view climb in applyRecoil start again
        // from their lowest values.
        bulletsJustFired = 0;

        // Bullet by bullet, a pass with nothing counted yet moves its rounds at once; later passes
        // wait reloadTime first.
        if (whole || bulletsReloaded > 0) {
            onReloadingWeapon.raise(true);
            const float wait = reloadTime;
            co_await seconds(wait);
            onReloadingWeapon.raise(false);
        }

        // Worked out after the wait, because the magazine may have changed during it.
        bulletsNeeded = bulletsPerClip - bulletsLeft;
        if (whole) {
            setReloading(false);
            fillMagazine();
            onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
            break;
        }
        // The smallest of step, gap and reserve: with a step of 2, one round missing and 5 in
        // reserve it moves 1. A negative gap counts as 0, and moving nothing ends the loop below.
        const int moved = std::max(0, std::min({bulletsToReload, bulletsNeeded, ammo}));
        bulletsLeft += moved;
        ammo -= moved;
        bulletsReloaded += moved;
        onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
        if (bulletsLeft >= bulletsPerClip || moved == 0) {
            setReloading(false);
            break;
        }
        // One more bullet: a middle one while more than a step is still missing, else the last.
        const bool middle = bulletsPerClip - bulletsLeft > bulletsToReload && ammo > 0;
        if (otherfx) {
            otherfx->clip = middle ? reloadSnd : reloadLastSnd;
            // Scaled by the time scale, so the sound drops in pitch along with slow motion.
            otherfx->pitch = Random::range(0.95f, 1.0f) * Time::timeScale();
            otherfx->play();
        }
        if (!middle) {
            reloadLastStartTime = Time::time();
            setReloading(false);
        }
        playWeaponClip("Reload", middle ? shellRldAnimSpeed : 1.0f, 0.35f);
        playCameraClip("CameraReloadSingle", 1.0f, 0.35f);
        reloadEndTime = Time::time();
        // The last bullet goes in on the next pass like every other one.
    }
    // Every break ends up here, which lets the next reload start.
    reloadRunning_ = false;
}

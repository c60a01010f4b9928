// The kit's other weapon modes: burst fire and the fire-mode switch, the off-hand melee attack,
// and hold-and-release. The game's rifles leave them all off; the firing range's test rifle
// reaches them through the keys B (fire mode) and V (melee).
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/scene/Registry.hpp"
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
        .LS_FIELD(maxHoldTime);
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
    if (meleeActive || burstState || fireHoldTimer > 0.0f) return false;
    if (now - shootStartTime <= fireRate || now - lastMeleeTime <= meleeAttackTime) return false;
    if (!allowDownwardMelee)
        if (Transform* cam = camera_.get(); cam && cam->forward().y < -std::sin(glm::radians(70.0f))) return false;
    stopReload();
    meleeActive = true;
    lastMeleeTime = now;
    swingSide = !swingSide;
    startRoutine(OffhandMelee());
    return true;
}

Routine WeaponBehavior::OffhandMelee() {
    co_await seconds(offhandMeleeDelay);
    // The blow costs no ammunition.
    if (Transform* cam = camera_.get()) {
        RaycastHit hit;
        if (Physics::raycast(cam->position(), weaponLookDirection, hit, offhandMeleeRange, bulletMask)) {
            const float saved = damageAmt;
            const int savedDamage = damage;
            damage = static_cast<int>(offhandMeleeDamage);
            HitObject(hit, weaponLookDirection, false);
            damage = savedDamage;
            damageAmt = saved;
        }
    }
    co_await seconds(std::max(0.0f, meleeAttackTime - offhandMeleeDelay));
    meleeActive = false;
}

bool WeaponBehavior::updateModes(bool fire, bool ready) {
    InputControl* in = input_.get();
    const bool reloadingNow = reloading() || isReloadRunning();

    // The fire-mode input: once per press, when ready and not reloading.
    const bool modePress = in && in->fireModePress;
    if (modePress && !fireModeState && ready && !reloadingNow) switchFireMode();
    fireModeState = modePress;

    // The off-hand attack, or a melee on the trigger of an empty gun.
    const bool empty = bulletsLeft < 1;
    if (offhandMeleeAttack && ready && ((in && in->meleePress) || (fire && empty && meleeIfNoAmmo)))
        startOffhandMelee();
    if (meleeActive) return true;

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

    // Hold to draw, release to fire.
    if (fireOnRelease) {
        const float dt = Time::deltaTime();
        if (fire) {
            fireOnReleaseState = true;
            fireHoldTimer = std::min(fireHoldTimer + dt, std::max(0.0f, maxHoldTime));
            fireHoldMult = holdMultiplier(fireHoldTimer, maxHoldTime);
        } else if (fireOnReleaseState) {
            fireOnReleaseState = false;
            if (fireHoldTimer >= pullTime || !(maxHoldTime > 0.0f)) {
                doReleaseFire = true;
                Fire();
                doReleaseFire = false;
            }
            fireHoldTimer = 0.0f;
            fireHoldMult = 0.0f;
        }
        return true;
    }
    return false;
}

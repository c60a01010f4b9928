/*
 * Keeps the player's hit points, the dead flag, the hit marker time and the bullet-time slowdown.
 * Enemy hits go through ApplyDamageFrom into ApplyDamage, which raises the events and ends in
 * die() unless the game handles death itself. Bullet time is started by ActivateBulletTime and
 * ended by update() once its real-time deadline passes, or by onDisable(). Both endings go through
 * endBulletTime, which gives normal time back only while the scale is still the one set here.
 */
#include "platform/kit/PlayerVitals.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"

namespace platform {

void PlayerVitals::describe(TypeBuilder<PlayerVitals>& t) {
    t.LS_FIELD(hitPoints)
        .LS_FIELD(maximumHitPoints)
        .LS_FIELD(invulnerable)
        .LS_FIELD(skipDeath)
        .LS_FIELD(showAmmo)
        .LS_FIELD(hitMarkerTime)
        .LS_FIELD(bulletTimeScale)
        .LS_FIELD(weaponCameraObj)
        .method("ApplyDamage", &PlayerVitals::ApplyDamage)
        .method("HealPlayer", &PlayerVitals::HealPlayer)
        .method("RestoreHealth", &PlayerVitals::RestoreHealth)
        .method("UpdateHitTime", &PlayerVitals::UpdateHitTime)
        .method("ActivateBulletTime", &PlayerVitals::ActivateBulletTime);
}

void PlayerVitals::awake() {
    // A scene that sets nonsense gets a sane player rather than one that is dead on arrival.
    if (!(maximumHitPoints > 0.0f) || !std::isfinite(maximumHitPoints)) maximumHitPoints = 100.0f;
    // NaN has to go before the clamp, because std::clamp passes NaN through unchanged.
    if (!std::isfinite(hitPoints)) hitPoints = maximumHitPoints;
    hitPoints = std::clamp(hitPoints, 0.0f, maximumHitPoints);
}

float PlayerVitals::healthFraction() const {
    // The maximum is a public field and may change after awake(), so the division is guarded again
    // here.
    if (!(maximumHitPoints > 0.0f)) return 0.0f;
    return std::clamp(hitPoints / maximumHitPoints, 0.0f, 1.0f);
}

void PlayerVitals::ApplyDamage(float damage) {
    // The negated comparison also refuses NaN, and infinity needs its own test.
    if (invulnerable || dead_ || !(damage > 0.0f) || !std::isfinite(damage)) return;
    hitPoints -= damage;
    // Handlers run before the death check, so one that heals the player above zero averts the
    // death.
    if (OnHit.hasSubscribers()) OnHit.raise(hitPoints);
    if (hitPoints > 0.0f) return;
    // Set before the event, so a handler that deals more damage returns at the top and cannot
    // raise the event again.
    dead_ = true;
    if (OnAboutToDie.hasSubscribers()) OnAboutToDie.raise(hitPoints);
    if (!skipDeath) die();
}

// --- Hits from enemies ---------------------------------------------------------------------

void PlayerVitals::ApplyDamageFrom(float damage, Transform* attacker, bool isMeleeAttack) {
    // Recorded before the damage so that OnHit handlers already see this attacker; it is kept even
    // when ApplyDamage ignores the hit.
    lastAttacker = Ref<Transform>(attacker);
    lastHitMelee = isMeleeAttack;
    ApplyDamage(damage);
}

// --- End of hits from enemies --------------------------------------------------------------

void PlayerVitals::HealPlayer(float amount) {
    if (dead_ || !(amount > 0.0f) || !std::isfinite(amount)) return;
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

// HealPlayer refuses a dead player, so a revive has to come through here.
void PlayerVitals::RestoreHealth() {
    dead_ = false;
    hitPoints = maximumHitPoints;
}

void PlayerVitals::UpdateHitTime() { lastHitTime = Time::time(); }

bool PlayerVitals::hitMarkerShowing() const {
    const float since = Time::time() - lastHitTime;
    return since >= 0.0f && since < hitMarkerTime;
}

void PlayerVitals::ActivateBulletTime(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    const float scale = std::clamp(std::isfinite(bulletTimeScale) ? bulletTimeScale : 0.35f, 0.01f, 1.0f);
    // Only the first call saves the physics step and slows time. A repeat call just moves the
    // deadline, so stepBefore_ never takes in an already scaled step.
    if (!bulletTime_) {
        // Paused, or already slowed by someone else (a kill camera): not ours to change.
        if (Time::timeScale() != 1.0f) return;
        const float step = Time::fixedDeltaTime();
        stepBefore_ = std::isfinite(step) && step > 0.0f ? step : 0.02f;
        Time::setTimeScale(scale);
        Time::setFixedDeltaTime(stepBefore_ * scale);
        bulletTime_ = true;
    }
    // A shorter second call cannot cut the first one off: 5 s, then 2 s asked for one second
    // later, still ends at 5 s.
    bulletTimeEnd_ = std::max(bulletTimeEnd_, Time::realtimeSinceStartup() + seconds);
}

void PlayerVitals::endBulletTime() {
    if (!bulletTime_) return;
    bulletTime_ = false;
    // Must stay the same expression as in ActivateBulletTime, because the comparison below is
    // exact.
    const float scale = std::clamp(std::isfinite(bulletTimeScale) ? bulletTimeScale : 0.35f, 0.01f, 1.0f);
    if (Time::timeScale() != scale) return;  // someone else has taken time over since
    Time::setTimeScale(1.0f);
    Time::setFixedDeltaTime(stepBefore_);
}

void PlayerVitals::update() {
    if (bulletTime_ && Time::realtimeSinceStartup() >= bulletTimeEnd_) endBulletTime();
}

void PlayerVitals::onDisable() {
    // Going away mid-way must not leave the game slowed.
    endBulletTime();
}

void PlayerVitals::die() {
    // The kit's own death: the player stops; what follows is the game's business.
    Log::info("player died");
    if (auto* cam = weaponCameraObj.get()) cam->setActive(false);
}

}  // namespace platform

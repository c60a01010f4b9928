#include "platform/kit/PlayerVitals.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"

namespace platform {

void PlayerVitals::describe(TypeBuilder<PlayerVitals>& t) {
    t.field("hitPoints", &PlayerVitals::hitPoints)
        .field("maximumHitPoints", &PlayerVitals::maximumHitPoints)
        .field("invulnerable", &PlayerVitals::invulnerable)
        .field("skipDeath", &PlayerVitals::skipDeath)
        .field("weaponCameraObj", &PlayerVitals::weaponCameraObj)
        .method("ApplyDamage", &PlayerVitals::ApplyDamage)
        .method("HealPlayer", &PlayerVitals::HealPlayer)
        .method("RestoreHealth", &PlayerVitals::RestoreHealth);
}

void PlayerVitals::awake() {
    // A scene that sets nonsense gets a sane player rather than one that is dead on arrival.
    if (!(maximumHitPoints > 0.0f) || !std::isfinite(maximumHitPoints)) maximumHitPoints = 100.0f;
    if (!std::isfinite(hitPoints)) hitPoints = maximumHitPoints;
    hitPoints = std::clamp(hitPoints, 0.0f, maximumHitPoints);
}

float PlayerVitals::healthFraction() const {
    if (!(maximumHitPoints > 0.0f)) return 0.0f;
    return std::clamp(hitPoints / maximumHitPoints, 0.0f, 1.0f);
}

void PlayerVitals::ApplyDamage(float damage) {
    if (invulnerable || dead_ || !(damage > 0.0f) || !std::isfinite(damage)) return;
    hitPoints -= damage;
    if (OnHit.hasSubscribers()) OnHit.raise(hitPoints);
    if (hitPoints > 0.0f) return;
    dead_ = true;
    if (OnAboutToDie.hasSubscribers()) OnAboutToDie.raise(hitPoints);
    if (!skipDeath) die();
}

// --- Hits from enemies ---------------------------------------------------------------------

void PlayerVitals::ApplyDamageFrom(float damage, Transform* attacker, bool isMeleeAttack) {
    lastAttacker = Ref<Transform>(attacker);
    lastHitMelee = isMeleeAttack;
    ApplyDamage(damage);
}

// --- End of hits from enemies --------------------------------------------------------------

void PlayerVitals::HealPlayer(float amount) {
    if (dead_ || !(amount > 0.0f) || !std::isfinite(amount)) return;
    hitPoints = std::min(maximumHitPoints, hitPoints + amount);
}

void PlayerVitals::RestoreHealth() {
    dead_ = false;
    hitPoints = maximumHitPoints;
}

void PlayerVitals::die() {
    // The kit's own death: the player stops; what follows is the game's business.
    Log::info("player died");
    if (auto* cam = weaponCameraObj.get()) cam->setActive(false);
}

}  // namespace platform

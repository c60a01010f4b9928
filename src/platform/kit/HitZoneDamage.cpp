/*
 * Scales a hit by the zone's multiplier and passes it to one taker: the linked target if there is
 * one, otherwise the nearest ZoneHitReceiver among the parents. A linked target that is no
 * receiver gets just the damage number, through its registered method.
 */
#include "platform/kit/HitZoneDamage.hpp"

#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void HitZoneDamage::describe(TypeBuilder<HitZoneDamage>& t) {
    // The name "ApplyDamage" is registered for the version that takes a plain float, not for the
    // C++ method of that name, which takes a ZoneHit.
    t.LS_FIELD(damageMultiplier)
        .LS_FIELD(isHead)
        .LS_FIELD(aiComponent)
        .LS_FIELD(damageTarget)
        .method("ApplyDamage", &HitZoneDamage::ApplyDamageAmount);
}

bool HitZoneDamage::aiEnabled() const {
    if (!aiComponent) return true;
    return aiComponent->isActiveAndEnabled();
}

void HitZoneDamage::ApplyDamage(const ZoneHit& hit) {
    if (!std::isfinite(hit.damage) || !std::isfinite(damageMultiplier)) return;
    // Scaled on a copy, so the caller's hit keeps its own damage: 20 with a multiplier of 2.5
    // arrives as 50.
    ZoneHit scaled = hit;
    scaled.damage = hit.damage * damageMultiplier;
    Component* target = damageTarget.get();
    ZoneHitReceiver* receiver = target ? dynamic_cast<ZoneHitReceiver*>(target) : nullptr;
    // A linked target switches this search off, even when it is not a receiver. The walk starts at
    // the parent, so a receiver on the zone's own object is not found.
    if (!target) {
        // The receiver sits on the character root, above this zone.
        for (Transform* t = transform().parent(); t && !receiver; t = t->parent())
            receiver = t->gameObject().getComponent<ZoneHitReceiver>();
    }
    if (receiver) {
        receiver->receiveZoneHit(scaled);
        return;
    }
    if (target && callMethod(*target, "ApplyDamage", Arg::ofFloat(scaled.damage))) return;
    Log::debug("HitZoneDamage: " + name() + " has no character to pass the hit to");
}

void HitZoneDamage::ApplyDamageAmount(float damage) {
    // Direction, attacker and flags keep their defaults, so the receiver sees a hit from nobody.
    ZoneHit h;
    h.damage = damage;
    ApplyDamage(h);
}

}  // namespace platform

/*
 * Keeps a running total and count of the hits it is given, updating both before onHit fires so
 * listeners read the new values.
 */
#include "platform/kit/LeanColliderDamage.hpp"

#include <cmath>

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void LeanColliderDamage::describe(TypeBuilder<LeanColliderDamage>& t) {
    t.LS_FIELD(onHit).method("ApplyDamage", &LeanColliderDamage::ApplyDamage);
}

void LeanColliderDamage::ApplyDamage(float damage) {
    if (!(damage > 0.0f) || !std::isfinite(damage)) return;
    damageTaken += damage;
    ++hits;
    onHit.invoke();
}

}  // namespace platform

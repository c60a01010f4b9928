/*
 * Each ApplyDamage call raises a static event that all panes share, passing the linked transform,
 * before BreakableProp takes the damage.
 */
#include "projectiles/BreakableWithPerson.hpp"

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void BreakableWithPerson::describe(TypeBuilder<BreakableWithPerson>& t) {
    t.base<BreakableProp>().LS_FIELD(enemy).method("ApplyDamage", &BreakableWithPerson::ApplyDamage);
}

void BreakableWithPerson::ApplyDamage(float damage) {
    if (OnEnemyHit.hasSubscribers()) OnEnemyHit.raise(enemy.get(), false, true, Vec3(0.0f), Vec3(0.0f));
    BreakableProp::ApplyDamage(damage);
}

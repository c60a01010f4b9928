/*
 * Takes hits off a character's hit points and, when they run out, reports the death, hides the
 * minimap item and schedules the object's destruction. Zero hit points is the dead state that each
 * hit checks first.
 */
#include "characters/ScriptedCharacterDamage.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void ScriptedCharacterDamage::describe(TypeBuilder<ScriptedCharacterDamage>& t) {
    t.LS_FIELD(OnDie)
        .LS_FIELD(hitHeadShot)
        .LS_FIELD(headCollider)
        .LS_FIELD(hitPoints)
        .LS_FIELD(minimapItem)
        .methodRaw("ApplyDamage", [](ScriptedCharacterDamage& d, const Arg& a) {
            // The argument may arrive as an int or a float, each in its own field.
            d.ApplyDamage(a.kind == Arg::Kind::Int ? static_cast<float>(a.i) : a.f);
        });
}

void ScriptedCharacterDamage::start() {
    auto capsules = gameObject().getComponents<CapsuleCollider>();
    // A head collider set in the scene is kept; otherwise the second capsule is taken.
    if (capsules.size() >= 2 && !headCollider) headCollider = Ref<CapsuleCollider>(capsules[1]);
}

bool ScriptedCharacterDamage::isHeadshot(const Collider& hit) {
    if (!hit.gameObject().compareTag("Head")) return false;
    hitHeadShot = true;
    return true;
}

void ScriptedCharacterDamage::ApplyDamage(float damage, const Vec3&, const Vec3&, Transform*, bool, bool, Rigidbody*,
                                          float) {
    if (hitPoints <= 0.0f) return;
    // A NaN would fail the comparison below and kill at once; a negative amount would heal.
    if (!std::isfinite(damage) || damage < 0.0f) {
        Log::debug("damage of " + std::to_string(damage) + " on '" + gameObject().name() + "' ignored");
        return;
    }
    if (hitPoints - damage > 0.0f) {
        hitPoints -= damage;
        return;
    }
    // Zeroed before OnDie, so a listener that deals damage again stops at the first check.
    hitPoints = 0.0f;
    OnDie.invoke(&gameObject());
    if (GameObject* m = minimapItem.get()) m->setActive(false);
    if (Engine* e = gameObject().engine()) e->destroy(gameObject(), kBodyStayTime);
}

#pragma once
#include "weapon/Damageable.hpp"
// A body-part collider of an AI enemy. Hits pass unchanged to the enemy's CharacterDamage; the
// part only decides the player's feedback (head-shot or body-shot sound, first-hit achievements).
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Describe.hpp"

class AI;

class LocationDamageModified : public platform::Behaviour, public Damageable {
public:
    platform::Ref<AI> AIComponent;
    bool isHeadShot = false;
    platform::Ref<platform::Transform> myTransform;

    void ApplyDamage(float damage, platform::Vec3 attackDir, platform::Vec3 attackerPos, platform::Transform* attacker,
                     bool isPlayer, bool isExplosion);
    // The weapon's damage call: body parts pass the hit on without the ragdoll arguments.
    void ApplyDamage(float damage, const platform::Vec3& attackDir, const platform::Vec3& attackerPos,
                     platform::Transform* attacker, bool isPlayer, bool isExplosion, platform::Rigidbody*,
                     float) override {
        ApplyDamage(damage, platform::Vec3(attackDir), platform::Vec3(attackerPos), attacker, isPlayer, isExplosion);
    }
    Kind damageKind() const override { return Kind::BodyPart; }

    void onEnable() override;
    void onCollisionEnter(platform::Collision& collision) override;

    static void describe(platform::TypeBuilder<LocationDamageModified>& t);
};

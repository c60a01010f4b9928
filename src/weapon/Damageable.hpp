#pragma once
// How a shot reaches the people of a level. The character components (the AI enemy's damage,
// its body-part colliders, the scripted characters' damage and behaviour) implement these small
// roles, so the weapon finds them with getComponent whatever else they carry.
#include "platform/core/Math.hpp"
#include "platform/physics/Collider.hpp"

namespace platform {
class Transform;
class Rigidbody;
}  // namespace platform

class Damageable {
public:
    // Which kind of character component answers: the AI enemy's own damage (CharacterDamage),
    // one of its body-part colliders (LocationDamageModified) or a scripted character's damage
    // (ScriptedCharacterDamage). The weapon treats each differently.
    enum class Kind { Character, BodyPart, Scripted };

    virtual ~Damageable() = default;
    virtual Kind damageKind() const = 0;

    // The damage call: amount, shot direction (unit length), where the attack came from, the
    // attacker, whether the player caused it, whether it was a blast, and the body part and
    // force for a ragdoll (none and 0 from the weapon).
    virtual void ApplyDamage(float damage, const platform::Vec3& attackDir, const platform::Vec3& attackerPos,
                             platform::Transform* attacker, bool isPlayer, bool isExplosion,
                             platform::Rigidbody* hitBody, float bodyForce) = 0;

    // Scripted characters: whether `hit` is the head (a true answer is remembered for the death).
    virtual bool isHeadshot(platform::Collider& hit) { return hit.compareTag("Head"); }
};

// What the weapon asks of a scripted character's behaviour before a hit counts.
class ShotCharacter {
public:
    virtual ~ShotCharacter() = default;
    // The character may be killed now (its script allows it).
    virtual bool characterCanBeKilled() const = 0;
    // The character already died in a blast.
    virtual bool characterIsExploded() const = 0;
};

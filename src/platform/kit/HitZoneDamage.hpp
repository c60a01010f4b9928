#pragma once
// A body-part collider of a kit character. A hit on it is passed on to the character it belongs
// to, scaled by the zone's multiplier (a head zone hurts more than an arm).
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class Transform;

// One hit as the character receives it.
struct ZoneHit {
    float damage = 0.0f;
    Vec3 direction{0.0f};
    Vec3 attackerPosition{0.0f};
    Ref<Transform> attacker;
    bool isPlayer = false;
    bool isExplosion = false;
};

// Implemented by whatever keeps a character's health. Characters that do not implement it get
// the damage through their registered "ApplyDamage" method instead.
class ZoneHitReceiver {
public:
    virtual ~ZoneHitReceiver() = default;
    virtual void receiveZoneHit(const ZoneHit& hit) = 0;
};

class HitZoneDamage : public Behaviour {
public:
    float damageMultiplier = 1.0f;
    bool isHead = false;
    Ref<Behaviour> aiComponent;   // the character's brain; a zone of a dead or idle brain takes no hits
    Ref<Component> damageTarget;  // where the hit goes; the receiver in the parents when empty

    static void describe(TypeBuilder<HitZoneDamage>& t);

    // Whether hits on this zone count: true unless a brain is linked and switched off.
    bool aiEnabled() const;
    void ApplyDamage(const ZoneHit& hit);
    // For scene events and blasts: a plain amount with nothing else known.
    void ApplyDamageAmount(float damage);
};

}  // namespace platform

#pragma once
// The first-person player's health. Hits arrive through ApplyDamage; the game hears about them
// through the two static events. With skipDeath set the kit leaves dying to the game (the mission
// controller runs its own death and revive).
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Registry.hpp"

namespace platform {

class PlayerVitals : public Behaviour {
public:
    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    bool invulnerable = false;
    bool skipDeath = false;
    // The camera is zoomed to the weapon's scope field of view (set by PlayerSights).
    bool zoomed = false;
    Ref<GameObject> weaponCameraObj;

    // Raised with the hit points left after every hit that took some.
    static inline Event<float> OnHit;
    // Raised once, with the hit points left (0 or below), by the hit that drops them to nothing.
    static inline Event<float> OnAboutToDie;

    // Takes `damage` off the hit points (ignored while invulnerable, once dead, and for amounts
    // that are not positive numbers).
    void ApplyDamage(float damage);

    // --- Hits from enemies -------------------------------------------------------------------
    // An enemy's shot or blow: ApplyDamage, remembering who dealt it and whether it was a melee
    // blow (the game reads these in its hit handlers).
    void ApplyDamageFrom(float damage, Transform* attacker, bool isMeleeAttack);
    Ref<Transform> lastAttacker;
    bool lastHitMelee = false;
    // --- End of hits from enemies ------------------------------------------------------------
    // Adds hit points, up to the maximum.
    void HealPlayer(float amount);
    // Full health and alive again (revive).
    void RestoreHealth();

    bool isDead() const { return dead_; }
    float healthFraction() const;

    void awake() override;

    static void describe(TypeBuilder<PlayerVitals>& t);

private:
    void die();
    bool dead_ = false;
};

}  // namespace platform

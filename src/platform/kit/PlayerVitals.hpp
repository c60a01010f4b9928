#pragma once
// The first-person player's health. Hits arrive through ApplyDamage; the game hears about them
// through the two static events. With skipDeath set the kit leaves dying to the game (the mission
// controller runs its own death and revive).
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class PlayerVitals : public Behaviour {
public:
    float hitPoints = 100.0f;
    float maximumHitPoints = 100.0f;
    bool invulnerable = false;
    bool skipDeath = false;
    // The camera is zoomed to the weapon's scope field of view (set by PlayerSights).
    bool zoomed = false;
    // The ammunition readout is shown (a level may hide it).
    bool showAmmo = true;
    Ref<GameObject> weaponCameraObj;

    // Hit marking: the game time of the last shot that landed, and how long the crosshair shows it.
    float lastHitTime = -16.0f;
    float hitMarkerTime = 0.3f;

    // Bullet time: the game runs at bulletTimeScale (the physics step scaled with it) for the
    // given seconds of real time, then normal time comes back.
    float bulletTimeScale = 0.35f;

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

    // A shot of the player's landed: the crosshair marks it for hitMarkerTime.
    void UpdateHitTime();
    bool hitMarkerShowing() const;

    // Slows the game for `seconds` of real time. A second call while slowed extends it. If
    // something else changes the time scale meanwhile (the pause, a kill camera), that owner
    // puts time back and bullet time leaves it alone.
    void ActivateBulletTime(float seconds);
    bool bulletTimeActive() const { return bulletTime_; }

    bool isDead() const { return dead_; }
    float healthFraction() const;

    void awake() override;
    void update() override;
    void onDisable() override;

    static void describe(TypeBuilder<PlayerVitals>& t);

private:
    void die();
    void endBulletTime();
    bool dead_ = false;
    bool bulletTime_ = false;
    double bulletTimeEnd_ = 0.0;
    float stepBefore_ = 0.02f;
};

}  // namespace platform

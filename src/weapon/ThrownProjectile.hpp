#pragma once
// A pooled object that a hold-and-release weapon launches instead of casting a ray: an arrow
// that sticks in what it hits and hurts it as the weapon's shot would, harder the longer the
// string was drawn; or a grenade that bounces about and goes off when its fuse burns down (the
// blast is the ExplosiveObject on the same object, so it obeys the same rules as a barrel).
#include <array>
#include <string_view>
#include <utility>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/scene/Describe.hpp"

class WeaponBehavior;

enum class ProjectileKind { Arrow, Grenade };

inline const std::array<std::pair<std::string_view, ProjectileKind>, 2>& enumNames(ProjectileKind) {
    static const std::array<std::pair<std::string_view, ProjectileKind>, 2> names = {{
        {"Arrow", ProjectileKind::Arrow},
        {"Grenade", ProjectileKind::Grenade},
    }};
    return names;
}

class ThrownProjectile : public platform::Behaviour {
public:
    ProjectileKind kind = ProjectileKind::Grenade;
    // Arrow: damage of a hit at the lightest draw, and what a full draw adds to it.
    float damage = 40.0f;
    float holdBonusDamage = 60.0f;
    // Set at launch: the arrow's extra damage, the grenade's fuse.
    float extraDamage = 0.0f;
    float fuse = 2.0f;
    // Arrow: how long it stays hidden right after launch, so a camera with a near plane closer
    // than the shaft does not fill the screen with it.
    float hiddenTime = 0.2f;

    static void describe(platform::TypeBuilder<ThrownProjectile>& t);

    // Sends the projectile on its way: `impulse` at once on its body, `spin` as its angular
    // speed, and the kind's own part of the hold (the arrow's bonus, the grenade's fuse).
    void launch(WeaponBehavior& from, platform::GameObject* thrower, const platform::Vec3& impulse,
                const platform::Vec3& spin, float holdMult, float fuseTime, bool hideAtFirst);

    bool launched() const { return launched_; }
    // Arrow: it has struck something (and stays there).
    bool stuck() const { return stuck_; }
    // Grenade: the fuse has burnt down.
    bool fuseDone() const { return fuseDone_; }

    // The fuse a grenade gets from a hold: a longer hold has already burnt part of it.
    static float fuseFor(float fuseTime, float holdMult);

    void onEnable() override;
    void fixedUpdate() override;

private:
    platform::Routine Fuse(float seconds);
    platform::Routine ShowAfter(float seconds);
    void strike(const platform::RaycastHit& hit, const platform::Vec3& direction);

    void showModel(bool on);

    platform::Ref<WeaponBehavior> shooter_;
    platform::Ref<platform::GameObject> thrower_;
    bool launched_ = false;
    bool stuck_ = false;
    bool fuseDone_ = false;
};

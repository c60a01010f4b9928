#pragma once
#include "weapon/Damageable.hpp"
// Hit points of a scripted character (civilian, police, scripted enemy). A death is reported
// once through OnDie with the character's object; the body goes 5 seconds later.
#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class CapsuleCollider;
class Collider;
class Rigidbody;
}  // namespace platform

class ScriptedCharacterDamage : public platform::Behaviour, public Damageable {
public:
    using OnDieEvent = platform::SceneEvent<platform::GameObject*>;
    static constexpr float kBodyStayTime = 5.0f;

    OnDieEvent OnDie;
    bool hitHeadShot = false;
    platform::Ref<platform::CapsuleCollider> headCollider;
    float hitPoints = 100.0f;
    platform::Ref<platform::GameObject> minimapItem;

    // The damage call shared with the enemies' damage; only `damage` matters here.
    void ApplyDamage(float damage, const platform::Vec3& attackDir = platform::Vec3(0.0f),
                     const platform::Vec3& attackerPos = platform::Vec3(0.0f), platform::Transform* attacker = nullptr,
                     bool isPlayer = false, bool isExplosion = false, platform::Rigidbody* hitBody = nullptr,
                     float bodyForce = 0.0f) override;
    Kind damageKind() const override { return Kind::Scripted; }
    // True when the collider hit is the head (tagged "Head"); remembers it for the kill rules.
    bool isHeadshot(const platform::Collider& hit);
    bool isHeadshot(platform::Collider& hit) override {
        return isHeadshot(static_cast<const platform::Collider&>(hit));
    }
    bool isDead() const { return hitPoints <= 0.0f; }
    // Marks the character dead without a hit (a crushing fall), so that no later hit reports a
    // second death.
    void markDead() { hitPoints = 0.0f; }

    void start() override;

    static void describe(platform::TypeBuilder<ScriptedCharacterDamage>& t);
};

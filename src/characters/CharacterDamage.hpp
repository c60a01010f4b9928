#pragma once
#include "weapon/Damageable.hpp"
// Hit points and death of an enemy driven by its AI. A death either lets the body fall as a
// ragdoll (two or more rigid bodies under the character) or swaps the character for a corpse
// model. Every counted death is announced once through OnCharacterDied.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/scene/Prefab.hpp"

namespace platform {
class AudioClip;
class Rigidbody;
class PlayerVitals;
}  // namespace platform

class AI;
class RemoveBody;

class CharacterDamage : public platform::Behaviour, public Damageable {
public:
    using CharacterDied = platform::Event<>;
    // An enemy died (not raised for characters on layer 23).
    static inline CharacterDied OnCharacterDied;

    static constexpr int kNoticeLayer = 23;  // deaths on this layer are not announced
    static constexpr float kAlertRatio = 0.65f;
    static constexpr float kBackstabFactor = 32.0f;

    platform::SceneEvent<> onDie;
    platform::Ref<AI> AIComponent;
    platform::Ref<RemoveBody> RemoveBodyComponent;
    float hitPoints = 100.0f;
    float initialHitPoints = 100.0f;
    float attackForce = 2.75f;
    std::shared_ptr<platform::Prefab> gunItem;
    platform::Ref<platform::GameObject> gunObj;
    platform::Ref<platform::GameObject> gunInst;
    std::vector<platform::Ref<platform::Rigidbody>> bodies;
    bool ragdollActive = false;
    bool ragdollState = false;
    std::shared_ptr<platform::Prefab> deadReplacement;
    platform::Ref<platform::GameObject> dead;
    std::shared_ptr<platform::AudioClip> dieSound;
    bool notParent = false;
    bool removeBody = false;
    float bodyStayTime = 5.0f;
    float gunStayTime = -1.0f;
    float sloMoDeathChance = 0.0f;
    bool sloMoBackstab = true;
    float sloMoDeathTime = 0.9f;
    float sloMoBackstabTime = 0.9f;
    platform::Vec3 attackerPos2{0.0f};
    platform::Vec3 attackDir2{0.0f};
    bool explosionCheck = false;
    platform::Ref<platform::Transform> myTransform;
    platform::LayerMask raymask = platform::LayerMask(8192u);
    platform::Ref<platform::GameObject> minimapItem;

    // The damage call of weapons, blasts and enemy fire.
    void ApplyDamage(float damage, const platform::Vec3& attackDir, const platform::Vec3& attackerPos,
                     platform::Transform* attacker, bool isPlayer, bool isExplosion,
                     platform::Rigidbody* hitBody = nullptr, float bodyForce = 0.0f) override;
    Kind damageKind() const override { return Kind::Character; }

    bool isDead() const { return hitPoints <= 0.0f; }
    bool hasRagdoll() const { return bodies.size() > 1; }

    void onEnable() override;
    void update() override;

    static void describe(platform::TypeBuilder<CharacterDamage>& t);

    // The player's health component, through the mission controller or found in the scene.
    static platform::PlayerVitals* playerVitals();
    // Asks the player's kit for bullet time of `seconds`; skipped (debug line) without one.
    static void startPlayerBulletTime(float seconds);

private:
    void turnOnAttacker(platform::Transform* attacker, bool isPlayer);
    bool playerMeleeSwinging() const;
    void Die();
    void RagDollDie(platform::Rigidbody* hitBody, float bodyForce);
    void stopBrain(bool disable);
    void leaveRegistry();
    void pushCorpse(platform::GameObject& corpse);
    platform::Routine pushRagdoll(platform::Ref<platform::Rigidbody> hitBody);
    void aliveSetup();
    void ragdollStart();
    void playDieSound();
};

/*
 * Passes a hit on one body part to the CharacterDamage of the enemy that owns it, then gives
 * feedback if the player fired. The link runs from the part through AIComponent to the body, so a
 * part without that reference does no damage. Separately, contacts between a living enemy's parts
 * and those of an enemy whose AI is off are switched off.
 */
#include "characters/LocationDamageModified.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;
using SingleSceneTemplate::Constants;

void LocationDamageModified::describe(TypeBuilder<LocationDamageModified>& t) {
    t.LS_FIELD(AIComponent).LS_FIELD(isHeadShot);
}

void LocationDamageModified::onEnable() { myTransform = Ref<Transform>(&transform()); }

void LocationDamageModified::ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Transform* attacker,
                                         bool isPlayer, bool isExplosion) {
    AI* ai = AIComponent.get();
    CharacterDamage* body = nullptr;
    if (ai) {
        body = ai->CharacterDamageComponent.get();
        // Falls back to a CharacterDamage on the AI's own object when the AI holds no reference.
        if (!body) body = ai->getComponent<CharacterDamage>();
    }
    if (!body) {
        Log::error("body part '" + gameObject().name() + "' has no reference to its main AI component");
        return;
    }
    // The damage goes in before the feedback, and no rigid body or force is handed on.
    body->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, nullptr, 0.0f);
    // Enemy fire also arrives here, and it must not trigger the player's sounds or achievements.
    if (!isPlayer) return;
    if (isHeadShot) {
        SoundManager::PlayFX(FX::HeadShot);
        if (StoredSettings::getInt(Constants::firstHeadshot, 0) == 0)
            VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstHeadShot));
    } else {
        SoundManager::PlayFX(FX::BodyShot);
    }
    if (StoredSettings::getInt(Constants::firstKill, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstKill));
}

void LocationDamageModified::onCollisionEnter(Collision& collision) {
    AI* own = AIComponent.get();
    // Only the side with a running AI acts, so two dead bodies keep colliding with each other.
    if (!own || !own->isActiveAndEnabled()) return;
    Collider* other = collision.collider.get();
    if (!other) return;
    auto* part = other->gameObject().getComponent<LocationDamageModified>();
    AI* otherAi = part ? part->AIComponent.get() : nullptr;
    if (!otherAi || otherAi->isActiveAndEnabled()) return;
    // A living enemy does not trip over the limbs of a dead one.
    Collider* mine = nullptr;
    // The contact names the exact collider that touched, which matters if the object has several;
    // the first one on the object is the fallback.
    if (!collision.contacts.empty()) mine = collision.contacts.front().thisCollider.get();
    if (!mine) mine = getComponent<Collider>();
    if (mine) Physics::ignoreCollision(*mine, *other);
}

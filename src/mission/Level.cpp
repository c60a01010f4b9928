#include "mission/Level.hpp"

#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "mission/Chapter.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "projectiles/ExplosiveObject.hpp"

void Level::describe(platform::TypeBuilder<Level>& t) {
    t.LS_FIELD(name)
        .LS_FIELD(objective)
        .LS_FIELD(rewardCoins)
        .LS_FIELD(requiredGun)
        .LS_FIELD(enemiesToKill)
        .LS_FIELD(built);
}

void Chapter::describe(platform::TypeBuilder<Chapter>& t) { t.LS_FIELD(name).LS_FIELD(levels); }

int CountableKills(const platform::GameObject& levelRoot) {
    auto& root = const_cast<platform::GameObject&>(levelRoot);
    int kills = 0;
    for (auto* cb : root.getComponentsInChildren<CharacterBehaviour>(true))
        if (cb->type == CharacterTypeEnum::ENEMY && !cb->isExploded) ++kills;
    // Layer 23 holds the body-part colliders of AI enemies, not enemies of their own.
    for (auto* cd : root.getComponentsInChildren<CharacterDamage>(true))
        if (cd->gameObject().layer() != 23) ++kills;
    // An enemy vehicle or a drone reports its own destruction, and that counts one kill.
    for (auto* e : root.getComponentsInChildren<ExplosiveObject>(true))
        if (e->CarEnemy || e->DroneEnemy) ++kills;
    return kills;
}

/*
 * Hands the component types for people to the engine's registry in one call, which must come
 * before scenes or calls by name rely on them.
 */
#include "characters/CharacterComponents.hpp"

#include "characters/AI.hpp"
#include "characters/AllEnemiesReloadAnim.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/KilledAnimationDifferent.hpp"
#include "characters/LaserSight.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/NPCAttack.hpp"
#include "characters/NPCCharacterBehaviour.hpp"
#include "characters/RemoveBody.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "platform/scene/Registry.hpp"

// A new component needs its include above and an add line here. Lookups through Registry::typeOf,
// such as damageByName's search for "ApplyDamage", pass over a type they cannot find.
void registerCharacterComponents(platform::Registry& registry) {
    registry.add<AI>();
    registry.add<NPCAttack>();
    registry.add<CharacterDamage>();
    registry.add<ScriptedCharacterDamage>();
    registry.add<LocationDamageModified>();
    registry.add<RemoveBody>();
    registry.add<CommonCharacterBehaviour>();
    registry.add<CharacterBehaviour>();
    registry.add<NPCCharacterBehaviour>();
    registry.add<AllEnemiesReloadAnim>();
    registry.add<KilledAnimationDifferent>();
    registry.add<LaserSight>();
}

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

void registerCharacterComponents(platform::Registry& registry) {
    registry.add<AI>("AI");
    registry.add<NPCAttack>("NPCAttack");
    registry.add<CharacterDamage>("CharacterDamage");
    registry.add<ScriptedCharacterDamage>("ScriptedCharacterDamage");
    registry.add<LocationDamageModified>("LocationDamageModified");
    registry.add<RemoveBody>("RemoveBody");
    registry.add<CommonCharacterBehaviour>("CommonCharacterBehaviour");
    registry.add<CharacterBehaviour>("CharacterBehaviour");
    registry.add<NPCCharacterBehaviour>("NPCCharacterBehaviour");
    registry.add<AllEnemiesReloadAnim>("AllEnemiesReloadAnim");
    registry.add<KilledAnimationDifferent>("KilledAnimationDifferent");
    registry.add<LaserSight>("LaserSight");
}

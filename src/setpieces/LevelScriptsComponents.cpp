/*
 * Adds the level-specific behaviours to the registry it is given. A new script of this kind needs
 * its header and its own add line here.
 */
#include "setpieces/LevelScriptsComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "setpieces/BreifcaseExchange.hpp"
#include "setpieces/HostageMechanism.hpp"
#include "setpieces/Level3.hpp"
#include "setpieces/Level3WeaponSelection.hpp"
#include "setpieces/LightBehaviorAuto.hpp"
#include "setpieces/PrisonEscapeLevel.hpp"
#include "setpieces/ThunderStormStarter.hpp"
#include "setpieces/level9robbery.hpp"

void registerLevelScriptComponents(platform::Registry& registry) {
    registry.add<PrisonEscapeLevel>();
    registry.add<HostageMechanism>();
    registry.add<BreifcaseExchange>();
    registry.add<Level3>();
    registry.add<level9robbery>();
    registry.add<ThunderStormStarter>();
    registry.add<LightningStrike>();
    registry.add<LightBehaviorAuto>();
    // This class comes from Level3WeaponSelection.hpp, whose name differs from the class it
    // declares.
    registry.add<Level3SpecialWeaponSelection>();
}

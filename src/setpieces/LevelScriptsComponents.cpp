#include "setpieces/LevelScriptsComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "setpieces/BreifcaseExchange.hpp"
#include "setpieces/HostageMechanism.hpp"
#include "setpieces/Level3.hpp"
#include "setpieces/Level3SpecialWeaponSelection.hpp"
#include "setpieces/LightBehaviorAuto.hpp"
#include "setpieces/PrisonEscapeLevel.hpp"
#include "setpieces/ThunderStormStarter.hpp"
#include "setpieces/level9robbery.hpp"

void registerLevelScriptComponents(platform::Registry& registry) {
    registry.add<PrisonEscapeLevel>("PrisonEscapeLevel");
    registry.add<HostageMechanism>("HostageMechanism");
    registry.add<BreifcaseExchange>("BreifcaseExchange");
    registry.add<Level3>("Level3");
    registry.add<level9robbery>("level9robbery");
    registry.add<ThunderStormStarter>("ThunderStormStarter");
    registry.add<LightningStrike>("LightningStrike");
    registry.add<LightBehaviorAuto>("LightBehaviorAuto");
    registry.add<Level3SpecialWeaponSelection>("Level3SpecialWeaponSelection");
}

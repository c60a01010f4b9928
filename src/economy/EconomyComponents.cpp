/*
 * Registers the economy's component types with the registry it is given, one add call per type, so
 * a new economy component needs its own line here as well as the include that defines it.
 */
#include "economy/EconomyComponents.hpp"

#include "economy/Chapter.hpp"
#include "economy/DailyBonus.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/EconomyProbe.hpp"
#include "economy/TimeManagement.hpp"
#include "platform/scene/Registry.hpp"

void registerEconomyComponents(platform::Registry& registry) {
    registry.add<Sniper::EconomyManager>();
    registry.add<Sniper::UpgradeType>();
    registry.add<Sniper::PlayerData>();
    registry.add<Sniper::Chapter>();
    registry.add<Sniper::LevelCard>();
    registry.add<Sniper::LevelUnlock>();
    registry.add<Sniper::TimeManagement>();
    registry.add<Sniper::UserPowerSystem>();
    registry.add<Sniper::DailyBonus>();
    registry.add<Sniper::EconomyProbe>();
}

#include "economy/EconomyComponents.hpp"

#include "economy/Chapter.hpp"
#include "economy/DailyBonus.hpp"
#include "economy/EconomyManager.hpp"
#include "economy/EconomyProbe.hpp"
#include "economy/TimeManagement.hpp"
#include "platform/scene/Registry.hpp"

void registerEconomyComponents(platform::Registry& registry) {
    registry.add<Sniper::EconomyManager>("EconomyManager");
    registry.add<Sniper::UpgradeType>("UpgradeType");
    registry.add<Sniper::PlayerData>("PlayerData");
    registry.add<Sniper::Chapter>("Chapter");
    registry.add<Sniper::LevelCard>("LevelCard");
    registry.add<Sniper::LevelUnlock>("LevelUnlock");
    registry.add<Sniper::TimeManagement>("TimeManagement");
    registry.add<Sniper::UserPowerSystem>("UserPowerSystem");
    registry.add<Sniper::DailyBonus>("DailyBonus");
    registry.add<Sniper::EconomyProbe>("EconomyProbe");
}

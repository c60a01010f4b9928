/*
 * Adds two types to the caller's registry, apart from the mission's other components.
 */
#include "mission/MissionDataComponents.hpp"

#include "mission/LevelCompleteReward.hpp"
#include "mission/LevelContentRatio.hpp"
#include "platform/scene/Registry.hpp"

void registerMissionDataComponents(platform::Registry& registry) {
    registry.add<LevelCompleteReward>();
    registry.add<LevelContentRatio>();
}

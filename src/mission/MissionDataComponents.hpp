#pragma once
namespace platform {
class Registry;
}

// Adds the catalogue display components (LevelCompleteReward, LevelContentRatio).
void registerMissionDataComponents(platform::Registry& registry);

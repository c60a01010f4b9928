/*
 * Writes the selected level's catalogue reward into the label whenever the component is enabled;
 * an unset label is skipped.
 */
#include "mission/LevelCompleteReward.hpp"

#include "mission/LevelData.hpp"
#include "platform/scene/TypeBuilder.hpp"

void LevelCompleteReward::onEnable() {
    if (!LevelReward) return;
    LevelReward->setText(std::to_string(LevelData::SelectedLevel().rewardCoins));
}

void LevelCompleteReward::describe(platform::TypeBuilder<LevelCompleteReward>& t) { t.LS_FIELD(LevelReward); }

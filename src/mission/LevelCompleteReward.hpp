#pragma once
// Shows the current level's coin reward on the level-complete screen.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

class LevelCompleteReward : public platform::Behaviour {
public:
    platform::Ref<platform::Text> LevelReward;

    void onEnable() override;

    static void describe(platform::TypeBuilder<LevelCompleteReward>& t);
};

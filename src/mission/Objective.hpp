#pragma once
// The result bookkeeping of one mission: user points, the coin reward, stars and the next
// level card. One per gameplay scene.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

namespace Sniper {

enum class RewardType { MoreArrows = 0, DoubleCoins = 1, RevivePlayer = 2, Coins = 3, Energy = 4 };

class Objective : public platform::Behaviour {
public:
    static inline platform::Ref<Objective> instance;

    int currentChapter = 0;
    int earnedStarsCount = 0;
    RewardType rewardType = RewardType::Coins;

    // Pays the mission's rewards. Both the result screen and the reward panel's close call this;
    // whoever comes first pays, later calls of the same mission do nothing.
    void OnLevelComplete();
    bool rewardPaid() const { return rewardPaid_; }
    void OnNextPressed();

    void WatchVideoToDoubleCoins();
    void WatchVideoToGetArrows();
    void WatchVideoToRevivePlayer();
    void ObjectDisabler(platform::GameObject* object);
    void IncrementalDisplay(platform::Text* text, int amount);
    void ShotEffect(platform::GameObject* object);
    int GetUpgradeIndex(int upgrade, int weapon) const;

    void onEnable() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<Objective>& t);

private:
    platform::Routine countUp(platform::Ref<platform::Text> text, int amount);
    platform::Routine flash(platform::Ref<platform::GameObject> object);
    bool rewardPaid_ = false;
};

}  // namespace Sniper

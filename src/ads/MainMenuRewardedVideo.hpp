#pragma once
// The main menu's rewarded videos: 500 coins, or closing the not-enough-energy dialog (the energy
// bar itself is the economy's reward for the same video). Only a video this component asked for
// pays: a video someone else shows while the menu is open (the store's, a double reward) does not.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class MainMenuRewardedVideo : public platform::Behaviour {
public:
    static constexpr int kRewardCoins = 500;
    static constexpr float kCashSoundDuration = 1.0f;

    platform::Ref<platform::GameObject> rewardCoinsAnim;
    platform::Ref<platform::GameObject> notEnoughEnergyDialog;
    platform::Ref<platform::GameObject> notEnoughCoinsDialog;
    bool coins = true;  // the pending video pays coins (true) or energy (false)

    static void describe(platform::TypeBuilder<MainMenuRewardedVideo>& t);

    void WatchVideoCall();
    void WatchVideoCall_Energy();
    void GiveReward();
    void RewardCoins();
    void RewardEnergy();

    void onEnable() override;
    void onDisable() override;

private:
    platform::Subscription completed_;
    // Only a video this component asked for pays, and only once; one closed early or not filled
    // clears the request.
    bool pending_ = false;
    platform::Subscription ended_;
};

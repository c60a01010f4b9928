#pragma once
// The game's side of the ad service: the placements it asks for, the rewarded videos it
// offers from the gameplay scene (header coins, skip level), and the store and game-service
// hooks (which do nothing in this build).
//
//   VornAdSdkHelper::ShowInterstitial(2);
//   VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerGameplay);
//   auto sub = VornAdSdkHelper::SubscribeRewardedVideoCompleted([this] { GiveReward(); });
//   VornAdSdkHelper::ShowRewardedVideo();
#include <functional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"

class VornAdSdkHelper : public platform::Behaviour {
public:
    // Interstitial placements.
    static constexpr int kInterstitialExit = 0;
    static constexpr int kInterstitialLevelEnd = 2;
    static constexpr int kInterstitialPause = 3;
    static constexpr int kInterstitialMenu = 5;
    // Banner placements.
    static constexpr int kBannerMainMenu = 0;
    static constexpr int kBannerPanels = 1;
    static constexpr int kBannerGameplay = 2;
    // The one placement the service uses for rewarded videos.
    static constexpr int kRewardedPlacement = 0;
    // Seconds of game time during which a second skip-level reward is refused.
    static constexpr float kSkipGuardSeconds = 10.0f;
    static constexpr int kHeaderCoinsReward = 50;

    int index = -1;     // reward of the next completed video: 0 header coins, 1 skip level
    bool once = false;  // guards the skip-level reward
    // Takes the service's completed videos while enabled (the offer on screen grants them).
    bool rewardOnCompletedVideo = false;

    static void describe(platform::TypeBuilder<VornAdSdkHelper>& t);

    // --- The service, by placement number ----------------------------------------------------
    // Requests and shows; the game never waits for the advert. No fill: nothing is shown.
    static void ShowInterstitial(int placement);
    static void ShowBanner(int placement);
    static void HideBanner();
    // The banner placement last shown and not hidden since; -1 when no banner is up.
    static int CurrentBanner();
    static void ShowRewardedVideo();
    // Called once per video watched to the end; never for one closed early or not filled.
    [[nodiscard]] static platform::Subscription SubscribeRewardedVideoCompleted(std::function<void()> handler);

    // --- Gameplay rewarded videos --------------------------------------------------------------
    void WatchVideoButtonClicked(int which);  // click sound; remembers which reward to grant
    void RewardedVideoComplete();
    void PlayRewardedVideo();  // the offer's button, after WatchVideoButtonClicked

    void onEnable() override;
    void onDisable() override;

    // --- Store and game-service hooks (no action) ----------------------------------------------
    static void ShowAd() {}
    static void RateApp() {}
    static void MoreApps() {}
    static void ShowAchievements() {}
    static void ShowLeaderboards() {}
    static void UnlockAchievement(const std::string& /*achievementId*/) {}
    static void SubmitScore(const std::string& /*leaderboardId*/, long long /*score*/) {}

    // How the rewards reach the mission controller and the header. Unset, they go to
    // GamePlayManager::instance (or the first one in the scene) and HeaderFooter::Instance;
    // tests and other hosts may replace them. False when nothing took the reward.
    static inline std::function<bool()> skipLevel;
    static inline std::function<bool(int)> addHeaderCoins;

private:
    platform::Routine clearOnceLater();
    platform::Subscription completed_;
};

#pragma once
// The ad service the game talks to. There is no network behind it: a "shown" ad is a full-screen
// card with a countdown on real time (so it runs while the game sits at time scale 0), which a UI
// draws from `card()` and closes through `closeCard()`.
//
//   auto& ads = AdService::instance();
//   Subscription s = AdService::onRewardedVideoCompleted.subscribe([](int placement) { grant(placement); });
//   if (ads.isRewardedVideoAvailable()) ads.showRewardedVideo(2);
//
// A rewarded video that runs its countdown out raises onRewardedVideoCompleted, then
// onRewardedVideoClosed; one closed early raises only onRewardedVideoClosed. With no fill, every
// request fails (onRewardedVideoFailed, onInterstitialFailed) and nothing is shown.
#include <set>

#include "platform/core/Engine.hpp"
#include "platform/core/Event.hpp"

namespace platform {

enum class BannerPosition { Top, Bottom };
enum class AdKind { None, Interstitial, RewardedVideo };

// What the full-screen card is showing, for the UI that draws it.
struct AdCard {
    bool showing = false;
    AdKind kind = AdKind::None;
    int placement = 0;
    float duration = 0.0f;     // seconds of real time
    float secondsLeft = 0.0f;  // counts down to 0
};

class AdService : public System {
public:
    static constexpr float kDefaultCardSeconds = 3.0f;

    explicit AdService(Engine& engine);
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // The service of the current engine.
    static AdService& instance();

    // Interstitials: request (load) one for a placement, then show it.
    void requestInterstitial(int placement);
    bool isInterstitialReady(int placement) const;
    void showInterstitial(int placement);

    void showBanner(BannerPosition position);
    void hideBanner();
    bool isBannerShowing() const { return bannerShowing_; }
    BannerPosition bannerPosition() const { return bannerPosition_; }

    bool isRewardedVideoAvailable() const;
    void showRewardedVideo(int placement);

    const AdCard& card() const { return card_; }
    // The card's close/skip button: ends it now; a rewarded video closed early gives no reward.
    void closeCard();

    void setNoFill(bool noFill);
    bool noFill() const { return noFill_; }
    // How long a card counts down; values that are not positive numbers restore the default.
    void setCardSeconds(float seconds);
    float cardSeconds() const { return cardSeconds_; }

    // Every event carries the placement it is about.
    static inline Event<int> onInterstitialLoaded;
    static inline Event<int> onInterstitialFailed;
    static inline Event<int> onInterstitialClosed;
    static inline Event<int> onRewardedVideoCompleted;
    static inline Event<int> onRewardedVideoClosed;
    static inline Event<int> onRewardedVideoFailed;

private:
    void tick();
    void startCard(AdKind kind, int placement);
    void endCard(bool completed);

    Engine& engine_;
    Engine::HookId hook_;
    AdCard card_;
    double elapsed_ = 0.0;
    double lastRealtime_ = 0.0;
    float cardSeconds_ = kDefaultCardSeconds;
    bool noFill_ = false;
    bool bannerShowing_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::set<int> loadedInterstitials_;
};

}  // namespace platform

/*
 * Checks the ad service by asking for ads, stepping the engine at 60 frames a second and comparing
 * the recorded events with an exact list. A card counts down in real time, three seconds by
 * default, and one card can be up at a time. AdEvents listens to the service's static events, so
 * one text list shows both what was raised and in which order. The cases cover countdown, early
 * closing, no fill, chaining from a handler, banners, logging and an engine destroyed with a card
 * up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/AdService.hpp"

using namespace platform;

namespace {

// Records every ad event as "name:placement", in the order they were raised.
struct AdEvents {
    std::vector<std::string> log;
    // Declared after log, so the subscriptions are destroyed before the list their handlers append
    // to.
    std::vector<Subscription> subs;
    AdEvents() {
        watch(AdService::onInterstitialLoaded, "interstitialLoaded");
        watch(AdService::onInterstitialFailed, "interstitialFailed");
        watch(AdService::onInterstitialClosed, "interstitialClosed");
        watch(AdService::onRewardedVideoCompleted, "completed");
        watch(AdService::onRewardedVideoClosed, "closed");
        watch(AdService::onRewardedVideoFailed, "failed");
    }
    void watch(Event<int>& e, std::string name) {
        // The handler keeps this, so an AdEvents must stay where it was built; name is captured by
        // value because the parameter is gone once watch returns.
        subs.push_back(e.subscribe([this, name](int p) { log.push_back(name + ":" + std::to_string(p)); }));
    }
};

struct AdServiceTest : ::testing::Test {
    Engine engine;
    AdService& ads = engine.system<AdService>();
    // Built after the engine and destroyed before it, so what happens during engine teardown is
    // not recorded here; the lifetime test at the end covers that.
    AdEvents events;
    static constexpr double kFrame = 1.0 / 60.0;
};

TEST_F(AdServiceTest, RewardedVideoCompletesAfterItsRealTimeCountdownEvenWhenTimeIsStopped) {
    // With a time scale of 0 game time stands still, as the check on the clock's time near the end
    // confirms, while the card keeps counting.
    engine.clock().setTimeScale(0.0f);
    ASSERT_TRUE(ads.isRewardedVideoAvailable());
    ads.showRewardedVideo(7);
    ASSERT_TRUE(ads.card().showing);
    EXPECT_EQ(ads.card().kind, AdKind::RewardedVideo);
    EXPECT_EQ(ads.card().placement, 7);
    EXPECT_FALSE(ads.isRewardedVideoAvailable());

    // 90 frames are 1.5 s, half of the countdown. 89 more make 179 frames, about 2.98 s, so the
    // card is still up; frame 180 ends it.
    engine.run(90, kFrame);
    EXPECT_NEAR(ads.card().secondsLeft, 1.5f, 1e-3f);
    engine.run(89, kFrame);
    EXPECT_TRUE(ads.card().showing) << "one frame short of three seconds";
    EXPECT_TRUE(events.log.empty());

    engine.run(1, kFrame);
    EXPECT_FALSE(ads.card().showing);
    // The reward comes before the close, so a handler for the close can already rely on it.
    EXPECT_EQ(events.log, (std::vector<std::string>{"completed:7", "closed:7"}));
    EXPECT_EQ(engine.clock().state().time, 0.0f);
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
}

TEST_F(AdServiceTest, CountsRealTimeNotTheClampedFrameTime) {
    ads.showRewardedVideo(1);
    // One step of 5 s is longer than the whole countdown, so the card ends within this single
    // frame.
    engine.step(5.0);  // the app was away; the simulation only takes a third of a second of it
    EXPECT_EQ(events.log, (std::vector<std::string>{"completed:1", "closed:1"}));
}

TEST_F(AdServiceTest, ClosingTheCardEarlyGivesNoReward) {
    ads.closeCard();  // nothing showing: nothing happens
    ads.showRewardedVideo(3);
    engine.run(60, kFrame);
    ads.closeCard();
    EXPECT_FALSE(ads.card().showing);
    // Five more seconds go well past the original countdown: the closed card does not complete
    // later.
    engine.run(300, kFrame);
    EXPECT_EQ(events.log, (std::vector<std::string>{"closed:3"}));
}

TEST_F(AdServiceTest, NoFillFailsEveryRequestAndShowsNothing) {
    ads.setNoFill(true);
    ads.showBanner(BannerPosition::Top);
    EXPECT_FALSE(ads.isBannerShowing());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    ads.showRewardedVideo(2);
    ads.requestInterstitial(4);
    EXPECT_FALSE(ads.isInterstitialReady(4));
    ads.showInterstitial(4);
    EXPECT_FALSE(ads.card().showing);
    engine.run(240, kFrame);
    // The interstitial fails twice, once for the request and once for the show; the rewarded video
    // has no separate request and fails once.
    EXPECT_EQ(events.log, (std::vector<std::string>{"failed:2", "interstitialFailed:4", "interstitialFailed:4"}));

    events.log.clear();
    ads.setNoFill(false);
    ads.showRewardedVideo(2);
    // 180 frames make three seconds; the extra one keeps the result from resting on rounding at
    // the boundary. The service works again once fill is back, with no leftover failure.
    engine.run(181, kFrame);
    EXPECT_EQ(events.log, (std::vector<std::string>{"completed:2", "closed:2"}));
}

TEST_F(AdServiceTest, InterstitialLoadsShowsAndClosesAfterItsCountdown) {
    // Set before the show, so this card lasts 1 s and 61 frames are enough to end it.
    ads.setCardSeconds(1.0f);
    ads.requestInterstitial(5);
    EXPECT_TRUE(ads.isInterstitialReady(5));
    // Readiness is kept per placement: loading 5 says nothing about 6.
    EXPECT_FALSE(ads.isInterstitialReady(6));
    ads.showInterstitial(5);
    EXPECT_FALSE(ads.isInterstitialReady(5)) << "a shown interstitial is used up";
    EXPECT_EQ(ads.card().kind, AdKind::Interstitial);
    EXPECT_FLOAT_EQ(ads.card().duration, 1.0f);
    engine.run(61, kFrame);
    EXPECT_EQ(events.log, (std::vector<std::string>{"interstitialLoaded:5", "interstitialClosed:5"}));
}

TEST_F(AdServiceTest, OneCardAtATimeAndAHandlerMayShowTheNext) {
    ads.showRewardedVideo(1);
    // Both requests meet a card that is already up. They fail at once instead of waiting in a
    // queue, which is why their failures stand first in the log.
    ads.showRewardedVideo(2);
    ads.showInterstitial(3);
    EXPECT_EQ(ads.card().placement, 1);

    bool chained = false;
    Subscription again = AdService::onRewardedVideoClosed.subscribe([&](int p) {
        // Reacts to the close of placement 1 alone; without a condition each close would open
        // another card.
        if (p == 1 && !chained) {
            chained = true;
            AdService::instance().showRewardedVideo(9);
        }
    });
    engine.run(181, kFrame);
    ASSERT_TRUE(ads.card().showing);
    EXPECT_EQ(ads.card().placement, 9);
    // The first card ends on frame 180 and its handler opens the next. Frame 181 takes 1/60 s off
    // that one, leaving about 2.983 s, within the 0.02 tolerance.
    EXPECT_NEAR(ads.card().secondsLeft, AdService::kDefaultCardSeconds, 0.02f);
    EXPECT_EQ(events.log, (std::vector<std::string>{"failed:2", "interstitialFailed:3", "completed:1", "closed:1"}));
}

TEST_F(AdServiceTest, BannerShowsWhereAskedAndHides) {
    ads.showBanner(BannerPosition::Top);
    EXPECT_TRUE(ads.isBannerShowing());
    EXPECT_EQ(ads.bannerPosition(), BannerPosition::Top);
    ads.hideBanner();
    EXPECT_FALSE(ads.isBannerShowing());
}

TEST_F(AdServiceTest, EveryRequestIsInTheDebugLog) {
    LogCapture log;
    // Keeps these lines off the test output; the capture still receives them. The console is
    // switched back on before the checks.
    Log::setConsole(false);
    ads.requestInterstitial(1);
    ads.showInterstitial(1);
    // Takes the interstitial down first, since a card still up would make the rewarded request
    // fail.
    ads.closeCard();
    ads.showRewardedVideo(2);
    ads.showBanner(BannerPosition::Bottom);
    Log::setConsole(true);
    EXPECT_TRUE(log.contains("interstitial requested (placement 1)"));
    EXPECT_TRUE(log.contains("interstitial show requested (placement 1)"));
    EXPECT_TRUE(log.contains("rewarded video requested (placement 2)"));
    EXPECT_TRUE(log.contains("banner requested at the bottom"));
}

TEST(AdServiceLifetime, AnEngineGoingAwayWithACardUpIsClean) {
    // Lives outside the block, so it is still listening while the engine is destroyed. Ten frames
    // are about 0.17 s, far from the end of the countdown, so an event in the log could only come
    // from the teardown.
    AdEvents events;
    {
        Engine engine;
        engine.system<AdService>().showRewardedVideo(1);
        engine.run(10, 1.0 / 60.0);
    }
    EXPECT_TRUE(events.log.empty());
}

}  // namespace

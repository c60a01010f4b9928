/*
 * Stands in for an ad network with a full-screen card on a timer, and reports each outcome through
 * static events. A show call either fails at once or goes to startCard; from then on tick, hooked
 * into the input phase, counts the card down until endCard clears it and raises the closing
 * events. closeCard reaches the same endCard early. Interstitials and rewarded videos share the
 * single card_, so one blocks the other, while the banner is only a flag and a position.
 */
#include "platform/services/AdService.hpp"

#include <cmath>
#include <string>

#include "platform/core/Log.hpp"

namespace platform {

namespace {
// Before the rest of the input hooks, so a card that ends this frame is seen by this frame's updates.
constexpr int kHookOrder = -100;
const char* name(BannerPosition p) { return p == BannerPosition::Top ? "top" : "bottom"; }
std::string at(int placement) { return " (placement " + std::to_string(placement) + ")"; }
}  // namespace

AdService::AdService(Engine& engine) : engine_(engine) {
    hook_ = engine_.addHook(Phase::Input, kHookOrder, [this] { tick(); });
}

// The hook's lambda holds `this`, so it has to go before the object does, or the engine would tick
// a destroyed service.
AdService::~AdService() { engine_.removeHook(hook_); }

AdService& AdService::instance() { return Engine::current().system<AdService>(); }

void AdService::requestInterstitial(int placement) {
    Log::debug("Ads: interstitial requested" + at(placement));
    if (noFill_) {
        Log::debug("Ads: no fill for the interstitial" + at(placement));
        onInterstitialFailed.raise(placement);
        return;
    }
    // Stored before the event, so a handler may show the interstitial straight away. Being a set,
    // it keeps one entry however often a placement is requested.
    loadedInterstitials_.insert(placement);
    onInterstitialLoaded.raise(placement);
}

bool AdService::isInterstitialReady(int placement) const {
    return !noFill_ && loadedInterstitials_.count(placement) > 0;
}

void AdService::showInterstitial(int placement) {
    Log::debug("Ads: interstitial show requested" + at(placement));
    // Tested before the erase below, so a refusal leaves the loaded interstitial in place for a
    // later show.
    if (card_.showing) {
        Log::debug("Ads: a card is already showing; interstitial refused" + at(placement));
        onInterstitialFailed.raise(placement);
        return;
    }
    if (noFill_) {
        Log::debug("Ads: no fill for the interstitial" + at(placement));
        onInterstitialFailed.raise(placement);
        return;
    }
    // A missing request is only logged; the card starts either way.
    if (!loadedInterstitials_.erase(placement)) Log::debug("Ads: interstitial shown without a request" + at(placement));
    startCard(AdKind::Interstitial, placement);
}

void AdService::showBanner(BannerPosition position) {
    Log::debug(std::string("Ads: banner requested at the ") + name(position));
    if (noFill_) {
        Log::debug("Ads: no fill for the banner");
        bannerShowing_ = false;
        return;
    }
    bannerShowing_ = true;
    bannerPosition_ = position;
}

void AdService::hideBanner() {
    Log::debug("Ads: banner hidden");
    bannerShowing_ = false;
}

bool AdService::isRewardedVideoAvailable() const { return !noFill_ && !card_.showing; }

void AdService::showRewardedVideo(int placement) {
    Log::debug("Ads: rewarded video requested" + at(placement));
    if (noFill_ || card_.showing) {
        Log::debug(std::string("Ads: rewarded video failed: ") + (noFill_ ? "no fill" : "a card is already showing") +
                   at(placement));
        onRewardedVideoFailed.raise(placement);
        return;
    }
    startCard(AdKind::RewardedVideo, placement);
}

void AdService::closeCard() {
    if (!card_.showing) return;
    Log::debug("Ads: card closed early" + at(card_.placement));
    endCard(false);
}

void AdService::setNoFill(bool noFill) {
    Log::debug(std::string("Ads: no fill ") + (noFill ? "on" : "off"));
    noFill_ = noFill;
    if (noFill_) {
        loadedInterstitials_.clear();
        bannerShowing_ = false;
    }
}

void AdService::setCardSeconds(float seconds) {
    // startCard copies this value into the card, so a card already up keeps its old length.
    cardSeconds_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : kDefaultCardSeconds;
}

void AdService::startCard(AdKind kind, int placement) {
    card_ = AdCard{true, kind, placement, cardSeconds_, cardSeconds_};
    elapsed_ = 0.0;
    // Starts the count from this moment; with the last tick's time, the first step would also
    // charge the card for time before it was shown.
    lastRealtime_ = engine_.clock().state().realtimeSinceStartup;
}

void AdService::tick() {
    const double now = engine_.clock().state().realtimeSinceStartup;
    const double dt = now - lastRealtime_;
    lastRealtime_ = now;
    if (!card_.showing) return;
    // A clock that stands still or steps back adds nothing, so the countdown never grows.
    if (dt > 0.0) elapsed_ += dt;
    const double left = static_cast<double>(card_.duration) - elapsed_;
    // A hair of slack: sixty frames of 1/60 s must make one second, whatever the rounding.
    if (left <= 1e-6) {
        card_.secondsLeft = 0.0f;
        // Return straight after this: a handler may have started a new card, and the write below
        // would give it the old card's remaining time.
        endCard(true);
        return;
    }
    card_.secondsLeft = static_cast<float>(left);
}

void AdService::endCard(bool completed) {
    // Cleared before the events: a handler may well show the next ad.
    const AdCard ended = card_;
    card_ = AdCard{};
    if (ended.kind == AdKind::RewardedVideo) {
        Log::debug(std::string("Ads: rewarded video ") + (completed ? "completed" : "skipped") + at(ended.placement));
        if (completed) onRewardedVideoCompleted.raise(ended.placement);
        // If the handler of the completed event started another card, this arrives while that one
        // is showing, but still carries the ended card's placement.
        onRewardedVideoClosed.raise(ended.placement);
    } else if (ended.kind == AdKind::Interstitial) {
        Log::debug("Ads: interstitial closed" + at(ended.placement));
        onInterstitialClosed.raise(ended.placement);
    }
}

}  // namespace platform

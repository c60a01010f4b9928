/*
 * Stands between the game and the ad service: static calls show interstitials, banners and
 * rewarded videos, and do nothing without a running engine. An instance adds the rewards. A button
 * stores its offer in index, a video is shown, and the completed event pays whatever index holds
 * at that moment. The reward goes through a replaceable hook if one is set, otherwise to the
 * mission controller or the header.
 */
#include "ads/VornAdSdkHelper.hpp"

#include "audio/SoundManager.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "util/Saturating.hpp"

using namespace platform;

namespace {
// The placement on show, or -1 for none. The service is told only a position, so the placement has
// to be remembered here.
int g_banner = -1;

// The menu banner sits at the bottom, clear of the menu buttons; in the mission and on its
// panels it goes to the top, away from the fire and reload buttons.
BannerPosition positionFor(int placement) {
    return placement == VornAdSdkHelper::kBannerMainMenu ? BannerPosition::Bottom : BannerPosition::Top;
}

bool defaultSkipLevel() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    // The instance pointer may be unset, so the engine's objects are searched before giving up.
    if (!gm)
        if (Engine* e = Engine::currentOrNull()) gm = e->findObjectOfType<GamePlayManager>();
    if (!gm) return false;
    gm->WatchVideoToSkipLevel();
    return true;
}

bool defaultAddHeaderCoins(int amount) {
    HeaderFooter* header = HeaderFooter::Instance.get();
    if (!header) return false;
    header->TotalCoins(util::saturatingAdd(header->TotalCoins(), amount));
    return true;
}
}  // namespace

void VornAdSdkHelper::describe(TypeBuilder<VornAdSdkHelper>& t) {
    t.LS_FIELD(index)
        .LS_FIELD(once)
        .LS_FIELD(rewardOnCompletedVideo)
        .method("WatchVideoButtonClicked", &VornAdSdkHelper::WatchVideoButtonClicked)
        .method("RewardedVideoComplete", &VornAdSdkHelper::RewardedVideoComplete)
        .method("PlayRewardedVideo", &VornAdSdkHelper::PlayRewardedVideo);
}

void VornAdSdkHelper::onEnable() {
    // Each offer sits on its own panel: a video watched while that panel is closed (a revive, the
    // double reward) pays nothing here.
    if (rewardOnCompletedVideo) completed_ = SubscribeRewardedVideoCompleted([this] { RewardedVideoComplete(); });
}

// Assigning an empty subscription drops the handler, so completions no longer reach this panel.
void VornAdSdkHelper::onDisable() { completed_ = Subscription(); }

void VornAdSdkHelper::PlayRewardedVideo() { ShowRewardedVideo(); }

void VornAdSdkHelper::ShowInterstitial(int placement) {
    if (!Engine::currentOrNull()) return;
    auto& ads = AdService::instance();
    // Readiness is checked again after the request: an ad that is not ready straight away is
    // skipped this time instead of appearing late.
    if (!ads.isInterstitialReady(placement)) ads.requestInterstitial(placement);
    if (ads.isInterstitialReady(placement)) ads.showInterstitial(placement);
}

void VornAdSdkHelper::ShowBanner(int placement) {
    if (!Engine::currentOrNull()) return;
    auto& ads = AdService::instance();
    ads.showBanner(positionFor(placement));
    // Recorded only if the service really has a banner up, so a failed show reads as none.
    g_banner = ads.isBannerShowing() ? placement : -1;
}

void VornAdSdkHelper::HideBanner() {
    // Cleared before the engine check, so the record is reset even when there is no service to
    // call.
    g_banner = -1;
    if (!Engine::currentOrNull()) return;
    AdService::instance().hideBanner();
}

int VornAdSdkHelper::CurrentBanner() {
    // The service is asked first, so a banner taken down without HideBanner still reads as -1.
    if (!Engine::currentOrNull() || !AdService::instance().isBannerShowing()) return -1;
    return g_banner;
}

void VornAdSdkHelper::ShowRewardedVideo() {
    if (!Engine::currentOrNull()) return;
    auto& ads = AdService::instance();
    // No fill or a card already up: the service says so in the log and no reward follows.
    ads.showRewardedVideo(kRewardedPlacement);
}

Subscription VornAdSdkHelper::SubscribeRewardedVideoCompleted(std::function<void()> handler) {
    // The event's integer is dropped because the handlers here take no argument. The caller has to
    // keep the returned subscription for as long as it wants the calls.
    return AdService::onRewardedVideoCompleted.subscribe([handler = std::move(handler)](int) {
        if (handler) handler();
    });
}

void VornAdSdkHelper::WatchVideoButtonClicked(int which) {
    SoundManager::PlayFX(FX::ButtonClick);
    // Only records the offer; the video is started separately. The choice must be stored before
    // the video completes, since the reward is picked from it then.
    index = which;
}

void VornAdSdkHelper::RewardedVideoComplete() {
    switch (index) {
        case 1: {
            // A second completion inside the guard time would otherwise skip another level. The
            // coin case has no such guard and pays on each completion.
            if (once) return;
            once = true;
            // A hook that is set replaces the default entirely; if it returns false, the default
            // is not tried.
            const bool taken = skipLevel ? skipLevel() : defaultSkipLevel();
            if (!taken) Log::debug("VornAdSdkHelper: no mission controller to skip the level");
            // Runs even when no one took the skip, so a failed attempt does not block the next one
            // for good.
            startRoutine(clearOnceLater());
            break;
        }
        case 0: {
            const bool taken =
                addHeaderCoins ? addHeaderCoins(kHeaderCoinsReward) : defaultAddHeaderCoins(kHeaderCoinsReward);
            if (!taken) Log::debug("VornAdSdkHelper: no header to take the coin reward");
            break;
        }
        default:
            break;
    }
}

// A routine, so the wait spreads over later frames while the game carries on.
Routine VornAdSdkHelper::clearOnceLater() {
    co_await seconds(kSkipGuardSeconds);
    once = false;
}

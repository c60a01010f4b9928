/*
 * Asks for a rewarded video from the menu and pays when the completed event arrives. Two members
 * carry a request from button to reward: pending_ says that a video of this component's is
 * running, and coins says which reward it earns. The component listens only while enabled, and
 * both the closed event and disabling drop the request.
 */
#include "ads/MainMenuRewardedVideo.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SniperSoundManager.hpp"
#include "economy/Constants.hpp"
#include "economy/EconomyManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Analytics.hpp"
#include "util/Saturating.hpp"

using namespace platform;

void MainMenuRewardedVideo::describe(TypeBuilder<MainMenuRewardedVideo>& t) {
    t.LS_FIELD(rewardCoinsAnim)
        .LS_FIELD(notEnoughEnergyDialog)
        .LS_FIELD(notEnoughCoinsDialog)
        .LS_FIELD(coins)
        .method("WatchVideoCall", &MainMenuRewardedVideo::WatchVideoCall)
        .method("WatchVideoCall_Energy", &MainMenuRewardedVideo::WatchVideoCall_Energy)
        .method("GiveReward", &MainMenuRewardedVideo::GiveReward);
}

void MainMenuRewardedVideo::onEnable() {
    completed_ = VornAdSdkHelper::SubscribeRewardedVideoCompleted([this] { GiveReward(); });
    // Closing clears the request, so the completed event has to arrive before the closed one for
    // the reward to be paid.
    ended_ = AdService::onRewardedVideoClosed.subscribe([this](int) { pending_ = false; });
}

void MainMenuRewardedVideo::onDisable() {
    completed_.reset();
    ended_.reset();
    // A video still running when the menu goes away pays nothing here, even if the menu is enabled
    // again before it ends.
    pending_ = false;
}

namespace {
// Shows a video for this component; true when it is this request's card that is up.
bool requestVideo() {
    // With a card already up the request is refused, so that someone else's video is not taken for
    // this one.
    if (!Engine::currentOrNull() || AdService::instance().card().showing) return false;
    VornAdSdkHelper::ShowRewardedVideo();
    // Looked up again after the call, because a video that was not filled leaves no card and must
    // not count as pending.
    const AdCard& card = AdService::instance().card();
    return card.showing && card.kind == AdKind::RewardedVideo;
}
}  // namespace

void MainMenuRewardedVideo::WatchVideoCall() {
    coins = true;
    pending_ = requestVideo();
}

void MainMenuRewardedVideo::WatchVideoCall_Energy() {
    Analytics::designEvent("WatchVideo_GetEnergy_Clicked");
    coins = false;
    // The economy shows the video: it knows a full meter needs none, and pays the bar when it ends.
    if (auto* economy = Sniper::EconomyManager::instance.get()) {
        economy->WatchVideoToGetUserPower();
        // Takes over the economy's answer: if it showed no video, a later completion does nothing
        // here.
        pending_ = economy->videoPending();
        return;
    }
    pending_ = requestVideo();
}

void MainMenuRewardedVideo::GiveReward() {
    if (!pending_) return;
    // Cleared before paying, so a second completion of the same video finds nothing to pay.
    pending_ = false;
    if (coins)
        RewardCoins();
    else
        RewardEnergy();
}

void MainMenuRewardedVideo::RewardCoins() {
    if (auto* sm = Sniper::SoundManager::instance.get()) sm->CashAddSound(kCashSoundDuration, false);
    // The saturating add keeps a balance near the integer limit from wrapping round to a negative
    // one.
    Sniper::Constants::SetCoins(util::saturatingAdd(Sniper::Constants::GetCoins(), kRewardCoins));
    // Comes after SetCoins so that the refresh works with the new balance.
    if (auto* economy = Sniper::EconomyManager::instance.get()) economy->DataRefreshManager();
    if (rewardCoinsAnim) rewardCoinsAnim->setActive(true);
    if (notEnoughCoinsDialog) notEnoughCoinsDialog->setActive(false);
}

void MainMenuRewardedVideo::RewardEnergy() {
    if (notEnoughEnergyDialog) notEnoughEnergyDialog->setActive(false);
}

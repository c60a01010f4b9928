/*
 * Ties the gameplay manager's scope handling and the ad banner to this component: enabling it
 * hides the banner, disabling it requests the gameplay one.
 */
#include "mission/ScopeBanner.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "mission/GamePlayManager.hpp"

void ScopeBanner::onEnable() {
    if (auto* gm = GamePlayManager::instance.get()) gm->OnEnableSCOPE();
    VornAdSdkHelper::HideBanner();
}

void ScopeBanner::onDisable() {
    if (auto* gm = GamePlayManager::instance.get()) gm->OnDisableSCOPE();
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerGameplay);
}

/*
 * Adds four ad component types to the caller's registry; a further type in this group needs its
 * own add line here.
 */
#include "ads/AdsComponents.hpp"

#include "ads/AdsCallerAfterAnims.hpp"
#include "ads/BannerAdDailyBonus.hpp"
#include "ads/MainMenuRewardedVideo.hpp"
#include "ads/VornAdSdkHelper.hpp"
#include "platform/scene/Registry.hpp"

void registerAdsComponents(platform::Registry& r) {
    r.add<VornAdSdkHelper>();
    r.add<MainMenuRewardedVideo>();
    r.add<BannerAdDailyBonus>();
    r.add<AdsCallerAfterAnims>();
}

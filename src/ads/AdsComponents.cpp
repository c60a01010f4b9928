#include "ads/AdsComponents.hpp"

#include "ads/AdsCallerAfterAnims.hpp"
#include "ads/BannerAdDailyBonus.hpp"
#include "ads/MainMenuRewardedVideo.hpp"
#include "ads/VornAdSdkHelper.hpp"
#include "platform/scene/Registry.hpp"

void registerAdsComponents(platform::Registry& r) {
    r.add<VornAdSdkHelper>("VornAdSdkHelper");
    r.add<MainMenuRewardedVideo>("MainMenuRewardedVideo");
    r.add<BannerAdDailyBonus>("BannerAdDailyBonus");
    r.add<AdsCallerAfterAnims>("AdsCallerAfterAnims");
}

#pragma once
namespace platform {
class Registry;
}

// Adds VornAdSdkHelper, MainMenuRewardedVideo, BannerAdDailyBonus and AdsCallerAfterAnims.
void registerAdsComponents(platform::Registry& registry);

#include "ads/BannerAdDailyBonus.hpp"

#include "ads/VornAdSdkHelper.hpp"

void BannerAdDailyBonus::describe(platform::TypeBuilder<BannerAdDailyBonus>&) {}

void BannerAdDailyBonus::onEnable() { VornAdSdkHelper::HideBanner(); }

void BannerAdDailyBonus::onDisable() { VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerMainMenu); }

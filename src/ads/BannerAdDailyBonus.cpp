#include "ads/BannerAdDailyBonus.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "platform/scene/Registry.hpp"

void BannerAdDailyBonus::describe(platform::TypeBuilder<BannerAdDailyBonus>&) {}

void BannerAdDailyBonus::onEnable() { VornAdSdkHelper::HideBanner(); }

void BannerAdDailyBonus::onDisable() { VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerMainMenu); }

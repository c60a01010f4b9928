/*
 * Ties the banner to this component's enabled state; disabling asks for the main menu placement
 * whatever banner was up before.
 */
#include "ads/BannerAdDailyBonus.hpp"

#include "ads/VornAdSdkHelper.hpp"
#include "platform/scene/TypeBuilder.hpp"

void BannerAdDailyBonus::describe(platform::TypeBuilder<BannerAdDailyBonus>&) {}

void BannerAdDailyBonus::onEnable() { VornAdSdkHelper::HideBanner(); }

void BannerAdDailyBonus::onDisable() { VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerMainMenu); }

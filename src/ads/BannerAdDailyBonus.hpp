#pragma once
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

// On the daily-bonus screen: the banner goes while the screen shows and banner 0 comes back
// when it closes.
class BannerAdDailyBonus : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<BannerAdDailyBonus>& t);
    void onEnable() override;
    void onDisable() override;
};

#pragma once
// The header bar over the objective screen: the running coin, XP and kill totals of the
// gameplay scene, stored (and flushed to disk) on every change.
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

class HeaderFooter : public platform::Behaviour {
public:
    // The first header enabled in the scene.
    static inline platform::Ref<HeaderFooter> Instance;

    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::Text> xpText;
    platform::Ref<platform::Text> killsText;  // optional
    platform::Ref<platform::GameObject> settings;
    platform::Ref<platform::GameObject> coinDialog;
    int totalCoins = 0;
    int totalXPs = 0;
    int totalKills = 0;

    int TotalCoins() const { return totalCoins; }
    void TotalCoins(int value);
    int TotalXps() const { return totalXPs; }
    void TotalXps(int value);
    int TotalKills() const { return totalKills; }
    void TotalKills(int value);
    // The header-coins video reward.
    void AddCoins(int amount);

    void SettingsButtonClicked();
    void MoreCashButtonClicked();
    void CloseCoinDialog();

    void onEnable() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<HeaderFooter>& t);
};

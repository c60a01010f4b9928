// Coins paid on the menu fly to the header's counter: they are stored before the first coin takes
// off, and when the flights are over the counter reads the stored balance to the coin.
#include <functional>

#include "BotTest_Support.hpp"
#include "economy/Constants.hpp"
#include "frontend/CoinAnimationManager.hpp"
#include "platform/services/WallClock.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

struct CoinFlight : bottest::ClockedBotFixture {
    std::string coinsShown() const {
        GameObject* g = find("UI/Header/Coins/Value");
        auto* t = g ? g->getComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
    int flights() const { return CoinAnimationManager::instance ? CoinAnimationManager::instance->inFlight() : -1; }
};

}  // namespace

TEST_F(CoinFlight, TheDailyBonusIsStoredAtOnceAndTheCounterLandsOnTheBalance) {
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    ASSERT_TRUE(runUntil([&] { return scenes().activeSceneName() == "MainMenu"; }, 8.0));
    ASSERT_TRUE(runUntil([&] { return shown("Dialogs/DailyBonus"); }, 3.0));
    engine->run(2);
    const int before = Constants::GetCoins();
    tap("Dialogs/DailyBonus/Panel/Day1/Ring");

    const int paid = Constants::GetCoins();
    EXPECT_GT(paid, before);  // stored with the tap, not at the end of the flight
    EXPECT_GT(flights(), 0);
    GameObject* coin = find("CoinFlights/Target/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_FALSE(coin->activeSelf());  // the template itself never flies

    // Half way the coin is still on screen, inside the window.
    engine->runFor(0.5);
    ASSERT_GT(flights(), 0);
    EXPECT_EQ(Constants::GetCoins(), paid);  // the flight pays nothing more

    ASSERT_TRUE(runUntil([&] { return flights() == 0; }, 2.0)) << "a coin never landed";
    ASSERT_TRUE(runUntil([&] { return coinsShown() == std::to_string(paid); }, 6.0)) << coinsShown();
    EXPECT_EQ(Constants::GetCoins(), paid);
    engine->runFor(1.0);
    EXPECT_EQ(coinsShown(), std::to_string(paid));
    // Nothing of the flight is left behind.
    GameObject* target = find("CoinFlights/Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->transform().childCount(), 1u);
}

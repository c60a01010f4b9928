/*
 * Checks how the game asks for banners, interstitials and rewarded videos, and what the player
 * gets when one ends. Each test triggers a component or a VornAdSdkHelper call, then either lets
 * the ad card run out or closes it early, and reads the card, the dialogs and the coin totals.
 * Only a card that runs its full time pays, and with no fill there is neither a card nor a reward.
 * Settings, analytics, the current banner and the helper's hooks are static, so the fixture resets
 * them around every test.
 */
#include <gtest/gtest.h>

#include "ads/AdsCallerAfterAnims.hpp"
#include "ads/BannerAdDailyBonus.hpp"
#include "ads/MainMenuRewardedVideo.hpp"
#include "ads/VornAdSdkHelper.hpp"
#include "economy/Constants.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

namespace {

// A fixed step, so the number of frames in a run does not depend on the machine.
constexpr double kDt = 1.0 / 60;

struct AdsTest : ::testing::Test {
    Engine engine;
    AdService* ads = nullptr;
    // Placements of closed interstitials, in the order they closed.
    std::vector<int> interstitials;
    // Held by the fixture, because the callback writes into its list.
    Subscription closedSub;

    void SetUp() override {
        Log::setConsole(false);
        StoredSettings::close();
        StoredSettings::deleteAll();
        Analytics::clear();
        ads = &engine.system<AdService>();
        // The card lasts 1 s and watchToTheEnd runs 1.2 s, which is 72 frames, so the card has
        // expired by then with a little to spare.
        ads->setCardSeconds(1.0f);
        VornAdSdkHelper::HideBanner();
        // The hooks start empty, so a test sees only the ones it installs itself.
        VornAdSdkHelper::skipLevel = nullptr;
        VornAdSdkHelper::addHeaderCoins = nullptr;
        closedSub = AdService::onInterstitialClosed.subscribe([this](int p) { interstitials.push_back(p); });
    }
    void TearDown() override {
        SessionManager::currentLevelNumber = 0;
        StoredSettings::deleteAll();
        // Hooks set in tests capture local variables by reference. Left in place, they would refer
        // to variables that no longer exist.
        VornAdSdkHelper::skipLevel = nullptr;
        VornAdSdkHelper::addHeaderCoins = nullptr;
        Log::setConsole(true);
    }
    // Lets the card run out on real time, as a player who watches to the end.
    void watchToTheEnd() { engine.runFor(1.2, kDt); }
};

}  // namespace

TEST_F(AdsTest, InterstitialIsShownForItsPlacementAndNotAtAllWithoutFill) {
    VornAdSdkHelper::ShowInterstitial(VornAdSdkHelper::kInterstitialMenu);
    EXPECT_TRUE(ads->card().showing);
    EXPECT_EQ(ads->card().kind, AdKind::Interstitial);
    EXPECT_EQ(ads->card().placement, 5);
    watchToTheEnd();
    // The closing event carries the placement that was asked for, and it fires once.
    EXPECT_EQ(interstitials, (std::vector<int>{5}));

    ads->setNoFill(true);
    VornAdSdkHelper::ShowInterstitial(VornAdSdkHelper::kInterstitialExit);
    EXPECT_FALSE(ads->card().showing) << "no fill: nothing shown, and the game does not wait";
}

TEST_F(AdsTest, BannerShowsByPlacementAndHides) {
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerGameplay);
    EXPECT_TRUE(ads->isBannerShowing());
    // CurrentBanner returns the placement number, which is 2 for gameplay and 0 for the main menu,
    // or -1 when no banner is up. A request without fill leaves it at -1.
    EXPECT_EQ(VornAdSdkHelper::CurrentBanner(), 2);
    VornAdSdkHelper::HideBanner();
    EXPECT_FALSE(ads->isBannerShowing());
    EXPECT_EQ(VornAdSdkHelper::CurrentBanner(), -1);
    ads->setNoFill(true);
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerMainMenu);
    EXPECT_EQ(VornAdSdkHelper::CurrentBanner(), -1);
}

TEST_F(AdsTest, DailyBonusScreenHidesTheBannerAndBringsBackTheMenuBanner) {
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerMainMenu);
    GameObject& screen = engine.createObject("DailyBonus");
    // Inactive while the component is added, so the banner is hidden by the later activation, as
    // when a screen opens. Deactivating the screen brings placement 0 back.
    screen.setActive(false);
    screen.addComponent<BannerAdDailyBonus>();
    screen.setActive(true);
    EXPECT_FALSE(ads->isBannerShowing());
    screen.setActive(false);
    EXPECT_TRUE(ads->isBannerShowing());
    EXPECT_EQ(VornAdSdkHelper::CurrentBanner(), 0);
}

TEST_F(AdsTest, PausePanelAsksForInterstitialThree) {
    auto& caller = engine.createObject("PausePanel").addComponent<AdsCallerAfterAnims>();
    caller.PauseAdCall();
    EXPECT_EQ(ads->card().placement, 3);
    EXPECT_EQ(ads->card().kind, AdKind::Interstitial);
}

// Level numbers count from 0, so 2 is the third level and 5 the sixth, and both offer the rating.
// Level 3 is the fourth and hides a dialog that was open. A rating already given also hides it,
// while a failed level leaves it in whatever state it had.
TEST_F(AdsTest, LevelEndPanelOffersTheRatingOnEveryThirdCompletedLevelUntilRated) {
    struct Case {
        int level;
        int rated = 0;
        bool completePanel = true;
        bool dialogBefore = false;
        bool dialogAfter = false;
    };
    const std::vector<Case> table = {
        {.level = 2, .dialogAfter = true},               // the third level
        {.level = 3, .dialogBefore = true},              // not a third level: hidden
        {.level = 5, .dialogAfter = true},               // the sixth
        {.level = 2, .rated = 1, .dialogBefore = true},  // already rated: never shown
        {.level = 2, .completePanel = false},            // level failed: left as it is
        {.level = 3, .completePanel = false, .dialogBefore = true, .dialogAfter = true},
    };
    for (const Case& c : table) {
        GameObject& complete = engine.createObject("LevelComplete");
        complete.setActive(c.completePanel);
        GameObject& dialog = engine.createObject("RateUs");
        dialog.setActive(c.dialogBefore);
        auto& caller = engine.createObject("Panel").addComponent<AdsCallerAfterAnims>();
        caller.LevelComplete = Ref<GameObject>(&complete);
        caller.rateUsDialog = Ref<GameObject>(&dialog);
        SessionManager::currentLevelNumber = c.level;
        StoredSettings::setInt("RatedByUser", c.rated);

        caller.CompFailAdCall();
        // Placement 2 is requested in every row, whether the level was completed or failed, so the
        // ad does not depend on the rating rule.
        EXPECT_EQ(ads->card().placement, 2) << "level " << c.level;
        EXPECT_TRUE(ads->card().showing);
        EXPECT_EQ(dialog.activeSelf(), c.dialogAfter) << "level " << c.level << " rated " << c.rated;
        // Closed here so that the next row's check for a showing card cannot be met by this one.
        ads->closeCard();
        engine.destroyImmediate(complete);
        engine.destroyImmediate(dialog);
        engine.destroyImmediate(caller.gameObject());
    }
}

TEST_F(AdsTest, MenuCoinVideoPaysOnlyWhenWatchedToTheEnd) {
    GameObject& coinsDialog = engine.createObject("NotEnoughCoins");
    GameObject& anim = engine.createObject("CoinsAnim");
    anim.setActive(false);
    auto& rv = engine.createObject("Menu").addComponent<MainMenuRewardedVideo>();
    rv.notEnoughCoinsDialog = Ref<GameObject>(&coinsDialog);
    rv.rewardCoinsAnim = Ref<GameObject>(&anim);
    // A known balance, so the totals can be checked exactly: one paid video makes 120 + 500 = 620.
    Sniper::Constants::SetCoins(120);

    rv.WatchVideoCall();
    ASSERT_TRUE(ads->card().showing);
    ads->closeCard();  // closed early
    // Gives a reward that arrived late the time to show up before the balance is read.
    engine.runFor(0.5, kDt);
    EXPECT_EQ(Sniper::Constants::GetCoins(), 120);
    EXPECT_TRUE(coinsDialog.activeSelf()) << "the dialog stays open";

    rv.WatchVideoCall();
    watchToTheEnd();
    EXPECT_EQ(Sniper::Constants::GetCoins(), 620);
    EXPECT_TRUE(anim.activeSelf());
    EXPECT_FALSE(coinsDialog.activeSelf());

    // The video below does run to its end. If the inactive component still listened, the total
    // would become 1120.
    rv.gameObject().setActive(false);  // left the menu: no longer listening
    VornAdSdkHelper::ShowRewardedVideo();
    watchToTheEnd();
    EXPECT_EQ(Sniper::Constants::GetCoins(), 620);
}

TEST_F(AdsTest, MenuEnergyVideoClosesTheDialogAndAddsNoCoins) {
    GameObject& energyDialog = engine.createObject("NotEnoughEnergy");
    auto& rv = engine.createObject("Menu").addComponent<MainMenuRewardedVideo>();
    rv.notEnoughEnergyDialog = Ref<GameObject>(&energyDialog);
    // The balance is compared with its own earlier value, since this test sets no amount.
    const int coins = Sniper::Constants::GetCoins();
    rv.WatchVideoCall_Energy();
    // Must stop the test when it fails, because back() on an empty list is undefined. The event is
    // recorded at the click, before the video has ended.
    ASSERT_FALSE(Analytics::events().empty());
    EXPECT_EQ(Analytics::events().back().name, "WatchVideo_GetEnergy_Clicked");
    watchToTheEnd();
    EXPECT_FALSE(energyDialog.activeSelf());
    EXPECT_EQ(Sniper::Constants::GetCoins(), coins);
}

// Both offers are tried in turn, and the wait afterwards would let any reward through. Open
// dialogs leave the player free to choose something else.
TEST_F(AdsTest, NoFillGivesNoRewardAndLeavesTheDialogsOpen) {
    ads->setNoFill(true);
    GameObject& energyDialog = engine.createObject("NotEnoughEnergy");
    GameObject& coinsDialog = engine.createObject("NotEnoughCoins");
    auto& rv = engine.createObject("Menu").addComponent<MainMenuRewardedVideo>();
    rv.notEnoughEnergyDialog = Ref<GameObject>(&energyDialog);
    rv.notEnoughCoinsDialog = Ref<GameObject>(&coinsDialog);
    const int coins = Sniper::Constants::GetCoins();
    rv.WatchVideoCall();
    rv.WatchVideoCall_Energy();
    watchToTheEnd();
    EXPECT_FALSE(ads->card().showing);
    EXPECT_EQ(Sniper::Constants::GetCoins(), coins);
    EXPECT_TRUE(energyDialog.activeSelf());
    EXPECT_TRUE(coinsDialog.activeSelf());
}

TEST_F(AdsTest, SkipLevelRewardIsGrantedOnceWithinTenSeconds) {
    int skips = 0;
    VornAdSdkHelper::skipLevel = [&] {
        ++skips;
        return true;
    };
    auto& helper = engine.createObject("AdHelper").addComponent<VornAdSdkHelper>();
    // Connects the helper to the completion event by hand. The panel test further down uses
    // rewardOnCompletedVideo for this instead.
    auto sub = VornAdSdkHelper::SubscribeRewardedVideoCompleted([&] { helper.RewardedVideoComplete(); });
    // The index records which reward the next completed video grants: 1 skips the level and 0 adds
    // coins.
    helper.WatchVideoButtonClicked(1);
    EXPECT_EQ(helper.index, 1);
    VornAdSdkHelper::ShowRewardedVideo();
    watchToTheEnd();
    EXPECT_EQ(skips, 1);
    // This video ends about 2.4 s into the test, well within the guard period that the first grant
    // began.
    VornAdSdkHelper::ShowRewardedVideo();
    watchToTheEnd();
    EXPECT_EQ(skips, 1) << "a second completion inside 10 s grants nothing";
    // Runs the whole guard period again on top of the time already spent, so the guard has
    // certainly ended. The flag is then down and the next completion counts.
    engine.runFor(VornAdSdkHelper::kSkipGuardSeconds, kDt);
    EXPECT_FALSE(helper.once);
    helper.RewardedVideoComplete();
    EXPECT_EQ(skips, 2);
}

TEST_F(AdsTest, HeaderCoinsVideoAddsFiftyToTheHeaderTotal) {
    GameObject& g = engine.createObject("Header");
    g.setActive(false);
    auto& header = g.addComponent<HeaderFooter>();
    // Stored before the header is activated, since the header takes its total from the settings at
    // that point. The reward makes it 30 + 50 = 80, both on the header and in the settings.
    StoredSettings::setInt("Coins", 30);
    g.setActive(true);
    ASSERT_EQ(header.TotalCoins(), 30);
    auto& helper = engine.createObject("AdHelper").addComponent<VornAdSdkHelper>();
    helper.WatchVideoButtonClicked(0);
    helper.RewardedVideoComplete();
    EXPECT_EQ(header.TotalCoins(), 80);
    EXPECT_EQ(StoredSettings::getInt("Coins"), 80);

    helper.WatchVideoButtonClicked(7);
    helper.RewardedVideoComplete();
    EXPECT_EQ(header.TotalCoins(), 80) << "an unknown index grants nothing";
}

// The offer on a panel pays only while that panel is open: a video watched for something else
// after the panel closed (a revive, the double reward) grants no coins from a choice left over.
TEST_F(AdsTest, AnOfferOnAPanelPaysOnlyWhileThePanelIsOpen) {
    int coins = 0;
    // This hook stands in for the header and adds up what the helper pays out.
    VornAdSdkHelper::addHeaderCoins = [&](int amount) {
        coins += amount;
        return true;
    };
    GameObject& panel = engine.createObject("CoinDialog");
    panel.setActive(false);
    auto& helper = panel.addComponent<VornAdSdkHelper>();
    // Set before activation, so the panel is already marked as paying when it opens.
    helper.rewardOnCompletedVideo = true;
    panel.setActive(true);
    helper.WatchVideoButtonClicked(0);
    helper.PlayRewardedVideo();
    watchToTheEnd();
    EXPECT_EQ(coins, 50);

    // The choice of index 0 made earlier is still stored, and the video below is watched to the
    // end. The closed panel alone keeps the count at 50.
    panel.setActive(false);
    VornAdSdkHelper::ShowRewardedVideo();
    watchToTheEnd();
    EXPECT_EQ(coins, 50) << "the panel was closed";

    panel.setActive(true);
    // The panel is open again, so this time only the early close stands between the player and
    // another 50 coins.
    helper.PlayRewardedVideo();
    ads->closeCard();  // closed early
    engine.runFor(0.1, kDt);
    EXPECT_EQ(coins, 50);
}

// SetUp left skipLevel null, so the completion has nothing to call. The guard flag is still
// raised, and the last two calls need only return.
TEST_F(AdsTest, SkipLevelWithoutAMissionControllerDoesNotCrash) {
    auto& helper = engine.createObject("AdHelper").addComponent<VornAdSdkHelper>();
    helper.WatchVideoButtonClicked(1);
    helper.RewardedVideoComplete();
    EXPECT_TRUE(helper.once);
    VornAdSdkHelper::UnlockAchievement("first_kill");
    VornAdSdkHelper::SubmitScore("board", 10);
}

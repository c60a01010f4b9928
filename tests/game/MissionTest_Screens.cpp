// The mission's screens on objects built in code.
#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "frontend/LoadingScene.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/LevelCompleteFail.hpp"
#include "mission/Objective.hpp"
#include "mission/TextWrap.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using namespace missiontest;
using Scene = SessionManager::SceneNameEnum;
using Sniper::Constants;

namespace {

// Gives a test a label on an object of its own. The caller assigns its address to the field of the
// screen under test, so the object's name plays no part in the wiring.
Text& addText(Engine& e, const std::string& name) {
    GameObject& g = e.createObject(name);
    g.addComponent<RectTransform>();
    return g.addComponent<Text>();
}

}  // namespace

// --- HUD readouts ------------------------------------------------------------------------------

struct HudCase {
    // The key and value are passed to UpdateText; the other three are the texts expected
    // afterwards, where "-" means that readout was left alone.
    std::string key, value;
    std::string clip, kills, zoom;
};

class HudText : public MissionFixture, public ::testing::WithParamInterface<HudCase> {};

TEST_P(HudText, GoesToItsReadout) {
    GameObject& g = engine->createObject("HUD");
    auto& hud = g.addComponent<GamePlayUIManager>();
    Text& clip = addText(*engine, "Ammo");
    Text& kills = addText(*engine, "Kills");
    Text& zoom = addText(*engine, "Zoom");
    // A visible filler rather than an empty text, so that a readout wrongly cleared differs from
    // one that was not touched.
    clip.text = kills.text = zoom.text = "-";
    hud.clipText = &clip;
    hud.killCountText = &kills;
    hud.zoomFactorText = &zoom;
    hud.UpdateText(GetParam().key, GetParam().value);
    EXPECT_EQ(clip.text, GetParam().clip);
    EXPECT_EQ(kills.text, GetParam().kills);
    EXPECT_EQ(zoom.text, GetParam().zoom);
}

// "ZoomFactor" with "4" must show "4X", while the ammo and kill values are shown as given.
// "Health" has no text readout here, and lower-case "kills" shows that keys match by exact case.
INSTANTIATE_TEST_SUITE_P(Keys, HudText,
                         ::testing::Values(HudCase{"ZoomFactor", "4", "-", "-", "4X"},
                                           HudCase{"Ammo", "7/10", "7/10", "-", "-"},
                                           HudCase{"Kills", "1/2", "-", "1/2", "-"},
                                           HudCase{"Health", "9", "-", "-", "-"},
                                           HudCase{"kills", "9", "-", "-", "-"}));

TEST_F(MissionFixture, HudShowsBulletsLeftOverClipSizeAndTheHealthFraction) {
    GameObject& g = engine->createObject("HUD");
    auto& hud = g.addComponent<GamePlayUIManager>();
    Text& clip = addText(*engine, "Ammo");
    GameObject& bar = engine->createObject("Fill");
    bar.addComponent<RectTransform>();
    auto& fill = bar.addComponent<Image>();
    hud.clipText = &clip;
    hud.healthBarFiller = &fill;
    // The clip size comes first and the bullets left second, but the readout puts them the other
    // way round: (5, 3) shows "3/5".
    hud.updateRemainingBullets(5, 3);
    EXPECT_EQ(clip.text, "3/5");
    hud.UpdateHealthFiller(0.0f);
    EXPECT_EQ(fill.fillAmount, 0.0f);
    // At zero health the bar must have no shape left to draw, not just a zero amount.
    EXPECT_TRUE(fill.fillPolygon().empty());
}

// --- Header totals -----------------------------------------------------------------------------

TEST_F(MissionFixture, HeaderTotalsAreStoredAndFlushedAtOnce) {
    // The stored total has to be there before the header starts, since the header loads it then;
    // it is expected as 70 below.
    StoredSettings::setInt("XP", 70);
    StoredSettings::save();
    GameObject& g = engine->createObject("Header");
    // Kept inactive while the component is added, so both labels are assigned before the header is
    // activated and runs its first frame.
    g.setActive(false);
    auto& header = g.addComponent<HeaderFooter>();
    Text& coins = addText(*engine, "Coins");
    Text& xp = addText(*engine, "XP");
    header.coinsText = &coins;
    header.xpText = &xp;
    g.setActive(true);
    engine->run(1);
    EXPECT_EQ(HeaderFooter::Instance.get(), &header);
    EXPECT_EQ(header.TotalXps(), 70);
    EXPECT_EQ(xp.text, "70");

    // Without an argument TotalCoins reads the total; with one it replaces the total, updates the
    // label and stores it. A fresh install starts at 0, so the result is 125.
    header.TotalCoins(header.TotalCoins() + 125);
    EXPECT_EQ(coins.text, "125");
    EXPECT_FALSE(StoredSettings::hasUnsavedChanges());
    // What is on disk is what a restart reads.
    StoredSettings::close();
    // Closing and reopening the same folder makes the next read come from the file, which proves
    // the header's own call had already written the coins.
    StoredSettings::open(dir);
    EXPECT_EQ(StoredSettings::getInt("Coins", 0), 125);

    // A second header loads the totals but does not take over.
    GameObject& g2 = engine->createObject("Header2");
    auto& second = g2.addComponent<HeaderFooter>();
    engine->refresh(g2);
    engine->run(1);
    EXPECT_EQ(second.TotalCoins(), 125);
    EXPECT_EQ(HeaderFooter::Instance.get(), &header);
}

// --- Rewards -----------------------------------------------------------------------------------

TEST_F(MissionFixture, TheMissionRewardIsPaidOnceWhoeverAsks) {
    const int before = Constants::GetCoins();
    const int reward = LevelData::SelectedLevel().rewardCoins;
    // With a reward of zero, paying once and paying twice would give the same balance, and the
    // test would prove nothing.
    ASSERT_GT(reward, 0);
    GameObject& g = engine->createObject("Result");
    auto& objective = g.addComponent<Sniper::Objective>();
    auto& screen = g.addComponent<LevelCompleteFail>();
    GameObject& panel = engine->createObject("RewardPanel");
    // One frame lets the Objective register itself as the static instance, which is asserted
    // before the reward is asked for.
    engine->run(1);
    ASSERT_EQ(Sniper::Objective::instance.get(), &objective);

    // Three routes reach the reward in a row: the complete screen, the objective's ObjectDisabler
    // and its OnLevelComplete. The balance may rise by one reward in total, and ObjectDisabler
    // must still hide its panel.
    screen.showLevelComplete();
    objective.ObjectDisabler(&panel);
    objective.OnLevelComplete();
    EXPECT_EQ(Constants::GetCoins(), before + reward);
    EXPECT_FALSE(panel.activeSelf());
    // The first card was the last unlocked one: the next is unlocked, once.
    EXPECT_EQ(Constants::GetUnlockedLevels(0), 2);
}

TEST_F(MissionFixture, CompletingACardBelowTheLastUnlockedUnlocksNothing) {
    // Four cards are unlocked, indexes 0 to 3, and card 1 is the one completed. Only completing
    // card 3 would be at the edge, so the count stays 4.
    Constants::SetUnlockedLevels(0, 4);
    Constants::SetCurrentLevelSelected(1);
    GameObject& g = engine->createObject("Result");
    auto& objective = g.addComponent<Sniper::Objective>();
    engine->run(1);
    objective.OnLevelComplete();
    EXPECT_EQ(Constants::GetUnlockedLevels(0), 4);
}

TEST_F(MissionFixture, CompleteScreenAddsTheTemplateTablesToTheHeaderTotals) {
    // The tables must be loaded before the screen is shown, as both the totals it adds and the
    // expected values below are read from them.
    ASSERT_TRUE(SingleSceneTemplate::EconomyManager::loadGameEconomy());
    SessionManager::currentLevelNumber = 3;
    // Written before the header exists, so that its first frame picks up 1000 as the starting
    // total.
    StoredSettings::setInt("Coins", 1000);
    GameObject& h = engine->createObject("Header");
    auto& header = h.addComponent<HeaderFooter>();
    GameObject& g = engine->createObject("Result");
    auto& screen = g.addComponent<LevelCompleteFail>();
    engine->run(1);
    screen.showLevelComplete();
    using E = SingleSceneTemplate::EconomyManager;
    // The stored 1000 must survive and the table's coins for level 3 come on top. XP and kills had
    // no stored value, so their totals equal the table entries.
    EXPECT_EQ(header.TotalCoins(), 1000 + E::Coins(3));
    EXPECT_EQ(header.TotalXps(), E::Xp(3));
    EXPECT_EQ(header.TotalKills(), E::KillCount(3));
    EXPECT_EQ(StoredSettings::getInt("Weapon_Buy_Tutorial", 0), 1);
}

// The level counts from zero, rated is the stored "RatedByUser" value, and shown is whether the ad
// panel is up after the level is complete.
struct NativeAdCase {
    int level;
    int rated;
    bool shown;
};

class NativeAdPanel : public MissionFixture, public ::testing::WithParamInterface<NativeAdCase> {};

TEST_P(NativeAdPanel, GivesWayToTheRatePromptEveryThirdLevel) {
    SessionManager::currentLevelNumber = GetParam().level;
    StoredSettings::setInt("RatedByUser", GetParam().rated);
    GameObject& g = engine->createObject("Result");
    auto& screen = g.addComponent<LevelCompleteFail>();
    GameObject& ad = engine->createObject("Ad");
    // Starts hidden, so a case that expects the panel has to see showLevelComplete turn it on.
    ad.setActive(false);
    screen.NativeAd = &ad;
    engine->run(1);
    screen.showLevelComplete();
    EXPECT_EQ(ad.activeSelf(), GetParam().shown);
}

// Levels 2 and 5 are the third and sixth, so an unrated game hides the ad there. Once rated, level
// 2 shows it again, and levels 0 and 3 are not multiples of three when counted from one.
INSTANTIATE_TEST_SUITE_P(Levels, NativeAdPanel,
                         ::testing::Values(NativeAdCase{2, 0, false}, NativeAdCase{5, 0, false},
                                           NativeAdCase{2, 1, true}, NativeAdCase{3, 0, true},
                                           NativeAdCase{0, 0, true}));

// --- Next level choice -----------------------------------------------------------------------

struct NextCase {
    // Chapters and cards both count from zero, before and after the press.
    int chapter, card;
    int chapterAfter, selectedAfter;
    Scene loadingIndex;
    bool toLevelSelection;
};

class NextChoice : public MissionFixture, public ::testing::WithParamInterface<NextCase> {};

// The chapter sizes come from the catalogue at start-up (6, 7, 7, 7, 7), as on a fresh install.
TEST_P(NextChoice, PlaysTheNextCardOrGoesBackToTheMenuOnTheCardThatFollows) {
    Constants::SetCurrentChapter(GetParam().chapter);
    Constants::SetCurrentLevelSelected(GetParam().card);
    GameObject& g = engine->createObject("Result");
    g.addComponent<Sniper::Objective>();
    auto& screen = g.addComponent<LevelCompleteFail>();
    engine->run(1);
    // Pressing next records its choice in the stored chapter and card, the loading index and the
    // level selection flag. The test reads those and does not wait for a scene to open.
    screen.OnNextPressed();
    EXPECT_EQ(Constants::GetCurrentChapter(), GetParam().chapterAfter);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), GetParam().selectedAfter);
    EXPECT_EQ(SessionManager::loadingSceneIndex, GetParam().loadingIndex);
    EXPECT_EQ(Constants::GetGoToLevelSelection(), GetParam().toLevelSelection);
}

// Chapter 0 has 6 cards, so card 5 is its last and leads to chapter 1, card 0. Chapter 1 has 7, so
// there the step comes after card 6. Whenever the menu is the target, level selection is asked for
// too.
INSTANTIATE_TEST_SUITE_P(Cards, NextChoice,
                         ::testing::Values(NextCase{0, 0, 0, 1, Scene::GamePlayScene, false},
                                           NextCase{0, 2, 0, 3, Scene::GamePlayScene, false},
                                           // the fourth card hands over to level selection, on card 5
                                           NextCase{0, 3, 0, 4, Scene::MM, true},
                                           NextCase{0, 4, 0, 5, Scene::GamePlayScene, false},
                                           // a chapter's last card: the first card of the next chapter
                                           NextCase{0, 5, 1, 0, Scene::MM, true}, NextCase{1, 6, 2, 0, Scene::MM, true},
                                           // the game's last card has nothing after it
                                           NextCase{4, 6, 4, 6, Scene::MM, true}));

TEST_F(MissionFixture, UpdateRewardWithoutItsAnimationOnlyLogs) {
    GameObject& g = engine->createObject("Result");
    auto& screen = g.addComponent<LevelCompleteFail>();
    Text& amount = addText(*engine, "Amount");
    amount.text = "100";
    screen.RewardAmount = &amount;
    // No RewardAnim is set yet, so the label must keep its text.
    screen.UpdateReward();
    EXPECT_EQ(amount.text, "100");
    GameObject& anim = engine->createObject("Anim");
    anim.setActive(false);
    screen.RewardAnim = &anim;
    // With the animation assigned, the same call activates it and shows twice the selected level's
    // reward.
    screen.UpdateReward();
    EXPECT_TRUE(anim.activeSelf());
    EXPECT_EQ(amount.text, std::to_string(2 * LevelData::SelectedLevel().rewardCoins));
}

// --- Loading scene and text wrapping -----------------------------------------------------------

TEST(LoadingSceneNames, FollowTheLoadingIndex) {
    EXPECT_EQ(LoadingScene::sceneNameFor(Scene::LoadingScene), "LoadingScene");
    EXPECT_EQ(LoadingScene::sceneNameFor(Scene::MM), "MainMenu");
    EXPECT_EQ(LoadingScene::sceneNameFor(Scene::GamePlayScene), "GamePlayScene");
    EXPECT_EQ(LoadingScene::sceneNameFor(Scene::SplashScene), "SplashScene");
    // A value outside the enum gives an empty name instead of some default scene.
    EXPECT_EQ(LoadingScene::sceneNameFor(static_cast<Scene>(9)), "");
}

TEST_F(MissionFixture, LoadingNeverOpensItselfOrAMissingScene) {
    EXPECT_EQ(LoadingScene::targetScene(Scene::GamePlayScene), "GamePlayScene");
    // Loading itself would never leave the loading screen, so this index and the unknown one below
    // fall back to gameplay.
    EXPECT_EQ(LoadingScene::targetScene(Scene::LoadingScene), "GamePlayScene");
    EXPECT_EQ(LoadingScene::targetScene(static_cast<Scene>(-4)), "GamePlayScene");
    // The menu's fallback can only be checked when the content has no MainMenu scene; otherwise
    // this part is skipped.
    if (!Resources::resolve("scenes/MainMenu", {".json"})) {
        EXPECT_EQ(LoadingScene::targetScene(Scene::MM), "GamePlayScene");
    }
}

TEST_F(MissionFixture, LoadingSceneOpensItsTargetAfterItsWaits) {
    SessionManager::loadingSceneIndex = Scene::GamePlayScene;
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    // The loading scene must still be up after 2.5 seconds and gone after 3.5, so its waits have
    // to end between the two.
    engine->runFor(2.5);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
    engine->runFor(1.0);
    EXPECT_EQ(scenes().activeSceneName(), "GamePlayScene");
    EXPECT_NE(GamePlayManager::instance.get(), nullptr);
}

TEST(TextWrapFit, BreaksAtSpacesWithinTheWidth) {
    Text label;
    label.fontSize = 20;  // 11 units a character with the built-in measure
    // At 11 units a character, 100 units hold 9 characters. "one two" takes 77, adding "three"
    // would make 143, and "three four" needs 110, so each of those breaks.
    const std::string fitted = TextWrap::fit("one two three four", label, 100.0f);
    EXPECT_EQ(fitted, "one two\nthree\nfour");
    // With no space to break at, the word stays whole even though it is wider than 50 units.
    EXPECT_EQ(TextWrap::fit("unbreakablewordthatistoolong", label, 50.0f), "unbreakablewordthatistoolong");
    EXPECT_EQ(TextWrap::fit("", label, 50.0f), "");
}

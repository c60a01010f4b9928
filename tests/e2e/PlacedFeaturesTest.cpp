// What the menus and the result screens offer, met the way a player meets it: the body upgrade
// bought on the weapon screen is on the rifle in the next mission; the third completed level
// brings the rate prompt after the level-end advert, whose thanks page closes itself; the last
// kill's eject cut-scene flashes the muzzle; the failed panel's skip-level video moves on to the
// next level.
#include <cmath>
#include <functional>

#include "BotTest_Support.hpp"
#include "economy/Constants.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/WallClock.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Screen.hpp"

using namespace platform;
using Sniper::Constants;

namespace {

struct Placed : bottest::ClockedBotFixture {
    static bool interstitialUp(int placement) {
        const AdCard& card = AdService::instance().card();
        return card.showing && card.kind == AdKind::Interstitial && card.placement == placement;
    }
    void winThreeLevels();
};

const std::string kRifle = "PlayerRig/CameraRig/WeaponHolder/Rifle1/Model/BodyParts/";

}  // namespace

// The weapon screen's rifle turns under a drag across the screen; looking at an upgrade puts it
// back square to the camera and holds it there until the player comes back from the upgrades.
TEST_F(Placed, TheRifleOnTheWeaponScreenTurnsUnderADragExceptWhileAnUpgradeIsShown) {
    openMenuAndCollectBonus();
    ASSERT_FALSE(HasFatalFailure());
    press("UI/MainPanel/WeaponsButton");
    ASSERT_TRUE(shown("Stage/Weapons"));
    Transform& models = find("Stage/Weapons")->transform();
    auto turned = [&] { return std::remainder(models.localEulerAngles().y, 360.0f); };
    auto drag = [&](float pixels) {
        auto& es = engine->system<EventSystem>();
        const Vec2 from(Screen::width() * 0.4f, Screen::height() * 0.55f);
        es.pointerDown(0, from);
        engine->run(1);
        for (int i = 1; i <= 12; ++i) {
            es.pointerMove(0, from + Vec2(pixels * i / 12.0f, 0.0f));
            engine->run(1);
        }
        es.pointerUp(0, from + Vec2(pixels, 0.0f));
        engine->run(2);
    };
    drag(Screen::width() * 0.25f);
    EXPECT_LT(turned(), -10.0f) << "a drag to the right turns the rifle's front to the right";

    press("UI/WeaponPanel/SelectionButtons/UpgradesButton");
    press("UI/WeaponPanel/UpgradeButtons/Body");
    engine->runFor(0.5);
    EXPECT_NEAR(turned(), 0.0f, 0.01f) << "the body upgrade is shown on a rifle square to the camera";
    drag(Screen::width() * 0.25f);
    EXPECT_NEAR(turned(), 0.0f, 0.01f);

    press("UI/WeaponPanel/UpgradeButtons/Back");
    engine->runFor(1.5);  // the camera glides back to its normal view
    drag(-Screen::width() * 0.25f);
    EXPECT_GT(turned(), 10.0f);
}

TEST_F(Placed, TheBodyUpgradeBoughtInTheMenuIsOnTheRifleInTheNextMission) {
    openMenuAndCollectBonus();
    ASSERT_FALSE(HasFatalFailure());

    press("UI/MainPanel/WeaponsButton");
    press("UI/WeaponPanel/SelectionButtons/UpgradesButton");
    press("UI/WeaponPanel/UpgradeButtons/Body");
    const int coins = Constants::GetCoins();
    press("UI/WeaponPanel/UpgradeButtons/BuyUpgradeButton");
    ASSERT_LT(Constants::GetCoins(), coins) << "the body upgrade was not bought";
    press("Dialogs/Purchase/Panel/OkButton");
    press("UI/WeaponPanel/UpgradeButtons/Back");
    press("UI/WeaponPanel/BackButton");

    playFirstLevelFromMenu();
    ASSERT_FALSE(HasFatalFailure());
    press("UI/ObjectiveScreen/Briefing/StartButton");
    skipOpening();
    engine->runFor(1.0);

    ASSERT_TRUE(shown("PlayerRig/CameraRig/WeaponHolder/Rifle1")) << "the equipped rifle is not drawn";
    EXPECT_TRUE(shown(kRifle + "Body1")) << "the bought body upgrade is not on the rifle";
    EXPECT_FALSE(shown(kRifle + "Stock"));
    EXPECT_FALSE(shown(kRifle + "Body2"));
    // Drawn by the weapon camera, like the rest of the rifle.
    EXPECT_EQ(find(kRifle + "Body1")->layer(), 20);
}

// From a fresh install, NEXT after each won level: the first two completions bring only the
// level-end advert, the third the rate prompt.
void Placed::winThreeLevels() {
    SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE("level card " + std::to_string(l));
        ASSERT_TRUE(runUntil(
            [&] {
                return scenes().activeSceneName() == "GamePlayScene" && GamePlayManager::instance &&
                       SessionManager::currentLevelNumber == l;
            },
            10.0));
        engine->run(2);
        bot = std::make_unique<longshot::LevelBot>(*engine);
        const longshot::BotResult r = bot->play();
        ASSERT_TRUE(r.won) << longshot::describeResult(0, l, r);
        ASSERT_TRUE(panelIn("UI/LevelComplete"));
        EXPECT_TRUE(interstitialUp(2));
        ASSERT_TRUE(runUntil([&] { return !AdService::instance().card().showing; }, 10.0));
        if (l < 2) {
            EXPECT_FALSE(shown("UI/RateDialog"));
            press("UI/LevelComplete/Panel/Buttons/NextButton");
        }
    }
}

TEST_F(Placed, TheThirdCompletedLevelOffersTheRatingAfterTheLevelEndAdvert) {
    winThreeLevels();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shown("UI/RateDialog"));
    EXPECT_FALSE(shown("UI/LevelComplete/Panel/Sponsored")) << "the prompt takes the sponsored panel's place";

    // Four stars and submit: rated for good, the thanks page, OK closes it.
    press("UI/RateDialog/Panel/RateUsBox/Stars/Star4");
    press("UI/RateDialog/Panel/RateUsBox/Buttons/SubmitButton");
    EXPECT_EQ(StoredSettings::getInt("RatedByUser", 0), 1);
    press("UI/RateDialog/Panel/ThanksBox/Buttons/OkButton");
    EXPECT_FALSE(shown("UI/RateDialog"));
    EXPECT_TRUE(shown("UI/LevelComplete/Panel/Buttons/NextButton"));
}

// The thanks page after a rating closes itself a moment later, as a tap on its OK would: the
// player is back on the level-complete panel without another tap.
TEST_F(Placed, TheRatingsThanksPageClosesItselfThroughItsOkButton) {
    winThreeLevels();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(shown("UI/RateDialog"));
    press("UI/RateDialog/Panel/RateUsBox/Stars/Star5");
    press("UI/RateDialog/Panel/RateUsBox/Buttons/SubmitButton");
    ASSERT_TRUE(shown("UI/RateDialog/Panel/ThanksBox/Buttons/OkButton"));
    engine->runFor(1.5);
    EXPECT_TRUE(shown("UI/RateDialog/Panel/ThanksBox")) << "the thanks page stays up long enough to read";
    EXPECT_TRUE(runUntil([&] { return !shown("UI/RateDialog"); }, 2.0)) << "the thanks page never closed";
    EXPECT_TRUE(shown("UI/LevelComplete/Panel/Buttons/NextButton"));
    EXPECT_EQ(StoredSettings::getInt("RatedByUser", 0), 1);
}

// The last kill of a mission: the round's eject plays at the muzzle, and its cut-scene bullet
// lights the muzzle flash as it leaves the barrel and puts it out once past, while the eject
// camera still shows it. The flying bullet goes through the same spot and still lands.
TEST_F(Placed, TheEjectCutScenesBulletFlashesTheMuzzleAsItPasses) {
    openMenuAndCollectBonus();
    ASSERT_FALSE(HasFatalFailure());
    playFirstLevelFromMenu();
    ASSERT_FALSE(HasFatalFailure());

    const std::string eject = "PlayerRig/CharPos/BulletEject";
    GameObject* flash = find(eject + "/Muzzle/Flash");
    GameObject* ejectCam = find(eject + "/EjectCamera");
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(ejectCam, nullptr);
    int litFrames = 0, litWithoutCutScene = 0;
    bool putOut = false;
    bot = std::make_unique<longshot::LevelBot>(*engine, [&] {
        engine->run(1);
        const bool lit = flash->activeInHierarchy();
        const bool cutScene = ejectCam->activeInHierarchy();
        if (lit) ++litFrames;
        if (lit && !cutScene) ++litWithoutCutScene;
        if (!lit && litFrames > 0 && cutScene) putOut = true;
        return true;
    });
    const longshot::BotResult r = bot->play();
    ASSERT_TRUE(r.won) << longshot::describeResult(0, 0, r);
    EXPECT_GT(litFrames, 0) << "the cut-scene bullet never lit the muzzle flash";
    EXPECT_LT(litFrames, 60) << "a flash, not a lamp";
    EXPECT_TRUE(putOut) << "the flash did not go out behind the bullet";
    EXPECT_EQ(litWithoutCutScene, 0);
    EXPECT_FALSE(flash->activeInHierarchy());
}

TEST_F(Placed, PausingShowsThePauseAdvertOnceThePanelIsIn) {
    openLevel(0, 1);
    press("UI/ObjectiveScreen/Briefing/StartButton");
    engine->runFor(1.5);
    press("UI/HUD/PauseButton");
    ASSERT_TRUE(panelIn("UI/PauseScreen")) << "the pause panel plays its entry on a stopped clock";
    EXPECT_TRUE(interstitialUp(3));
}

TEST_F(Placed, TheFailedPanelsSkipVideoOpensTheNextLevel) {
    openLevelPastTraining(0);
    ASSERT_TRUE(bot->pressStart());
    GameObject* passerby = bot->character("Reader");
    ASSERT_NE(passerby, nullptr);
    ASSERT_TRUE(bot->shootAt(passerby, longshot::LevelBot::Part::Body));
    ASSERT_GE(secondsToResult(10.0), 0.0);
    ASSERT_FALSE(bot->result().won);
    ASSERT_TRUE(panelIn("UI/LevelFailed"));
    EXPECT_TRUE(interstitialUp(2));
    EXPECT_FALSE(shown("UI/RateDialog")) << "no rating on a failed level";
    ASSERT_TRUE(runUntil([&] { return !AdService::instance().card().showing; }, 10.0));

    press("UI/LevelFailed/Panel/Buttons/SkipButton");
    ASSERT_TRUE(AdService::instance().card().showing);
    ASSERT_TRUE(runUntil([&] { return !AdService::instance().card().showing; }, 10.0));
    engine->run(2);
    EXPECT_EQ(Constants::GetCurrentLevelSelected(), 1) << "the skipped level's next one is up";
    EXPECT_TRUE(runUntil(
        [&] {
            return scenes().activeSceneName() == "GamePlayScene" && GamePlayManager::instance &&
                   SessionManager::currentLevelNumber == 1;
        },
        10.0));
}

// The player's death, the revive offer and the rewarded videos the mission pays out.
#include "FinishTest_Support.hpp"

namespace finishtest {
namespace {

struct ReviveTest : FinishFixture {
    void SetUp() override {
        FinishFixture::SetUp();
        buildMission(2);
    }
    // A fatal hit as the enemies deal it.
    void killPlayer() { vitals->ApplyDamage(vitals->hitPoints + 50.0f); }
    bool offered() const { return reviveDialog->activeSelf(); }
};

TEST_F(ReviveTest, DeathFreezesShowsTheDeathViewAndOffersTheRevive) {
    // Opened first so that the check further down proves that dying closes it.
    scope->setActive(true);
    killPlayer();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(gm->PreDeathCheckInProgress);
    EXPECT_GT(vitals->hitPoints, 0.0f) << "kept alive at a sliver until the player decides";
    EXPECT_TRUE(deathView->activeSelf());
    EXPECT_TRUE(deathWeapons[1]->activeSelf()) << "the death view of gun 2";
    EXPECT_FALSE(deathWeapons[0]->activeSelf());
    EXPECT_FALSE(scope->activeSelf());
    EXPECT_FALSE(offered());
    runFor(1.1);  // real time: the game is frozen
    EXPECT_TRUE(offered());
}

TEST_F(ReviveTest, ASecondDeathDuringTheCheckIsIgnored) {
    scope->setActive(true);
    killPlayer();
    // Both ways into the death check are tried while one is already running. The cause must stay
    // with the first death as well: had the second call set sniperDeath, declining the offer would
    // blame a sniper for an ordinary hit.
    gm->AboutToDie(0.0f);
    gm->OnPlayerDeath_Sniper();
    EXPECT_TRUE(gm->zoomedBeforeDying) << "a second check would have found the scope closed";
    EXPECT_FALSE(gm->sniperDeath);
    runFor(1.1);
    gm->OnClick_CloseReviveDialog();
    EXPECT_EQ(hint->text, "Game Over. Improve your skills");
}

TEST_F(ReviveTest, ReviveTwiceInOneMission) {
    scope->setActive(true);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The second death comes from a sniper because an ordinary one leaves sniperDeath false.
        // Only this round shows that a revive clears the flag after it was set.
        if (round == 1)
            gm->OnPlayerDeath_Sniper();
        else
            killPlayer();
        runFor(1.1);
        ASSERT_TRUE(offered());
        // The button only notes what the video is for; the revive itself comes when the video
        // completes. The order of these two calls therefore matters.
        gm->OnClick_ShowVideoToRevive();
        watchVideo();
        EXPECT_FALSE(offered());
        EXPECT_FALSE(gm->PreDeathCheckInProgress);
        EXPECT_FALSE(gm->sniperDeath);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(vitals->hitPoints, vitals->maximumHitPoints);
        EXPECT_FALSE(deathView->activeSelf());
        EXPECT_FALSE(deathWeapons[1]->activeSelf());
        EXPECT_TRUE(scope->activeSelf()) << "zoomed before dying: the scope comes back";
    }
    // Each round counts for itself: two revives in the same mission give two events.
    EXPECT_EQ(eventCount("Level_Fail_1_Revive"), 2);
    // And the revived player can still be killed.
    killPlayer();
    EXPECT_TRUE(gm->PreDeathCheckInProgress);
}

TEST_F(ReviveTest, EnemySnipersResumeThreeSecondsAfterTheRevive) {
    // Set by hand because no laser exists in this test and the death is reported straight to the
    // manager. The flag is static, shared by all lasers.
    LaserScopeCSharp::suspended = true;  // the laser that killed the player
    gm->OnPlayerDeath_Sniper();
    runFor(1.1);
    gm->OnClick_ShowVideoToRevive();
    watchVideo();
    // The checks at 2.5 and 3.5 seconds close in on the three-second wait from both sides.
    // Releasing the lasers at once would put the player back under fire as soon as he is revived.
    runFor(2.5);
    EXPECT_TRUE(LaserScopeCSharp::suspended);
    runFor(1.0);
    EXPECT_FALSE(LaserScopeCSharp::suspended);
}

TEST_F(ReviveTest, DeclineNamesTheCauseAndFailsTheMissionOverAFrozenScene) {
    struct Case {
        const char* name;
        bool bySniper;
        const char* text;
    };
    for (const Case c : {Case{"enemy sniper", true, "Watch out for the Sniper!"},
                         Case{"any other death", false, "Game Over. Improve your skills"}}) {
        SCOPED_TRACE(c.name);
        // Rebuilds fixture and mission for each row. The last check expects exactly one failure
        // event, so a count carried over from the first row would break the second.
        TearDown();
        SetUp();
        if (c.bySniper)
            gm->OnPlayerDeath_Sniper();
        else
            killPlayer();
        runFor(1.1);
        gm->OnClick_CloseReviveDialog();
        EXPECT_EQ(hint->text, c.text);
        EXPECT_TRUE(failed->activeSelf());
        EXPECT_FALSE(offered());
        EXPECT_FALSE(gm->PreDeathCheckInProgress);
        // Unlike a revive, a refusal does not start time again: the failed screen stands over the
        // scene as it froze at the death.
        EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(eventCount("User_Failed_1"), 1);
    }
}

TEST_F(ReviveTest, AVideoThatDoesNotCompletePaysNothingAndLeavesTheOfferOpen) {
    killPlayer();
    runFor(1.1);
    gm->OnClick_ShowVideoToRevive();
    // Closing the card without a completed video must drop the noted reward. If the revive stayed
    // pending, the next completed video, whatever it was watched for, would pay it out.
    AdService::instance().closeCard();
    EXPECT_EQ(gm->pendingReward(), GamePlayManager::PendingReward::None);
    // A video completed later for something else (the skip-level offer) is not a revive.
    AdService::onRewardedVideoCompleted.raise(0);
    EXPECT_TRUE(offered());
    EXPECT_TRUE(gm->PreDeathCheckInProgress);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(ReviveTest, ASniperKillAfterTheOutcomeIsIgnored) {
    // With the outcome settled the call must return before it does anything: no cause recorded, no
    // check begun, and time still running at 1.
    gm->isLevelEnd = true;
    gm->OnPlayerDeath_Sniper();
    EXPECT_FALSE(gm->sniperDeath);
    EXPECT_FALSE(gm->PreDeathCheckInProgress);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(ReviveTest, TheAlternativeDeathFailsTheMissionUnlessTheBulletFlies) {
    // This way out makes no revive offer. The level is over as soon as the call returns, while the
    // failed screen is only expected by 2.5 seconds later.
    gm->CloseCanvasRevive();
    EXPECT_TRUE(gm->playerDeathAk);
    EXPECT_TRUE(gm->isLevelEnd);
    runFor(2.5);
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_EQ(hint->text, "Game Over. Improve your skills");
}

struct RewardTest : FinishFixture {};

TEST_F(RewardTest, DoublingA100CoinRewardPaysIt100MoreOnce) {
    buildMission(1, 100);
    // A known balance makes the sum plain. The mission is never finished here, so its basic 100 is
    // not paid; only the extra 100 arrives, and 500 becomes 600.
    Sniper::Constants::SetCoins(500);
    gm->RewardButtonClick();
    watchVideo();
    EXPECT_EQ(Sniper::Constants::GetCoins(), 600);
    EXPECT_FALSE(doubleButton->activeSelf());
    EXPECT_EQ(eventCount("Level_Complete_1_RewardDouble"), 1);
    // Another completed video (a stale choice, a second tap) pays nothing more.
    AdService::onRewardedVideoCompleted.raise(0);
    // The button is hidden by now, but its handler is called all the same, so the once-only rule
    // has to hold in the handler and not just on the screen.
    gm->RewardButtonClick();
    watchVideo();
    EXPECT_EQ(Sniper::Constants::GetCoins(), 600);
}

TEST_F(RewardTest, TheSkipLevelVideoNeitherRevivesNorDoubles) {
    buildMission(1, 100);
    Sniper::Constants::SetCoins(500);
    gm->RewardButtonClick();  // asked, then the player took the skip-level offer instead
    // Taking the skip offer must cancel the doubling asked for a line earlier. One completion
    // event serves every kind of video, so a request left standing would be paid by this one and
    // give 600.
    gm->WatchVideoToSkipLevel();
    AdService::onRewardedVideoCompleted.raise(0);
    EXPECT_EQ(Sniper::Constants::GetCoins(), 500);
}

struct SkipLevelTest : FinishFixture {
    // Two chapters of two levels: global numbers 0 to 3.
    void SetUp() override {
        FinishFixture::SetUp();
        buildMission(1);
        auto catalogue = std::make_shared<LevelData>();
        for (int c = 0; c < 2; ++c) {
            Chapter chapter;
            for (int l = 0; l < 2; ++l) {
                Level lv;
                lv.enemiesToKill = 1;
                chapter.levels.push_back(lv);
            }
            catalogue->chapters.push_back(chapter);
        }
        // The total is a plain field that does not follow from the chapters pushed above, so it
        // must be kept at 2 times 2 by hand. The wrap after level 3 is tested against this
        // catalogue.
        catalogue->totalLevels = 4;
        // Installed after buildMission so that this catalogue is the one in force. The kill counts
        // are then loaded from the same object and match it.
        LevelData::setInstance(catalogue);
        SingleSceneTemplate::EconomyManager::loadKillCounts(catalogue.get());
    }
};

TEST_F(SkipLevelTest, SkipMovesTheStoredSelectionAndWrapsAfterTheLastLevel) {
    struct Case {
        int from;
        int unlockedBefore;
        int to;
        int chapter;
        int level;
        int unlockedAfter;
    };
    // Level 1 is the last of chapter 0, so skipping it leads to number 2, chapter 1 level 0, and
    // raises the unlocked count from 1 to 2. Skipping 2 leaves the count at 3, as it already
    // covers level 3. Skipping 3 wraps to 0 yet still raises the count to 4. In each row the
    // result is the larger of the old count and the skipped number plus one.
    for (const Case c : {Case{1, 1, 2, 1, 0, 2}, Case{2, 3, 3, 1, 1, 3}, Case{3, 3, 0, 0, 0, 4}}) {
        SCOPED_TRACE(c.from);
        SessionManager::currentLevelNumber = c.from;
        StoredSettings::setInt(SingleSceneTemplate::Constants::levelsUnlocked, c.unlockedBefore);
        // Starts from a frozen, finished mission, as the failed screen leaves it. Both settings
        // are static, so a skip that did not clear them would carry them into the next mission.
        Time::setTimeScale(0.0f);
        SessionManager::LEVEL_END = true;
        gm->WatchVideoToSkipLevel();
        EXPECT_EQ(SessionManager::currentLevelNumber, c.to);
        EXPECT_EQ(Sniper::Constants::GetCurrentChapter(), c.chapter);
        EXPECT_EQ(Sniper::Constants::GetCurrentLevelSelected(), c.level);
        EXPECT_EQ(StoredSettings::getInt(SingleSceneTemplate::Constants::levelsUnlocked, 0), c.unlockedAfter);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(SessionManager::LEVEL_END);
        EXPECT_EQ(SessionManager::loadingSceneIndex, SingleSceneTemplate::Constants::SceneNameEnum::GamePlayScene);
        // What the next mission computes from the stored selection.
        EXPECT_EQ(LevelData::Instance()->globalNumberOf(c.chapter, c.level), c.to);
    }
}

}  // namespace
}  // namespace finishtest

namespace finishtest {
namespace {

struct SniperLaserTest : FinishFixture {
    // An enemy sniper's laser 40 m ahead of the player's camera, aim points as the prefab has them.
    LaserScopeCSharp& laserOn(Transform& cam, float convergeSeconds) {
        GameObject& sniper = engine->createObject("Sniper", &level->transform());
        sniper.transform().setPosition({0, 1.5f, 40});
        GameObject& laser = engine->createObject("Laser", &sniper.transform());
        laser.addComponent<LineRenderer>();
        GameObject& points = engine->createObject("PlayerHitSpawnPoints", &laser.transform());
        engine->createObject("HitPoint1", &points.transform()).transform().setLocalPosition({-0.35f, 0.2f, 0});
        engine->createObject("HitPoint2", &points.transform()).transform().setLocalPosition({0.3f, -0.25f, 0});
        GameObject& place = engine->createObject("LaserHitPosition", &laser.transform());
        place.transform().setLocalPosition({0, -0.03f, 1.2f});
        // The component's references are filled in right after it is added and before the test
        // runs its next frame, so the laser has its camera and aim points by the time it first
        // updates.
        auto& scope = laser.addComponent<LaserScopeCSharp>();
        scope.mainCamTransform = &cam;
        scope.PlayerHitSpawnPoints = &points.transform();
        scope.positionOfLaserHitting = &place.transform();
        scope.PlayerHitSpawnPointsConvergeSpeed = convergeSeconds;
        return scope;
    }
};

// Covers the whole chain that the revive tests cut short: nobody reports the death or sets the
// suspended flag here. The laser has to converge, suspend the lasers and bring the manager to the
// offer by itself.
TEST_F(SniperLaserTest, AConvergedLaserKillsIntoTheReviveOfferAndTheSniperMessage) {
    buildMission(2);
    mainCam->transform().setPosition({0, 1.6f, 0});
    LaserScopeCSharp& laser = laserOn(mainCam->transform(), 3.0f);
    engine->run(1);
    laser.ResetTarget();
    bool offered = false;
    // Stops at the first frame that shows the offer and gives up after 1800, so a laser that never
    // locks on fails the assertion below instead of looping forever.
    for (int i = 0; i < 60 * 30 && !offered; ++i) {
        engine->run(1);
        offered = reviveDialog->activeSelf();
    }
    ASSERT_TRUE(offered) << "the laser's lock never reached the revive offer";
    EXPECT_TRUE(gm->sniperDeath);
    EXPECT_TRUE(LaserScopeCSharp::suspended);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // The message proves that the cause survived from the laser's kill through the frozen wait to
    // the player's refusal.
    gm->OnClick_CloseReviveDialog();
    EXPECT_EQ(hint->text, "Watch out for the Sniper!");
    EXPECT_TRUE(failed->activeSelf());
}

}  // namespace
}  // namespace finishtest

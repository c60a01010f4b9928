// The level script: start, the level-wide alert, the second wave, detector kills, the slow-down
// of the finishing shot and the once-per-run enemy-reload cut-scene.
#include "RulesTest_Support.hpp"
#include "characters/AI.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "util/SceneProps.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;
using namespace rulestest;
using Kind = CharacterTypeEnum;

namespace {

// A person that only notes the level's alerts.
struct AlertProbe : CommonCharacterBehaviour {
    int alerts = 0;
    void onAlert() override { ++alerts; }
};

struct LevelScriptTest : RulesFixture {
    // Registers the AI in AICharacters only, while bystander fills characters, so a test can watch
    // the range changes and the onAlert calls separately.
    AI& enemy(const std::string& name, bool ignoreAlert = false) {
        GameObject& g = engine->createObject(name, &level->transform());
        AI& ai = g.addComponent<AI>();
        ai.ignoreAlert = ignoreAlert;
        level->AICharacters.emplace_back(&ai);
        return ai;
    }
    AlertProbe& bystander(const std::string& name) {
        GameObject& g = engine->createObject(name, &level->transform());
        // The list holds the GameObject and not the probe, which is why the entry can be made
        // before the component is attached.
        level->characters.emplace_back(&g);
        return g.addComponent<AlertProbe>();
    }
};

}  // namespace

TEST_F(LevelScriptTest, TheFirstShotAlertsEveryoneTwoSecondsLater) {
    build(5);
    AlertProbe& walker = bystander("Walker");
    AI& guard = enemy("Guard");
    AI& deaf = enemy("Deaf", true);
    level->startGame();

    // Raising the shared event stands in for a real shot. The checks at 1.9 and 2.1 s bracket the
    // two-second wait, so an alert that is early or late by more than 0.1 s shows up.
    WeaponBehavior::onFireOneShot.raise();
    runFor(1.9);
    EXPECT_EQ(walker.alerts, 0);
    EXPECT_FLOAT_EQ(guard.shootRange, 15.0f);
    runFor(0.2);
    EXPECT_EQ(walker.alerts, 1);
    EXPECT_FLOAT_EQ(guard.shootRange, 1000.0f);
    EXPECT_FLOAT_EQ(guard.attackRange, 1000.0f);
    EXPECT_FLOAT_EQ(guard.listenRange, 1000.0f);
    EXPECT_FLOAT_EQ(deaf.shootRange, 15.0f) << "ignoreAlert keeps its ranges";
}

TEST_F(LevelScriptTest, ALevelThatStartsAlertedAlertsAsItStarts) {
    build(5, [](LevelScript& l) { l.isAlerted = true; });
    AlertProbe& walker = bystander("Walker");
    int raised = 0;
    // The listener has to be in place before startGame: no frame is run afterwards, so the alert
    // must happen inside that call.
    level->OnAlert.addListener([&] { ++raised; });
    level->startGame();
    EXPECT_EQ(walker.alerts, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(level->isAlerted) << "the flag itself is left alone";
}

TEST_F(LevelScriptTest, SecondWaveComesOnTheExactKillWithItsWarningThenAnAlert) {
    build(10);
    GameObject& wave = engine->createObject("Wave", &level->transform());
    wave.setActive(false);
    GameObject& warning = engine->createObject("WaveWarning");
    warning.setActive(false);
    // The wave is due on kill number two. The mission target of 10 keeps these few kills from
    // ending the level meanwhile.
    level->KillCountToEnable = 2;
    level->KillCountEnableObjects = {Ref<GameObject>(&wave)};
    level->wave_warning = Ref<GameObject>(&warning);
    level->startGame();
    // Slow time apart the two clocks: the warning runs on real time, the alert on game time.
    Time::setTimeScale(0.5f);

    // The first kill leaves one to go, so wave and warning must still be off after a frame.
    gm->EnemyKillCOuntHelper();
    engine->run(1);
    EXPECT_FALSE(wave.activeSelf());
    EXPECT_FALSE(warning.activeSelf());
    gm->EnemyKillCOuntHelper();
    // No frame runs between the second kill and these checks, so both objects must be switched on
    // within the call itself.
    EXPECT_TRUE(wave.activeSelf());
    EXPECT_TRUE(warning.activeSelf());
    const int alertsBefore = level->alertCount();

    // The warning lasts 3 s of real time, checked at 2.9 and 3.1 s. Were it timed on the game
    // clock, half speed would keep it up for 6 s and the second check would fail.
    runFor(2.9);
    EXPECT_TRUE(warning.activeSelf());
    runFor(0.2);
    EXPECT_FALSE(warning.activeSelf());
    runFor(4.7);  // 7.8 s real = 3.9 s of game time
    EXPECT_EQ(level->alertCount(), alertsBefore);
    // Real time is now 2.9 + 0.2 + 4.7 + 0.4 = 8.2 s, which is 4.1 s of game time and just past
    // the alert's 4 s.
    runFor(0.4);
    EXPECT_EQ(level->alertCount(), alertsBefore + 1);

    // Later kills do not bring the wave back.
    gm->EnemyKillCOuntHelper();
    engine->run(1);
    EXPECT_FALSE(warning.activeSelf());
    // Ten real seconds are 5 s of game time, longer than the 4 s wait, so a second alert set off
    // by the third kill would be caught here.
    runFor(10.0);
    EXPECT_EQ(level->alertCount(), alertsBefore + 1);
}

TEST_F(LevelScriptTest, AnAlertDuringTheFinishingShotChangesNothing) {
    build(10);
    AlertProbe& walker = bystander("Walker");
    AI& guard = enemy("Guard");
    level->KillCountToEnable = 1;
    level->startGame();
    gm->EnemyKillCOuntHelper();  // the wave's alert follows in 4 s
    // The order matters: the kill sets the alert going first, and the slow-down then has to make
    // it harmless when it falls due. alertCount staying at 0 shows that it is not even counted.
    level->SlowDownEnvironment();
    runFor(4.5);
    EXPECT_EQ(walker.alerts, 0);
    EXPECT_FLOAT_EQ(guard.shootRange, 15.0f);
    EXPECT_EQ(level->alertCount(), 0);
}

// Exercises the several ways the slow-down treats things: followers in sMs and props in rotation
// have their speed divided by 7 (14 becomes 2, 3.5 becomes 0.5), a disabled follower is left at 7,
// the follower in sm is paused outright, and guards lose their patrol.
TEST_F(LevelScriptTest, SlowDownCutsRoutesAndPropsToASeventh) {
    build(5);
    GameObject& route = engine->createObject("Car", &level->transform());
    PathFollower& fast = route.addComponent<PathFollower>();
    fast.startOnAwake = false;
    fast.speed = 14.0f;
    PathFollower& idle = engine->createObject("Parked", &level->transform()).addComponent<PathFollower>();
    idle.startOnAwake = false;
    idle.speed = 7.0f;
    idle.setEnabled(false);
    PathFollower& extra = engine->createObject("Boat", &level->transform()).addComponent<PathFollower>();
    extra.startOnAwake = false;
    WaypointPath& river = engine->createObject("River").addComponent<WaypointPath>();
    // A 50-unit route leaves this follower still under way when the slow-down comes, so that
    // isPaused has a running journey to stop.
    river.points = {Vec3(0.0f), Vec3(0.0f, 0.0f, 50.0f)};
    extra.path = Ref<WaypointPath>(&river);
    Rotate& fan = engine->createObject("Fan", &level->transform()).addComponent<Rotate>();
    fan.speed = 3.5f;
    level->sMs = {Ref<PathFollower>(&fast), Ref<PathFollower>(&idle)};
    level->sm = Ref<PathFollower>(&extra);
    level->rotation = {Ref<Rotate>(&fan)};
    AI& guard = enemy("Guard");
    // The patrol settings are filled in first, since the checks that they are cleared would prove
    // nothing on a guard that had none.
    guard.patrolOnce = true;
    guard.waypointGroup = Ref<WaypointGroup>(&route.addComponent<WaypointGroup>());
    // Started by hand because startOnAwake is off; it must be moving before SlowDownEnvironment.
    extra.startFollowing();

    level->SlowDownEnvironment();
    EXPECT_TRUE(level->isSlowMotion);
    EXPECT_FLOAT_EQ(fast.speed, 2.0f);
    EXPECT_FLOAT_EQ(idle.speed, 7.0f) << "a disabled follower keeps its speed";
    EXPECT_TRUE(extra.isPaused());
    EXPECT_FLOAT_EQ(fan.speed, 0.5f);
    EXPECT_TRUE(guard.standWatch);
    EXPECT_FALSE(guard.waypointGroup);
    EXPECT_FALSE(guard.patrolOnce);
    EXPECT_FALSE(guard.walkOnPatrol);

    // Stopping sets the speed to zero outright, whatever the slow-down left behind.
    level->StopRotation();
    EXPECT_FLOAT_EQ(fan.speed, 0.0f);
}

namespace {
// One row of the table: killsSoFar is set against the fixed target of 2, and dies is the expected
// fate of the carrier.
struct DetectorCase {
    const char* name;
    bool detectorKilled;
    int killsSoFar;
    bool dies;
};
class DetectorKill : public LevelScriptTest, public ::testing::WithParamInterface<DetectorCase> {};
}  // namespace

TEST_P(DetectorKill, KillsAFlaggedCharacterOnlyWhileTheTargetIsOpen) {
    build(2);
    // Writing the count directly avoids staging real kills, which at the target would also set off
    // the end of the mission.
    level->killCount = GetParam().killsSoFar;
    CharacterBehaviour& carrier = person("Carrier", Kind::ENEMY);
    carrier.isDetectorKilled = GetParam().detectorKilled;
    level->CheckDetectorCount(&carrier.gameObject());
    EXPECT_EQ(carrier.getComponent<ScriptedCharacterDamage>()->isDead(), GetParam().dies);
}

// With 1 of 2 kills the target is open and the flagged carrier dies; with 2 of 2 it is met and the
// same carrier lives; with 0 of 2 the missing flag alone saves it. The closing lambda turns name
// into the test's suffix, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DetectorKill,
                         ::testing::Values(DetectorCase{"flagged_open", true, 1, true},
                                           DetectorCase{"flagged_target_met", true, 2, false},
                                           DetectorCase{"not_flagged", false, 0, false}),
                         [](const ::testing::TestParamInfo<DetectorCase>& i) { return std::string(i.param.name); });

TEST_F(LevelScriptTest, TheAlertKillsAMarkedHostageAndStillAlertsTheRest) {
    build(5);
    CharacterBehaviour& hostage = person("Hostage", Kind::ENEMY);
    // The hostage comes before the probe in the characters list, so its death removes an entry
    // while the alert is walking that list. A loop that simply stepped on by index would then pass
    // over the probe.
    hostage.isAlertHostageKilled = true;
    AlertProbe& after = bystander("After");
    level->alertAllcharacters();
    EXPECT_TRUE(hostage.getComponent<ScriptedCharacterDamage>()->isDead());
    EXPECT_EQ(after.alerts, 1);
    // ASSERT guards the element access that follows, which would be out of range on an empty list.
    ASSERT_EQ(level->characters.size(), 1u) << "the dead hostage left the list";
    EXPECT_EQ(level->characters[0].get(), &after.gameObject());
}

TEST_F(LevelScriptTest, MissingAndDestroyedEntriesAreSkipped) {
    build(5);
    AlertProbe& walker = bystander("Walker");
    GameObject& gone = engine->createObject("Gone", &level->transform());
    level->characters.emplace_back(&gone);
    level->characters.emplace_back(nullptr);
    level->AICharacters.emplace_back(nullptr);
    level->sMs.emplace_back(nullptr);
    level->rotation.emplace_back(nullptr);
    // The list keeps its reference to an object that has since been destroyed, a different case
    // from the null entries above. The frame gives the destruction time to take effect.
    engine->destroy(gone);
    engine->run(1);
    level->startGame();
    // The alert comes before the slow-down because an alert during slow motion is ignored, and the
    // walker's count would then stay at 0.
    level->alertAllcharacters();
    level->SlowDownEnvironment();
    level->stopsMs();
    level->StopRotation();
    EXPECT_EQ(walker.alerts, 1);
}

TEST_F(LevelScriptTest, ReinforcementsRunInThenTakeUpTheirPost) {
    build(5);
    GameObject& backup = engine->createObject("Backup", &level->transform());
    backup.setActive(false);
    AlertProbe& brain = backup.addComponent<AlertProbe>();
    PathFollower& route = backup.addComponent<PathFollower>();
    route.startOnAwake = false;
    // The starting state is the reverse of the run-in, with the route off and the brain on, so the
    // alert has to swap both.
    route.setEnabled(false);
    level->isEnemyBackup = true;
    level->isBackupMoveToTransform = true;
    level->enemyBackupObjects = {Ref<GameObject>(&backup)};

    level->alertAllcharacters();
    EXPECT_TRUE(backup.activeSelf());
    EXPECT_FALSE(brain.enabled());
    EXPECT_TRUE(route.enabled());

    // Reporting the arrival directly spares the test a real journey; it must swap brain and route
    // back without hiding the object.
    level->OnDestinationReached(&backup);
    EXPECT_TRUE(backup.activeSelf());
    EXPECT_TRUE(brain.enabled());
    EXPECT_FALSE(route.enabled());
}

TEST_F(LevelScriptTest, TheEnemyReloadCutScenePlaysOncePerRunEvenAcrossMissions) {
    build(5);
    GameObject& rig = engine->createObject("Rig");
    GameObject& rifle = engine->createObject("Rifle");
    rifle.transform().setParent(&rig.transform(), false);
    auto& arsenal = rig.addComponent<PlayerArsenal>();
    // The empty first slot has to be passed over on the way to the rifle.
    arsenal.weaponOrder = {Ref<GameObject>(), Ref<GameObject>(&rifle)};
    gm->playerWeapons = Ref<PlayerArsenal>(&arsenal);
    GameObject& shot = engine->createObject("ReloadShot");
    shot.setActive(false);
    level->enableCutScene1 = true;
    level->CutSceneObjects = {Ref<GameObject>(&shot)};

    level->EnemyReloadCutSceneTrigger();
    EXPECT_TRUE(shot.activeSelf());
    EXPECT_FALSE(rifle.activeSelf());
    EXPECT_TRUE(rig.activeSelf()) << "only the weapon goes, not the rig that carries it";
    level->HideEnemyReloadCutScene();
    EXPECT_FALSE(shot.activeSelf());
    EXPECT_TRUE(rifle.activeSelf());

    // The next mission's level script in the same run.
    GameObject& next = engine->createObject("NextLevel");
    // A fresh LevelScript has fresh fields, so the memory that the scene has played must live
    // outside the instance. Its trigger must leave both the shot and the rifle as they are.
    LevelScript& again = next.addComponent<LevelScript>();
    again.enableCutScene1 = true;
    again.CutSceneObjects = {Ref<GameObject>(&shot)};
    again.EnemyReloadCutSceneTrigger();
    EXPECT_FALSE(shot.activeSelf());
    EXPECT_TRUE(rifle.activeSelf());
}

TEST_F(LevelScriptTest, AnOpeningCutSceneStartsTheLevelOnlyWhenItEnds) {
    build(5, [](LevelScript& l) { l.HasCutscene = true; });
    int cutScenes = 0, starts = 0;
    level->OnGameStartCutScene.addListener([&] { ++cutScenes; });
    level->OnStartGame.addListener([&] { ++starts; });
    level->OnClick_StartGame();
    EXPECT_EQ(cutScenes, 1);
    // The click raises the cut-scene event but leaves the level unstarted; that waits for
    // startGame.
    EXPECT_FALSE(level->started());
    level->startGame();  // the cut-scene's end
    // A repeated call must not raise OnStartGame again, hence one start for two calls.
    level->startGame();  // ended twice
    EXPECT_EQ(starts, 1);
}

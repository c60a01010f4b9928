// What each report from the level means for the mission: a counted kill, a failure with its
// message after its delay, a win, or nothing.
#include <functional>
#include <optional>

#include "RulesTest_Support.hpp"
#include "audio/SoundManager.hpp"
#include "characters/CharacterDamage.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;
using namespace rulestest;
using Hint = GamePlayManager::LevelFailHintEnum;
using Kind = CharacterTypeEnum;

namespace {

// Names the route by which news reaches the rules; the switch in the test turns each value into an
// event or a direct call on the manager.
enum class Report {
    ScriptedDeath,    // a scripted character of `kind` dies
    AIDeath,          // an AI-driven enemy dies
    Escape,           // a scripted character of `kind` reaches the end of its route
    CarBackupEscape,  // an object tagged "CarBackup" without a character reaches its end
    PlainEscape,      // an object that is neither
    EnemyCarEscaped,
    TireCrash,
    DroneCaught,
    JeepDestroyed,
    DroneDestroyed,
    MissedShot,
};

// Nothing means that no end sequence begins; a failure message may still appear, as when a
// civilian is hit during the finishing bullet.
enum class Result { Nothing, Complete, Failed };

// The table fills this struct by position, so the order of the fields is part of its meaning.
// After kind come six flags (headshotKill, hitHead, exploded, alerted, hostageLevel,
// bulletInFlight), then target, kills, result, text and delay. A bool added or moved among them
// would still compile while shifting what the rows say.
struct OutcomeCase {
    const char* name;
    Report report;
    // Read for ScriptedDeath and Escape alone; the other reports involve no character built from
    // it, and their rows carry ENEMY merely to reach the later fields.
    Kind kind = Kind::ENEMY;
    bool headshotKill = false;
    bool hitHead = false;
    bool exploded = false;
    bool alerted = false;
    bool hostageLevel = false;
    bool bulletInFlight = false;
    int target = 1;
    // Expected.
    int kills = 0;
    Result result = Result::Nothing;
    std::optional<Hint> text;  // failure message shown (also when the mission goes on)
    // Seconds from the report to the end screen. It is not read when the result is Nothing.
    float delay = 0.0f;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// messages instead of its raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class Outcome : public RulesFixture, public ::testing::WithParamInterface<OutcomeCase> {};

}  // namespace

TEST_P(Outcome, CountsFailsWinsOrIgnoresAsTheRulesSay) {
    const OutcomeCase& c = GetParam();
    // The callback captures the case by reference, which is fine because build finishes with it
    // before c goes out of scope.
    build(c.target, [&](LevelScript& l) { l.isHostageLevel = c.hostageLevel; });
    // Must be set before the report, since the rules consult it as the report comes in: with the
    // finishing bullet in flight a wrong kill shows its message but does not fail the mission.
    gm->isLastBulletFired = c.bulletInFlight;

    switch (c.report) {
        case Report::ScriptedDeath: {
            CharacterBehaviour& cb = person("Someone", c.kind);
            // These marks go on before kill, because the death is judged by them. HeadshotKill is
            // the demand and hitHeadShot the fact: demanded but not met gives the HEADSHOT
            // failure, and met gives a counted kill.
            cb.HeadshotKill = c.headshotKill;
            cb.isExploded = c.exploded;
            cb.getComponent<ScriptedCharacterDamage>()->hitHeadShot = c.hitHead;
            kill(cb);
            EXPECT_TRUE(level->characters.empty()) << "the dead leave the level's list";
            break;
        }
        case Report::AIDeath:
            // The event carries no character, so an AI death counts without any look at kind or
            // flags.
            CharacterDamage::OnCharacterDied.raise();
            break;
        case Report::Escape: {
            CharacterBehaviour& cb = person("Runner", c.kind);
            cb.isAlerted = c.alerted;
            // Raising the event directly replaces a walk along a route. isAlerted is set first, as
            // it decides between CRIMINAL_ESCAPED and WORK_DONE for an enemy.
            CharacterBehaviour::OnCharacterEscaped.raise(&cb.gameObject());
            break;
        }
        case Report::CarBackupEscape:
        case Report::PlainEscape: {
            GameObject& car = engine->createObject("Car");
            // The tag is the sole difference between the two reports: with it the arrival wins the
            // mission, and without it the object is ignored.
            if (c.report == Report::CarBackupEscape) car.setTag("CarBackup");
            CharacterBehaviour::OnCharacterEscaped.raise(&car);
            break;
        }
        case Report::EnemyCarEscaped:
            gm->SimpleVehicle_OnEnemyCarEscaped();
            break;
        case Report::TireCrash:
            gm->BurstTire_OnEnemyCarAccident();
            break;
        case Report::DroneCaught:
            gm->Drone_OnCaught();
            break;
        case Report::JeepDestroyed:
            gm->JeepDestoyed();
            break;
        case Report::DroneDestroyed:
            gm->DroneDestroyed();
            break;
        case Report::MissedShot:
            WeaponBehavior::OnFirstShotMissed.raise();
            break;
    }

    // Count and message are checked before any frame runs, so both must change within the report
    // itself; only the end screen is delayed.
    EXPECT_EQ(level->killCount, c.kills);
    EXPECT_EQ(hint->text, c.text ? SingleSceneTemplate::Constants::LevelFailHintTexts(*c.text) : std::string());
    if (c.result == Result::Nothing) {
        // Six seconds outlast the longest delay in the table, 5 s, so a sequence started by
        // mistake would have shown its screen by now.
        runFor(6.0);
        EXPECT_FALSE(complete->activeSelf());
        EXPECT_FALSE(failed->activeSelf());
        // Catches a sequence that has begun even if no screen has appeared.
        EXPECT_FALSE(gm->InLevCRonce) << "no level-end sequence was started";
        return;
    }
    // The screen must come within 0.1 s of its delay. For a 5 s case both screens are still hidden
    // at 4.9 s and one is up at 5.1 s; for a missed shot the moments are 1.4 and 1.6 s.
    runFor(c.delay - 0.1);
    EXPECT_FALSE(complete->activeSelf());
    EXPECT_FALSE(failed->activeSelf());
    runFor(0.2);
    // Comparing both screens with the expected result also rejects a run that shows the two
    // together.
    EXPECT_EQ(complete->activeSelf(), c.result == Result::Complete);
    EXPECT_EQ(failed->activeSelf(), c.result == Result::Failed);
}

// Some rows are easy to misread. The exploded flag fails the mission when an enemy dies but
// excuses a civilian's death. During the finishing bullet an enemy still counts, while a police or
// civilian death or an enemy's escape gives its message with the result Nothing. The tyre crash,
// the civilian reaching safety and the backup car win with 0 kills, so a win does not always go
// through the count. The delay depends on the report: 5 s after deaths, 2 or 3 s after escapes,
// 1.5 s after a miss.
INSTANTIATE_TEST_SUITE_P(
    Rules, Outcome,
    ::testing::Values(
        // Scripted enemies.
        OutcomeCase{"enemy_meets_target",
                    Report::ScriptedDeath,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    1,
                    Result::Complete,
                    {},
                    5.0f},
        OutcomeCase{"enemy_below_target",
                    Report::ScriptedDeath,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    2,
                    1,
                    Result::Nothing,
                    {},
                    0.0f},
        OutcomeCase{"headshot_enemy_body_kill", Report::ScriptedDeath, Kind::ENEMY, true, false, false, false, false,
                    false, 1, 0, Result::Failed, Hint::HEADSHOT, 5.0f},
        OutcomeCase{"headshot_enemy_head_kill",
                    Report::ScriptedDeath,
                    Kind::ENEMY,
                    true,
                    true,
                    false,
                    false,
                    false,
                    false,
                    1,
                    1,
                    Result::Complete,
                    {},
                    5.0f},
        OutcomeCase{"enemy_meant_for_explosion", Report::ScriptedDeath, Kind::ENEMY, false, false, true, false, false,
                    false, 1, 0, Result::Failed, Hint::EXPLODED_KILL, 5.0f},
        OutcomeCase{"enemy_counts_during_finishing_bullet",
                    Report::ScriptedDeath,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    true,
                    1,
                    1,
                    Result::Complete,
                    {},
                    5.0f},
        // Police and civilians.
        OutcomeCase{"police", Report::ScriptedDeath, Kind::POLICE, false, false, false, false, false, false, 1, 0,
                    Result::Failed, Hint::POLICE_KILL, 5.0f},
        OutcomeCase{"police_during_finishing_bullet", Report::ScriptedDeath, Kind::POLICE, false, false, false, false,
                    false, true, 1, 0, Result::Nothing, Hint::POLICE_KILL, 0.0f},
        OutcomeCase{"civilian_man", Report::ScriptedDeath, Kind::CIVILIANMALE, false, false, false, false, false, false,
                    1, 0, Result::Failed, Hint::INNOCENTKILL, 5.0f},
        OutcomeCase{"civilian_woman", Report::ScriptedDeath, Kind::CIVILIANFEMALE, false, false, false, false, false,
                    false, 1, 0, Result::Failed, Hint::INNOCENTKILL, 5.0f},
        OutcomeCase{"civilian_in_accident_costs_nothing",
                    Report::ScriptedDeath,
                    Kind::CIVILIANMALE,
                    false,
                    false,
                    true,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Nothing,
                    {},
                    0.0f},
        OutcomeCase{"civilian_during_finishing_bullet", Report::ScriptedDeath, Kind::CIVILIANFEMALE, false, false,
                    false, false, false, true, 1, 0, Result::Nothing, Hint::INNOCENTKILL, 0.0f},
        // AI enemies, vehicles and drones.
        OutcomeCase{"ai_enemy_meets_target",
                    Report::AIDeath,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    1,
                    Result::Complete,
                    {},
                    5.0f},
        OutcomeCase{"ai_enemy_below_target",
                    Report::AIDeath,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    3,
                    1,
                    Result::Nothing,
                    {},
                    0.0f},
        OutcomeCase{"jeep_destroyed",
                    Report::JeepDestroyed,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    1,
                    Result::Complete,
                    {},
                    5.0f},
        OutcomeCase{"drone_destroyed_below_target",
                    Report::DroneDestroyed,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    2,
                    1,
                    Result::Nothing,
                    {},
                    0.0f},
        OutcomeCase{"drone_caught_player", Report::DroneCaught, Kind::ENEMY, false, false, false, false, false, false,
                    1, 0, Result::Failed, Hint::DRONE_CAUGHT, 3.0f},
        OutcomeCase{"enemy_car_escaped", Report::EnemyCarEscaped, Kind::ENEMY, false, false, false, false, false, false,
                    1, 0, Result::Failed, Hint::CRIMINAL_CAR_ESCAPED, 2.0f},
        OutcomeCase{"tyre_shot_crash_wins",
                    Report::TireCrash,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Complete,
                    {},
                    3.0f},
        // Escapes.
        OutcomeCase{"alerted_enemy_escapes", Report::Escape, Kind::ENEMY, false, false, false, true, false, false, 1, 0,
                    Result::Failed, Hint::CRIMINAL_ESCAPED, 3.0f},
        OutcomeCase{"unalerted_enemy_finishes_work", Report::Escape, Kind::ENEMY, false, false, false, false, false,
                    false, 1, 0, Result::Failed, Hint::WORK_DONE, 3.0f},
        OutcomeCase{"enemy_escapes_during_finishing_bullet", Report::Escape, Kind::ENEMY, false, false, false, true,
                    false, true, 1, 0, Result::Nothing, Hint::CRIMINAL_ESCAPED, 0.0f},
        OutcomeCase{"civilian_reaches_safety",
                    Report::Escape,
                    Kind::CIVILIANFEMALE,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Complete,
                    {},
                    2.0f},
        OutcomeCase{"police_route_end",
                    Report::Escape,
                    Kind::POLICE,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Nothing,
                    {},
                    0.0f},
        OutcomeCase{"backup_car_arrives",
                    Report::CarBackupEscape,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Complete,
                    {},
                    2.0f},
        OutcomeCase{"unknown_object_escape_ignored",
                    Report::PlainEscape,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Nothing,
                    {},
                    0.0f},
        // Missed shots.
        OutcomeCase{"miss_on_hostage_level", Report::MissedShot, Kind::ENEMY, false, false, false, false, true, false,
                    1, 0, Result::Failed, Hint::WASTED_BULLET, 1.5f},
        OutcomeCase{"miss_on_other_level",
                    Report::MissedShot,
                    Kind::ENEMY,
                    false,
                    false,
                    false,
                    false,
                    false,
                    false,
                    1,
                    0,
                    Result::Nothing,
                    {},
                    0.0f}),
    [](const ::testing::TestParamInfo<OutcomeCase>& i) { return std::string(i.param.name); });

// --- Sequences ---------------------------------------------------------------------------------

TEST_F(RulesFixture, CivilianHitDuringTheFinishingBulletThenTheFinishingKillCompletes) {
    // A target of 1 lets the single enemy below decide the mission.
    build(1);
    CharacterBehaviour& civilian = person("Bystander", Kind::CIVILIANMALE);
    CharacterBehaviour& target = person("Target", Kind::ENEMY);
    // Set before the civilian dies; otherwise that death would start the failure sequence and the
    // later kill could not win.
    gm->isLastBulletFired = true;
    kill(civilian);
    // The message appears although the mission goes on, which is the proof that the death was
    // noticed and not just skipped.
    EXPECT_EQ(hint->text, "You KILLED an Innocent Bystander");
    kill(target);
    // Just past the 5 s delay of a win by kill.
    runFor(5.1);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_FALSE(failed->activeSelf());
}

TEST_F(RulesFixture, FailureAfterTheWinningKillChangesNeitherTheScreenNorItsDelay) {
    build(1);
    CharacterBehaviour& target = person("Target", Kind::ENEMY);
    kill(target);
    // One second into the 5 s wait the win is decided but not yet on screen, which is when a late
    // failure could do harm.
    runFor(1.0);
    // The sequence has begun: a car getting away now is ignored altogether.
    gm->SimpleVehicle_OnEnemyCarEscaped();
    // Unlike the civilian's death in the test above, this late report does not even leave a
    // message.
    EXPECT_EQ(hint->text, "");
    kill(person("Officer", Kind::POLICE));
    // 1.0 + 4.1 = 5.1 s since the winning kill. Had the officer's death restarted the wait, the
    // screen would not be due until 6 s and the next check would fail.
    runFor(4.1);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_FALSE(failed->activeSelf());
}

TEST_F(RulesFixture, KillsAfterTheOutcomeStillCountButStartNoSecondSequence) {
    build(1);
    // The failure comes first and settles the outcome; the enemy's death then brings the count up
    // to the target of 1 without turning it into a win.
    kill(person("Officer", Kind::POLICE));
    kill(person("Target", Kind::ENEMY));
    EXPECT_EQ(level->killCount, 1);
    // The later good kill leaves the reason for the failure on show.
    EXPECT_EQ(hint->text, "You cannot kill Police Officers!");
    // Both deaths happen without a frame between them, so 5.1 s is past the delay of either; a
    // second sequence would have put up the complete screen as well.
    runFor(5.1);
    EXPECT_TRUE(failed->activeSelf());
    EXPECT_FALSE(complete->activeSelf());
}

TEST_F(RulesFixture, AMissPausesTheMusicForTheAlertsLength) {
    build(1);
    GameObject& sounds = engine->createObject("Sounds");
    // Kept inactive while the sources are wired up, so the manager first wakes at setActive(true)
    // with both of its references filled in.
    sounds.setActive(false);
    SoundManager& sm = sounds.addComponent<SoundManager>();
    AudioSource& music = sounds.addComponent<AudioSource>();
    // Thirty seconds on a loop rule out the music ending by itself, so silence during the test can
    // only mean a pause or a stop.
    music.clip = AudioClip::create("music", 1, 8000, std::vector<float>(8000 * 30, 0.1f));
    music.loop = true;
    music.playOnAwake = false;
    // The alert sits on an active object of its own and not on the one being assembled.
    AudioSource& alert = engine->createObject("Alert").addComponent<AudioSource>();
    alert.playOnAwake = false;
    alert.clip = AudioClip::create("alert", 1, 8000, std::vector<float>(8000 * 2, 0.1f));  // 2 s
    sm.gamePlay = Ref<AudioSource>(&music);
    sm.alert = Ref<AudioSource>(&alert);
    sounds.setActive(true);
    // Called on the class and not on sm, so it comes after the manager has been activated.
    SoundManager::SetMusic(Music::GamePlay, MusicState::Play);
    engine->run(1);
    // The music must be heard first; without this the later silence would prove nothing.
    ASSERT_TRUE(music.isPlaying());

    // The mission side of this miss is nothing, as this is not a hostage level, but the sound side
    // still reacts.
    WeaponBehavior::OnFirstShotMissed.raise();
    engine->run(1);
    EXPECT_TRUE(alert.isPlaying());
    EXPECT_FALSE(music.isPlaying());
    // One frame plus 1.8 s is still inside the 2 s alert, so the music has to stay silent. The 0.3
    // s that follow take the total past 2.1 s, by when it must be back.
    runFor(1.8);
    EXPECT_FALSE(music.isPlaying());
    runFor(0.3);
    EXPECT_TRUE(music.isPlaying());
}

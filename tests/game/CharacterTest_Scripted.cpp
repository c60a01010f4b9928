/*
 * Tests the scripted life of a character: idling, walking, alert, running, tasks, escape and
 * death. The fixture makes one person on a straight route, and a test sets delays and states on
 * it, calls startCharacterBehaviour where the script has to run, then steps simulated time to just
 * before and just after a deadline. Results are read from the behaviour's flags, the distance
 * along z and the static escape and alert events, which are collected by name. The last two tests
 * make their own AI enemies and use the fixture mainly for its engine.
 */
#include <memory>
#include <string>
#include <vector>

#include "CharacterTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/AllEnemiesReloadAnim.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/NPCCharacterBehaviour.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Collision.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

using namespace platform;
using A = CharacterAnimEnum;

namespace {

// Clips are looked up by name, and these are spelled like the animation states the tests use. A
// test that brings in a new state needs its clip added here.
const char* const kClips[] = {"unarmed_idle_01", "walking_inPlace", "standard_run_inPlace",  "Alert_02", "front_death",
                              "Suitcase_death",  "SMOKING",         "texting_while_standing"};

// The raw pointers refer to objects owned by the engine, so they are good only while the person
// exists. A test that lets the body be removed must not use them afterwards.
struct ScriptedTest : peopletest::PeopleFixture {
    std::vector<std::string> escaped, alerted;
    Subscription escapedSub, alertedSub;
    GameObject* person = nullptr;
    CharacterBehaviour* cb = nullptr;
    ScriptedCharacterDamage* damage = nullptr;
    PathFollower* follower = nullptr;
    Animation* anim = nullptr;
    // Counts OnDie from the damage component, so a death that bypasses that event leaves it at
    // zero.
    int onDie = 0;

    // The base set-up comes first because it creates the engine that makePerson builds into.
    void SetUp() override {
        PeopleFixture::SetUp();
        escapedSub = CharacterBehaviour::OnCharacterEscaped.subscribe(
            [this](GameObject* g) { escaped.push_back(g ? g->name() : "null"); });
        alertedSub = CharacterBehaviour::OnCharacterAlert.subscribe(
            [this](GameObject* g) { alerted.push_back(g ? g->name() : "null"); });
        makePerson();
    }
    // The events are static and outlive the test, and their callbacks capture this fixture.
    // Dropping the subscriptions before the engine goes also keeps anything raised during teardown
    // out of the lists.
    void TearDown() override {
        escapedSub.reset();
        alertedSub.reset();
        PeopleFixture::TearDown();
    }

    // A person at the start of a straight 20 m route along +z, idle, with its clips and its death
    // wired from the damage to the behaviour as the prefabs wire it.
    void makePerson() {
        GameObject& route = engine->createObject("Route");
        route.addComponent<WaypointPath>().points = {Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(0, 0, 20)};
        person = &engine->createObject("Walker");
        person->setLayer(15);
        anim = &person->addComponent<Animation>();
        for (const char* c : kClips) anim->addClip(std::make_shared<AnimationClip>(c, 1.0f, WrapMode::Loop));
        person->addComponent<CapsuleCollider>();
        GameObject& head = engine->createObject("Head", &person->transform());
        head.setTag("Head");
        head.addComponent<SphereCollider>().setRadius(0.12f);
        follower = &person->addComponent<PathFollower>();
        follower->path = Ref<WaypointPath>(route.getComponent<WaypointPath>());
        // The follower is left idle and disabled, so movement seen in a test was begun by the
        // script or by the test itself.
        follower->startOnAwake = false;
        follower->setEnabled(false);
        damage = &person->addComponent<ScriptedCharacterDamage>();
        cb = &person->addComponent<CharacterBehaviour>();
        EventBinding b;
        b.target = Ref<Component>(cb);
        b.method = "ScriptedCharacterDamage_onDie";
        damage->OnDie.bindings.push_back(b);
        // A second listener beside the binding, so a test can tell how often the event fired and
        // not just that the person died.
        damage->OnDie.addListener([this](GameObject*) { ++onDie; });
        cb->startAnimState = A::unarmed_idle_01;
        cb->_walkAnimState = A::walking_inPlace;
        cb->_runAnimState = A::standard_run_inPlace;
        cb->_alertAnimState = A::Alert_02;
        cb->_deathAnimState = {A::front_death};
        // Walking covers 1 unit per second and running 3, far enough apart for a distance to show
        // which one was in use.
        cb->_walkSpeed = 1.0f;
        cb->_runSpeed = 3.0f;
    }
    float z() const { return person->transform().position().z; }
    bool playing(const char* clip) const { return anim->isPlaying(clip); }
};

TEST_F(ScriptedTest, AnIdleCivilianAlertedStartsRunningAfterItsDelay) {
    cb->timeBeforeRun = 2;
    cb->startCharacterBehaviour();
    runFor(0.5);
    cb->onAlert();
    cb->onAlert();  // a second alert changes nothing
    EXPECT_EQ(alerted, std::vector<std::string>{"Walker"});
    EXPECT_EQ(cb->_currentAnimstate, A::Alert_02);
    // The alert came at 0.5 s and the delay is 2 s, counted from the alert. After 1.9 s the person
    // must still stand, and 0.2 s later it must run.
    runFor(1.9);
    EXPECT_NEAR(z(), 0.0f, 1e-3f);
    EXPECT_FALSE(cb->isRunning);
    runFor(0.2);
    EXPECT_TRUE(cb->isRunning);
    EXPECT_TRUE(follower->isMoving());
    EXPECT_EQ(cb->_currentAnimstate, A::standard_run_inPlace);
    // Running began up to a tenth of a second ago, so the distance is measured from here and not
    // from the start of the route.
    const float from = z();
    runFor(1.0);
    EXPECT_NEAR(z() - from, 3.0f, 0.15f) << "at the run speed";
}

TEST_F(ScriptedTest, AWalkerAlertedStopsThenRunsOnFromWhereItStopped) {
    cb->timeBeforeWalk = 1;
    cb->timeBeforeRun = 2;
    cb->startCharacterBehaviour();
    runFor(3.0);
    ASSERT_TRUE(cb->isWalking);
    // 3 s less the 1 s wait leaves 2 s of walking at 1 unit per second.
    EXPECT_NEAR(z(), 2.0f, 0.15f);
    cb->onAlert();
    EXPECT_TRUE(follower->isPaused());
    EXPECT_EQ(cb->_currentAnimstate, A::Alert_02);
    const float stopped = z();
    runFor(1.9);
    EXPECT_NEAR(z(), stopped, 1e-3f);
    // 1.9 + 1.1 = 3 s since the alert, less the 2 s delay, gives about 1 s of running, or 3 units.
    // The lower bound of 2 rules out walking speed, and also a restart from the beginning, which
    // would put z near 3 instead of 5.
    runFor(1.1);
    EXPECT_TRUE(follower->isMoving());
    EXPECT_GT(z(), stopped + 2.0f);
    EXPECT_LT(z(), stopped + 3.5f);
}

TEST_F(ScriptedTest, AnAlertCancelsThePendingWalk) {
    cb->timeBeforeWalk = 3;
    // A run delay far beyond the test keeps running from moving the person, so any change in z
    // would come from the walk.
    cb->timeBeforeRun = 100;
    cb->startCharacterBehaviour();
    runFor(1.0);
    cb->onAlert();
    // The clock reaches 4 s, past the 3 s at which the cancelled walk was due.
    runFor(3.0);
    EXPECT_FALSE(cb->isWalking);
    EXPECT_NEAR(z(), 0.0f, 1e-3f);
}

TEST_F(ScriptedTest, EscapeAndTaskEndReports) {
    struct Case {
        const char* name;
        bool alerted = false, dead = false, doneHisWork = false;
        bool reported = false;
    };
    // Fields not named stay false. An alert silences the end of a task but not an escape, and a
    // dead character reports no escape.
    const Case cases[] = {
        {.name = "escape", .reported = true},
        {.name = "alerted escape", .alerted = true, .reported = true},
        {.name = "task done", .doneHisWork = true, .reported = true},
        {.name = "task done after the alert", .alerted = true, .doneHisWork = true},
        {.name = "dead body at the end of the path", .dead = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        escaped.clear();
        cb->isAlerted = c.alerted;
        cb->isDead = c.dead;
        // Both methods get null, yet the report must carry the character's own name.
        if (c.doneHisWork)
            cb->characterDoneHisWork(nullptr);
        else
            cb->characterEscaped(nullptr);
        EXPECT_EQ(escaped.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(escaped.front(), "Walker");
        }
    }
}

TEST_F(ScriptedTest, ATimedDeathKillsInOneStepAndTheBodyGoesFiveSecondsLater) {
    cb->isTimedDeath = true;
    cb->waitBeforeTimedDeath = 2.0f;
    // Turns false once the object is destroyed, which a raw pointer could not show.
    Ref<GameObject> alive(person);
    cb->startCharacterBehaviour();
    runFor(1.9);
    EXPECT_FALSE(cb->isDead);
    runFor(0.2);
    EXPECT_TRUE(cb->isDead);
    EXPECT_TRUE(damage->isDead());
    EXPECT_EQ(onDie, 1);
    EXPECT_TRUE(playing("front_death"));
    // Death came at about 2 s and the clock now reads 6.8 s, so the body is 4.8 s old and still
    // there. The next half second takes it past five.
    runFor(4.7);
    EXPECT_TRUE(alive);
    runFor(0.5);
    EXPECT_FALSE(alive);
    // Reads the fixture's counter alone, as the person and its components are gone by now.
    EXPECT_EQ(onDie, 1);
}

TEST_F(ScriptedTest, AScriptedDeathIsReportedOnceAndEndsTheScript) {
    cb->timeBeforeWalk = 1;
    cb->isTimedDeath = true;
    cb->waitBeforeTimedDeath = 3.0f;
    cb->startCharacterBehaviour();
    // One hit of 60 is survived, the second makes 120 and kills, and the third must not raise the
    // event again.
    damage->ApplyDamage(60);
    EXPECT_FALSE(cb->isDead);
    damage->ApplyDamage(60);
    damage->ApplyDamage(60);
    EXPECT_EQ(onDie, 1);
    EXPECT_TRUE(cb->isDead);
    // The search includes child objects, so the head's collider has to be off as well as the
    // body's.
    for (Collider* c : person->getComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
    // Runs past both the walk due at 1 s and the timed death due at 3 s, neither of which may
    // still act on the dead person.
    runFor(3.5);
    EXPECT_FALSE(cb->isWalking) << "no walk starts after death";
    EXPECT_NEAR(z(), 0.0f, 1e-3f);
    EXPECT_EQ(onDie, 1);
    cb->onAlert();
    EXPECT_TRUE(alerted.empty());
}

TEST_F(ScriptedTest, HeadshotIsTheHeadTag) {
    auto* head = person->transform().find("Head")->gameObject().getComponent<Collider>();
    auto* body = person->getComponent<CapsuleCollider>();
    // The query also stores its answer in hitHeadShot. The body is asked first, to show that
    // asking alone doesn't set the flag.
    EXPECT_FALSE(damage->isHeadshot(*body));
    EXPECT_FALSE(damage->hitHeadShot);
    EXPECT_TRUE(damage->isHeadshot(*head));
    EXPECT_TRUE(damage->hitHeadShot);
}

// The parameter is true for a head shot and false for a body shot.
struct BombTest : ScriptedTest, ::testing::WithParamInterface<bool> {};

TEST_P(BombTest, ABombCarrierExplodesUnlessKilledByAHeadShot) {
    const bool headShot = GetParam();
    GameObject& bomb = engine->createObject("Bomb", &person->transform());
    auto& probe = bomb.addComponent<peopletest::DamageProbe>();
    // The bomb starts inactive, so finding it active afterwards means that the death switched it
    // on.
    bomb.setActive(false);
    cb->HeadshotKill = true;
    cb->explosiveObject = Ref<GameObject>(&bomb);
    cb->_bombDeathAnimState = A::Suitcase_death;
    cb->startCharacterBehaviour();
    Collider* hit = headShot ? person->transform().find("Head")->gameObject().getComponent<Collider>()
                             : person->getComponent<Collider>();
    // ApplyDamage receives just an amount, so the hit place has to be recorded by this call first.
    // Swapping the two lines would let the death be decided without it.
    damage->isHeadshot(*hit);
    damage->ApplyDamage(150);
    EXPECT_EQ(bomb.activeSelf(), !headShot);
    // Comparing the whole list also fails if the explosion deals its 100 twice.
    EXPECT_EQ(probe.hits, headShot ? std::vector<float>{} : std::vector<float>{100.0f});
    EXPECT_EQ(cb->_currentAnimstate, headShot ? A::front_death : A::Suitcase_death);
}

INSTANTIATE_TEST_SUITE_P(People, BombTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HeadShot" : "BodyShot"; });

TEST_F(ScriptedTest, CigaretteSteps) {
    GameObject& hand = engine->createObject("Hand", &person->transform());
    GameObject& cig = engine->createObject("Cigarette", &hand.transform());
    GameObject& smoke = engine->createObject("Smoke", &hand.transform());
    cig.setActive(false);
    smoke.setActive(false);
    cb->cigaretteObject = Ref<GameObject>(&cig);
    cb->cigaretteSmoke = Ref<GameObject>(&smoke);

    cb->CigaretteScenario(3);  // not a step: nothing
    EXPECT_FALSE(cig.activeSelf());
    EXPECT_FALSE(smoke.activeSelf());
    cb->CigaretteScenario(0);
    EXPECT_TRUE(cig.activeSelf());
    EXPECT_FALSE(smoke.activeSelf());
    cb->CigaretteScenario(1);
    EXPECT_TRUE(smoke.activeSelf());
    cb->CigaretteScenario(2);
    EXPECT_EQ(cig.transform().parent(), nullptr) << "dropped";
    EXPECT_NE(cig.getComponent<Rigidbody>(), nullptr);
    // The smoke moves from the hand to the cigarette, so it follows the cigarette as it falls.
    EXPECT_EQ(smoke.transform().parent(), &cig.transform());

    cb->cigaretteObject = nullptr;  // missing props are skipped
    cb->CigaretteScenario(2);
}

TEST_F(ScriptedTest, StayScenarioPausesThePathAndRaisesTheAlertAfterATask) {
    GameObject& off = engine->createObject("Phone");
    GameObject& on = engine->createObject("Bag");
    on.setActive(false);
    cb->X_ObjectTurnOff = Ref<GameObject>(&off);
    cb->X_ObjectTurnOn = Ref<GameObject>(&on);
    cb->WaitBeforeAnim = 1.0f;
    cb->StayWait = 2.0f;
    cb->isRunAfterTask = true;
    cb->timeBeforeRun = 100;
    cb->_ReplaceableAnimName = "texting_while_standing";
    cb->startAnimState = A::walking_inPlace;
    cb->startCharacterBehaviour();
    // No walk is scheduled here, so the test sets the person moving itself to give the stay a path
    // to pause.
    follower->startFollowing();
    cb->HandleAnimStayFunc("SMOKING");
    cb->HandleAnimStayFunc("SMOKING");  // one stay at a time
    // The stay begins after WaitBeforeAnim, at 1 s, and lasts StayWait, to 3 s. The checks fall at
    // 1.1 s, 2.9 s and 3.2 s, on either side of its end.
    runFor(1.1);
    EXPECT_TRUE(follower->isPaused());
    EXPECT_FALSE(off.activeSelf());
    const float stayedAt = z();
    runFor(1.8);
    EXPECT_NEAR(z(), stayedAt, 1e-3f);
    EXPECT_FALSE(on.activeSelf());
    EXPECT_TRUE(alerted.empty());
    runFor(0.3);
    EXPECT_TRUE(on.activeSelf());
    EXPECT_EQ(alerted, std::vector<std::string>{"Walker"});
    runFor(0.5);
    // The long run delay keeps the running clip from replacing this one before it is checked.
    EXPECT_TRUE(playing("texting_while_standing"));
}

TEST_F(ScriptedTest, SequenceStepsUntilTheEndOrAnAlert) {
    cb->startAnimState = A::NONE;
    cb->_animationsSeq = {A::texting_while_standing, A::walking_inPlace};
    cb->startCharacterBehaviour();
    EXPECT_EQ(cb->_currentAnimstate, A::NONE) << "a sequence start records no single state";
    EXPECT_TRUE(follower->enabled());
    // The index names the entry to play next, so it is already 1 once the first clip has started.
    EXPECT_EQ(cb->sequenceIndex, 1);
    cb->PlayNextSequenceAnimation();
    EXPECT_EQ(cb->_currentAnimstate, A::walking_inPlace);
    cb->PlayNextSequenceAnimation();
    // With two entries, 2 means the end: the extra call neither wraps round nor counts further.
    EXPECT_EQ(cb->sequenceIndex, 2);
    // Starting over leaves the walking entry as the next one, so the call after the alert would
    // have something to play if the alert didn't block it.
    cb->SetSequence();
    EXPECT_EQ(cb->_currentAnimstate, A::texting_while_standing);
    cb->onAlert();
    cb->PlayNextSequenceAnimation();
    EXPECT_EQ(cb->_currentAnimstate, A::Alert_02);
}

TEST_F(ScriptedTest, SlowDownFreezesTheClipThePathAndTheScript) {
    cb->isTimedDeath = true;
    cb->waitBeforeTimedDeath = 1.0f;
    cb->startAnimState = A::walking_inPlace;
    cb->startCharacterBehaviour();
    follower->startFollowing();
    runFor(0.5);
    cb->SlowDown();
    EXPECT_FLOAT_EQ(anim->state("walking_inPlace")->speed, 0.01f);
    EXPECT_TRUE(follower->isPaused());
    // The clock goes from 0.5 s to 1.5 s, past the death that was due at 1 s.
    runFor(1.0);
    EXPECT_FALSE(cb->isDead) << "the timed death was stopped";
}

TEST_F(ScriptedTest, AHeavyObjectCrushesOnlyWhenTheCharacterIsMarkedForIt) {
    GameObject& weight = engine->createObject("Weight");
    weight.setTag("HeavyObject");
    // The collision is filled in and delivered by hand, so no physics contact has to be staged.
    Collision hit;
    hit.collider = Ref<Collider>(&weight.addComponent<BoxCollider>());
    cb->onCollisionEnter(hit);
    EXPECT_FALSE(cb->isDead);

    cb->isHeavyObject = true;
    cb->isTimedDeath = true;
    cb->waitBeforeTimedDeath = 1.0f;
    cb->startCharacterBehaviour();
    cb->onCollisionEnter(hit);
    // A second contact, a later hit of 500 and the timed death due at 1 s must all leave the
    // finished death as it is.
    cb->onCollisionEnter(hit);
    EXPECT_TRUE(cb->isDead);
    EXPECT_TRUE(damage->isDead());
    damage->ApplyDamage(500);
    runFor(1.5);
    EXPECT_EQ(onDie, 0) << "the crush is reported by the character itself, never again by its damage";
}

TEST_F(ScriptedTest, AnAIEnemysAlertRaisesItsRangesOnce) {
    GameObject& g = engine->createObject("Guard");
    AI& ai = g.addComponent<AI>();
    auto& npc = g.addComponent<NPCCharacterBehaviour>();
    npc.ShootRange = 80;
    npc.AttackRange = 120;
    npc.onAlert();
    EXPECT_FLOAT_EQ(ai.shootRange, 80.0f);
    EXPECT_FLOAT_EQ(ai.attackRange, 120.0f);
    // A changed source value shows that the second alert copies nothing: the range stays at 80 and
    // doesn't drop to 5.
    npc.ShootRange = 5;
    npc.onAlert();
    EXPECT_FLOAT_EQ(ai.shootRange, 80.0f);
}

TEST_F(ScriptedTest, EnemyReloadCutSceneHoldsFireReloadsThenAims) {
    // The controller sits on an inactive object: only the fields the cut-scene reads matter.
    GameObject& gmObject = engine->createObject("GamePlay");
    gmObject.setActive(false);
    GamePlayManager& gm = gmObject.addComponent<GamePlayManager>();
    GamePlayManager::instance = Ref<GamePlayManager>(&gm);
    GameObject& level = engine->createObject("Level");
    gm.currentLevelScript = Ref<LevelScript>(&level.addComponent<LevelScript>());
    GameObject& enemy = engine->createObject("Gunman", &level.transform());
    Animation& a = enemy.addComponent<Animation>();
    a.addClip(std::make_shared<AnimationClip>("reload", 2.0f, WrapMode::Loop));
    a.addClip(std::make_shared<AnimationClip>("shoot", 1.0f, WrapMode::Loop));
    AI& ai = enemy.addComponent<AI>();
    // A non-zero speed and a waypoint group are set beforehand, so that the checks can see the
    // cut-scene take both away.
    ai.speedAmt = 3.0f;
    ai.waypointGroup = Ref<WaypointGroup>(&level.addComponent<WaypointGroup>());

    GameObject& scene = engine->createObject("ReloadCutScene");
    scene.addComponent<AllEnemiesReloadAnim>();
    engine->run(1);
    EXPECT_TRUE(gm.CutSceneRunning);
    EXPECT_FLOAT_EQ(ai.speedAmt, 0.0f);
    EXPECT_FALSE(ai.waypointGroup);
    runFor(0.5);
    EXPECT_TRUE(a.isPlaying("reload"));
    // The clock reaches 2.8 s, past the 2 s reload clip, and the scene must still be running while
    // the enemy aims. By 4.2 s it must have let go.
    runFor(2.3);
    EXPECT_TRUE(a.isPlaying("shoot"));
    EXPECT_TRUE(gm.CutSceneRunning);
    runFor(1.4);
    EXPECT_FALSE(gm.CutSceneRunning);
    // The instance is static and would carry over into later tests. The checks above use EXPECT,
    // which doesn't leave the function, so this line is reached even when one of them fails.
    GamePlayManager::instance = nullptr;
}

}  // namespace

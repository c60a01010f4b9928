// The level-specific scripts: the prison yard's prisoners, the briefcase handover, the courier,
// the robber, the storm, the flickering light and the special weapon step.
#include <string>
#include <vector>

#include "CharacterTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "economy/Constants.hpp"
#include "economy/WeaponList.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/AnimationClip.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/render/Light.hpp"
#include "platform/ui/Button.hpp"
#include "setpieces/BreifcaseExchange.hpp"
#include "setpieces/Level3.hpp"
#include "setpieces/Level3WeaponSelection.hpp"
#include "setpieces/LightBehaviorAuto.hpp"
#include "setpieces/PrisonEscapeLevel.hpp"
#include "setpieces/ThunderStormStarter.hpp"
#include "setpieces/level9robbery.hpp"

using namespace platform;
using A = CharacterAnimEnum;

namespace {

// LEVEL_END is static and shared by the whole process. It is cleared before and after each test,
// because one prison test sets it to true and a later level would otherwise begin as already
// ended.
struct ScriptsTest : peopletest::PeopleFixture {
    void SetUp() override {
        PeopleFixture::SetUp();
        SessionManager::LEVEL_END = false;
    }
    void TearDown() override {
        SessionManager::LEVEL_END = false;
        PeopleFixture::TearDown();
    }

    // A person on a straight route along +z, its path follower off until its script starts it.
    CharacterBehaviour& person(const std::string& name, Transform* parent = nullptr) {
        GameObject& route = engine->createObject(name + "Route");
        route.addComponent<WaypointPath>().points = {Vec3(0, 0, 0), Vec3(0, 0, 20), Vec3(0, 0, 40)};
        GameObject& g = engine->createObject(name, parent);
        g.addComponent<Animation>();
        auto& pf = g.addComponent<PathFollower>();
        pf.path = Ref<WaypointPath>(route.getComponent<WaypointPath>());
        // With both switches off the walker stands still until something starts the follower, so
        // any movement seen in a test comes from the script under test.
        pf.startOnAwake = false;
        pf.setEnabled(false);
        auto& cb = g.addComponent<CharacterBehaviour>();
        // The animation states and the two speeds are set to known values because tests compare
        // _currentAnimstate and judge distances from a walk of 1 and a run of 3 units a second.
        cb.startAnimState = A::walking_inPlace;
        cb._walkAnimState = A::walking_inPlace;
        cb._runAnimState = A::standard_run_inPlace;
        cb._alertAnimState = A::Alert_02;
        cb._walkSpeed = 1.0f;
        cb._runSpeed = 3.0f;
        return cb;
    }
};

// --- Prison yard --------------------------------------------------------------------------------

struct PrisonYard : ScriptsTest {
    LevelScript* level = nullptr;
    PrisonEscapeLevel* yard = nullptr;

    // Each template gets an index in its name, which is how the tests recognise whose copy was
    // released. With zero templates the yard still exists but its array is empty.
    void build(int templates) {
        GameObject& root = engine->createObject("Level");
        level = &root.addComponent<LevelScript>();
        yard = &root.addComponent<PrisonEscapeLevel>();
        GameObject& cells = engine->createObject("Cells", &root.transform());
        for (int i = 0; i < templates; ++i) {
            CharacterBehaviour& p = person("Prisoner" + std::to_string(i), &cells.transform());
            p.type = CharacterTypeEnum::ENEMY;
            p.gameObject().setActive(false);  // templates wait in the cells, out of the level's count
            yard->prisonersArr.emplace_back(&p.gameObject());
        }
    }
    // Released prisoners are copies whose names may carry a suffix, so names are cut to the nine
    // characters of "Prisoner0". That works for indices 0 to 9. Empty references are skipped.
    std::vector<std::string> releasedNames() const {
        std::vector<std::string> out;
        for (const auto& r : yard->released())
            if (r) out.push_back(r->name().substr(0, std::string("Prisoner0").size()));
        return out;
    }
};

TEST_F(PrisonYard, ReleasesEveryFiveSecondsInTemplateOrderAndNoneAfterTheLevelEnds) {
    build(3);
    yard->GamePlayManager_OnStartGamePlay();
    // The checks sit 0.1 s either side of the five-second mark: nobody at 4.9 s, one at 5.1 s.
    runFor(4.9);
    EXPECT_TRUE(yard->released().empty());
    runFor(0.2);
    ASSERT_EQ(yard->released().size(), 1u);
    runFor(20.0);  // 25.1 s in: five prisoners
    // Releases fall at 5, 10, 15, 20 and 25 s. With three templates the fourth release wraps round
    // to index 0 and the fifth to index 1.
    EXPECT_EQ(releasedNames(),
              (std::vector<std::string>{"Prisoner0", "Prisoner1", "Prisoner2", "Prisoner0", "Prisoner1"}));

    // Each one joins the level's people and walks out at once.
    EXPECT_EQ(level->characters.size(), 5u);
    for (const auto& r : yard->released()) {
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->activeInHierarchy());
        EXPECT_EQ(r->getComponent<CharacterBehaviour>()->_currentAnimstate, A::walking_inPlace);
    }

    // The level ends in the middle of a wait: the prisoner due then is not created.
    runFor(2.0);
    // The clock stands at 27.1 s and the next release is due at 30 s, so the flag changes during a
    // wait. The 30 s that follow would otherwise have brought six more, from 30 to 55 s.
    SessionManager::LEVEL_END = true;
    runFor(30.0);
    EXPECT_EQ(yard->released().size(), 5u);
    EXPECT_EQ(level->characters.size(), 5u);
}

TEST_F(PrisonYard, StopsWhenTold) {
    build(2);
    yard->GamePlayManager_OnStartGamePlay();
    runFor(5.1);
    // One prisoner came out at 5 s. Without the stop, the next 20 s would have added those due at
    // 10, 15, 20 and 25 s.
    yard->stopPrisonerGeneration();
    runFor(20.0);
    EXPECT_EQ(yard->released().size(), 1u);
}

TEST_F(PrisonYard, AnEmptyListOfTemplatesReleasesNobody) {
    build(0);
    yard->GamePlayManager_OnStartGamePlay();
    // Sixteen seconds pass three release times, at 5, 10 and 15 s, so an attempt to pick from the
    // empty list would show up here.
    runFor(16.0);
    EXPECT_TRUE(yard->released().empty());
    EXPECT_TRUE(level->characters.empty());
}

// --- Briefcase handover -------------------------------------------------------------------------

struct Handover : ScriptsTest {
    CharacterBehaviour* walker = nullptr;
    BreifcaseExchange* exchange = nullptr;
    GameObject* briefcase = nullptr;
    PathFollower* path = nullptr;

    // The active state of the briefcase is what says whether this walker carries it, so one flag
    // sets up either the seller or the buyer. He is already walking for a second before a test
    // stops him, which makes the stop a real change.
    void build(bool carrying) {
        walker = &person("Seller");
        briefcase = &engine->createObject("Briefcase", &walker->transform());
        briefcase->setActive(carrying);
        exchange = &walker->gameObject().addComponent<BreifcaseExchange>();
        exchange->briefCase = Ref<GameObject>(briefcase);
        // The timings in the tests below hang on this value: the case swaps after 10 s of talk and
        // the walk resumes 2 s later.
        exchange->talkingTime = 10.0f;
        path = walker->getComponent<PathFollower>();
        walker->startCharacterBehaviour();
        path->startFollowing();
        runFor(1.0);
    }
    float z() const { return walker->transform().position().z; }
};

TEST_F(Handover, StopsSwapsTheCaseAndWalksOn) {
    build(true);
    exchange->StopForBriefcaseExchanging();
    EXPECT_EQ(walker->_currentAnimstate, A::Suitcase_idle);
    // Position is taken right after the stop and compared through the talk and the pause after it,
    // so drift while the follower should be halted fails the test.
    const float stoppedAt = z();
    runFor(9.9);
    EXPECT_NEAR(z(), stoppedAt, 1e-3f);
    EXPECT_TRUE(briefcase->activeSelf());
    runFor(0.2);  // the talk is over: the case changes hands
    EXPECT_FALSE(briefcase->activeSelf());
    EXPECT_NEAR(z(), stoppedAt, 1e-3f);
    // This reaches 12.1 s after the stop, just past the 10 s talk and the 2 s pause.
    runFor(2.0);  // two seconds later he walks on, empty-handed
    EXPECT_EQ(walker->_currentAnimstate, A::walking_inPlace);
    runFor(1.0);
    // About 1.1 s of walking at speed 1 should cover about one unit, so half a unit leaves slack
    // for frame timing.
    EXPECT_GT(z(), stoppedAt + 0.5f);
    EXPECT_FALSE(exchange->exchanging());
}

TEST_F(Handover, TheBuyerWalksOffWithTheCase) {
    build(false);
    exchange->StopForBriefcaseExchanging();
    // Starting without the case picks the unarmed idle rather than the suitcase one. After the
    // swap the walk changes the same way, to the suitcase walk.
    EXPECT_EQ(walker->_currentAnimstate, A::unarmed_idle_01);
    runFor(12.2);
    EXPECT_TRUE(briefcase->activeSelf());
    EXPECT_EQ(walker->_currentAnimstate, A::Suitcase_walk);
}

TEST_F(Handover, AnAlertAnywhereCutsItShortWithTheCaseAsItWas) {
    build(true);
    // The bystander has no reference to the exchange, nor the exchange to him. His alert must
    // reach it by a route that does not depend on who raised it.
    CharacterBehaviour& bystander = person("Bystander");
    exchange->StopForBriefcaseExchanging();
    const float stoppedAt = z();
    runFor(3.0);
    bystander.onAlert();
    EXPECT_FALSE(exchange->exchanging());
    runFor(1.0);
    EXPECT_GT(z(), stoppedAt + 0.5f) << "the walker resumes at once";
    // By now 16 s have passed since the stop, well beyond the 10 s at which the swap would have
    // come. The case still being active shows that the pending swap was dropped and not merely
    // delayed.
    runFor(12.0);
    EXPECT_TRUE(briefcase->activeSelf()) << "the swap never happens";
}

// --- Courier and robber ---------------------------------------------------------------------------

TEST_F(ScriptsTest, TheCourierRunsWhenTheLevelIsAlerted) {
    CharacterBehaviour& courier = person("Courier");
    auto& anim = *courier.getComponent<Animation>();
    // The clip is registered under the same name as animationName, because isPlaying looks for a
    // clip by that name and the animation component starts without any.
    anim.addClip(std::make_shared<AnimationClip>("standard_run_inPlace", 1.0f, WrapMode::Loop));
    auto& script = engine->createObject("Level").addComponent<Level3>();
    script.characterBehaviour = Ref<CharacterBehaviour>(&courier);
    script.splineMove = Ref<PathFollower>(courier.getComponent<PathFollower>());
    script.animation = Ref<Animation>(&anim);
    script.animationName = "standard_run_inPlace";
    runFor(0.5);
    // The follower is still off, so this is where the courier waits. Two seconds at run speed 3
    // could carry him about six units, and the test asks for more than one.
    const float before = courier.transform().position().z;
    script.OnAlertFilesGuy();
    runFor(2.0);
    EXPECT_GT(courier.transform().position().z, before + 1.0f);
    EXPECT_TRUE(anim.isPlaying("standard_run_inPlace"));
}

TEST_F(ScriptsTest, ADeadCourierStaysPut) {
    CharacterBehaviour& courier = person("Courier");
    // Set before the alert so that the script sees a dead courier when it decides whether to start
    // the follower. The start of the route is z = 0, where he must remain.
    courier.isDead = true;
    auto& script = engine->createObject("Level").addComponent<Level3>();
    script.characterBehaviour = Ref<CharacterBehaviour>(&courier);
    script.splineMove = Ref<PathFollower>(courier.getComponent<PathFollower>());
    script.OnAlertFilesGuy();
    runFor(2.0);
    EXPECT_NEAR(courier.transform().position().z, 0.0f, 1e-3f);
}

TEST_F(ScriptsTest, TheRobberIsHarmlessForFourSeconds) {
    GameObject& robber = engine->createObject("Robber");
    // Inactive while both components are added, so they wake together and the script can find the
    // AI beside it. The ranges are already zero when activation returns, with no frame run in
    // between.
    robber.setActive(false);
    AI& ai = robber.addComponent<AI>();
    robber.addComponent<level9robbery>();
    robber.setActive(true);
    EXPECT_EQ(ai.listenRange, 0.0f);
    EXPECT_EQ(ai.shootRange, 0.0f);
    EXPECT_EQ(ai.attackRange, 0.0f);
    // The ranges are read at 3.9 s and 4.1 s, on either side of the four-second change from 0 to
    // 1000.
    runFor(3.9);
    EXPECT_EQ(ai.shootRange, 0.0f);
    runFor(0.2);
    EXPECT_EQ(ai.listenRange, 1000.0f);
    EXPECT_EQ(ai.shootRange, 1000.0f);
    EXPECT_EQ(ai.attackRange, 1000.0f);
}

// --- Storm and flickering light ---------------------------------------------------------------------

TEST_F(ScriptsTest, LightningIsOrderedEveryTenSecondsFromTwo) {
    GameObject& storm = engine->createObject("Storm");
    // An intensity unlike a round default shows that the flash gives back the light's own value
    // when it ends.
    storm.addComponent<Light>().intensity = 0.2f;
    auto& strike = storm.addComponent<LightningStrike>();
    // Takes the wait between order and flash out of the test, so the flash falls inside the 0.6 s
    // between the order at 2 s and the check at 2.6 s.
    strike.maxDelay = 0.0f;
    auto& starter = engine->createObject("Starter").addComponent<ThunderStormStarter>();
    starter.thunderStormObjects = {Ref<GameObject>(&storm)};
    runFor(1.9);
    EXPECT_EQ(starter.strikesOrdered(), 0);
    runFor(0.2);
    EXPECT_EQ(starter.strikesOrdered(), 1);
    runFor(0.5);
    EXPECT_EQ(strike.flashes(), 1);
    EXPECT_FLOAT_EQ(storm.getComponent<Light>()->intensity, 0.2f) << "the flash is over";
    runFor(9.3);  // 11.9 s
    EXPECT_EQ(starter.strikesOrdered(), 1);
    runFor(0.2);
    EXPECT_EQ(starter.strikesOrdered(), 2);
    runFor(20.0);  // 32.1 s: orders at 2, 12, 22 and 32
    EXPECT_EQ(starter.strikesOrdered(), 4);
}

// Here scaleX is the period in seconds and scaleY divides the curve's value. elapsed is the time
// asked of intensityAt.
struct FlickerCase {
    const char* name;
    float scaleX, scaleY, elapsed;
    float expected;
};
// The test library finds PrintTo through the type's namespace and so reports a failing case by
// name instead of by raw bytes.
void PrintTo(const FlickerCase& c, std::ostream* os) { *os << c.name; }

class Flicker : public ScriptsTest, public ::testing::WithParamInterface<FlickerCase> {};

TEST_P(Flicker, FollowsTheCurveOverItsPeriodAndHoldsOnABadScale) {
    const FlickerCase& c = GetParam();
    GameObject& lamp = engine->createObject("Lamp");
    // Inactive while the curve and scales are set, so the component starts with the values of the
    // case.
    lamp.setActive(false);
    lamp.addComponent<Light>();
    auto& flicker = lamp.addComponent<LightBehaviorAuto>();
    flicker.LightCurve = AnimationCurve::Linear(0.0f, 2.0f, 1.0f, 0.0f);
    flicker.GraphScaleX = c.scaleX;
    flicker.GraphScaleY = c.scaleY;
    lamp.setActive(true);
    // Elapsed time is divided by scaleX before the curve is read. In "half_way" 1.0 / 2.0 gives
    // 0.5, where the line from 2 to 0 stands at 1.0. With scaleY 4 that same point gives 1.0 / 4 =
    // 0.25.
    EXPECT_FLOAT_EQ(flicker.intensityAt(c.elapsed), c.expected);
    runFor(0.5);
    // Running frames takes the bad scales through the component's own update as well. A division
    // by zero there would leave an infinite or not-a-number intensity.
    EXPECT_TRUE(std::isfinite(lamp.getComponent<Light>()->intensity));
}

// The last three cases expect 2.0, the value of the curve's first key. For a zero scaleY that
// differs from the 1.0 the curve has at that time, so the fallback is visible. Test names may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scales, Flicker,
                         ::testing::Values(FlickerCase{"start_of_period", 2.0f, 1.0f, 0.0f, 2.0f},
                                           FlickerCase{"half_way", 2.0f, 1.0f, 1.0f, 1.0f},
                                           FlickerCase{"divided_by_scale_y", 2.0f, 4.0f, 1.0f, 0.25f},
                                           FlickerCase{"scale_x_zero_holds_first_value", 0.0f, 1.0f, 0.7f, 2.0f},
                                           FlickerCase{"scale_x_negative_holds_first_value", -1.0f, 1.0f, 0.7f, 2.0f},
                                           FlickerCase{"scale_y_zero_holds_first_value", 2.0f, 0.0f, 1.0f, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptsTest, TheLightStartsANewPeriodOnceOneHasPassed) {
    GameObject& lamp = engine->createObject("Lamp");
    auto& light = lamp.addComponent<Light>();
    auto& flicker = lamp.addComponent<LightBehaviorAuto>();
    flicker.LightCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    flicker.GraphScaleX = 1.0f;
    // The lamp was active before its curve and period were set, so the component is enabled again
    // by hand to begin with them.
    flicker.onEnable();
    runFor(0.5);
    EXPECT_NEAR(light.intensity, 0.5f, 0.05f);
    runFor(0.7);  // past the period: the curve starts over
    // At 1.2 s a period of 1 s has restarted and the intensity is near 0.2. A curve that stopped
    // at its end would still give 1.
    EXPECT_LT(light.intensity, 0.4f);
}

// --- Special weapon step ------------------------------------------------------------------------------

struct WeaponStep : ScriptsTest {
    GameObject* screen = nullptr;
    Level3SpecialWeaponSelection* step = nullptr;
    Button* weapons[4] = {};
    Button* play = nullptr;
    GameObject* back = nullptr;
    int weapon2Clicks = 0;

    void build() {
        screen = &engine->createObject("WeaponSelection");
        screen->setActive(false);
        step = &screen->addComponent<Level3SpecialWeaponSelection>();
        for (int i = 0; i < 4; ++i)
            weapons[i] =
                &engine->createObject("Weapon" + std::to_string(i + 1), &screen->transform()).addComponent<Button>();
        play = &engine->createObject("Play", &screen->transform()).addComponent<Button>();
        back = &engine->createObject("Back", &screen->transform());
        // Counts real clicks on the second weapon, to show that SelectWeapon goes through the
        // button's own onClick.
        weapons[1]->onClick.addListener([this] { ++weapon2Clicks; });
        step->weapon1 = Ref<Button>(weapons[0]);
        step->weapon2 = Ref<Button>(weapons[1]);
        step->weapon3 = Ref<Button>(weapons[2]);
        step->weapon4 = Ref<Button>(weapons[3]);
        step->play = Ref<Button>(play);
        step->backButton = Ref<GameObject>(back);
    }
    void open() {
        screen->setActive(true);
        // A few frames let the step's start and update settle the buttons before a test reads
        // them.
        runFor(0.2);
    }
    void close() { screen->setActive(false); }
};

TEST_F(WeaponStep, OnlyTheSecondWeaponTheFirstTimeAndAPlayerShortOfCoinsIsGrantedTheDifference) {
    // The value 1 arms the step, and opening the screen moves it to 2, so that it does not run
    // again.
    StoredSettings::setInt("level4weaponupgrade", 1);
    Sniper::Constants::SetCoins(400);
    build();
    open();
    EXPECT_TRUE(step->stepRunning());
    EXPECT_EQ(StoredSettings::getInt("level4weaponupgrade", 0), 2);
    EXPECT_FALSE(weapons[0]->interactable);
    EXPECT_TRUE(weapons[1]->interactable);
    EXPECT_FALSE(weapons[2]->interactable);
    EXPECT_FALSE(weapons[3]->interactable);
    EXPECT_FALSE(play->interactable);
    EXPECT_FALSE(back->activeSelf());
    // Without the grant this screen would have no way out: BACK is hidden and PLAY waits for a
    // weapon the player cannot pay for.
    const Sniper::WeaponList* list = Sniper::WeaponList::Instance();
    ASSERT_NE(list, nullptr);
    // The price is read from the weapon list, so a new price does not break the test as long as it
    // stays above the 400 coins the player has.
    const int price = list->weapons[Level3SpecialWeaponSelection::kSecondRifle].unlockPrice;
    // The grant covers the shortfall and no more: the player ends with exactly the price.
    EXPECT_EQ(step->grantedCoins(), price - 400);
    EXPECT_EQ(Sniper::Constants::GetCoins(), price);

    step->SelectWeapon();
    EXPECT_EQ(weapon2Clicks, 1);
    step->OnEquip();
    runFor(0.2);
    EXPECT_TRUE(play->interactable) << "once equipped, PLAY opens";
}

// The balance must cover the price for the grant to be zero, and be at least 3000 for OnBuy to
// lock the weapon. 5000 is meant to do both.
TEST_F(WeaponStep, APlayerWhoCanPayIsGrantedNothing) {
    StoredSettings::setInt("level4weaponupgrade", 1);
    Sniper::Constants::SetCoins(5000);
    build();
    open();
    EXPECT_EQ(step->grantedCoins(), 0);
    EXPECT_EQ(Sniper::Constants::GetCoins(), 5000);
    step->OnBuy();  // with 3000 or more, the bought weapon locks and PLAY waits for the equip
    runFor(0.2);
    EXPECT_FALSE(weapons[1]->interactable);
    EXPECT_FALSE(play->interactable);
}

TEST_F(WeaponStep, RunsOnceAndNotBeforeTheFourthLevel) {
    build();
    open();  // "level4weaponupgrade" unset: nothing restricted
    EXPECT_FALSE(step->stepRunning());
    EXPECT_TRUE(play->interactable);
    EXPECT_TRUE(back->activeSelf());
    close();
    StoredSettings::setInt("level4weaponupgrade", 1);
    Sniper::Constants::SetCoins(100);
    open();
    EXPECT_TRUE(step->stepRunning());
    close();
    // The earlier run hid BACK and locked the buttons. They are restored by hand so that a second
    // run of the step would be seen to restrict them again.
    back->setActive(true);
    play->setInteractable(true);
    weapons[0]->setInteractable(true);
    open();  // the second time: "level4weaponupgrade" is 2
    EXPECT_FALSE(step->stepRunning());
    EXPECT_TRUE(play->interactable);
    EXPECT_TRUE(weapons[0]->interactable);
    EXPECT_TRUE(back->activeSelf());
}

// A player who bought the second rifle for the fourth mission has nothing left to buy: a PLAY
// locked until a purchase would never open, and with BACK hidden the screen would trap them.
TEST_F(WeaponStep, APlayerWhoOwnsTheSecondWeaponIsNotHeld) {
    StoredSettings::setInt("level4weaponupgrade", 1);
    Sniper::Constants::SetWeaponLockStatus(0, Level3SpecialWeaponSelection::kSecondRifle, 1);
    // Too few coins on purpose: if the step ran in spite of the ownership, a grant would show in
    // grantedCoins.
    Sniper::Constants::SetCoins(100);
    build();
    open();
    EXPECT_FALSE(step->stepRunning());
    EXPECT_TRUE(play->interactable);
    EXPECT_TRUE(weapons[0]->interactable);
    EXPECT_TRUE(back->activeSelf());
    EXPECT_EQ(step->grantedCoins(), 0);
    // The step is over: the menu opens on the level cards again.
    EXPECT_EQ(StoredSettings::getInt("level4weaponupgrade", -1), 0);
}

}  // namespace

namespace {

// The prison yard as the level file writes it: three inmates break out, then the police van
// pulls up at the gate and no more come.
TEST_F(ScriptsTest, TheYardLevelReleasesThreeInmatesBeforeTheVanArrives) {
    GameObject* level = buildContent("prefabs/levels/Level21");
    ASSERT_NE(level, nullptr);
    level->setActive(true);
    runFor(0.1);
    auto* yard = level->getComponent<PrisonEscapeLevel>();
    auto* script = level->getComponent<LevelScript>();
    ASSERT_NE(yard, nullptr);
    ASSERT_NE(script, nullptr);
    // Activating the level is not enough to begin play, so the test starts the script itself.
    script->startGame();
    // At the five-second pace of the yard tests, 40 s would allow eight releases. Stopping at
    // three shows that something in the level ended them.
    runFor(40.0);
    EXPECT_EQ(yard->released().size(), 3u);
    // A missing "Van" child gives null and fails the next check instead of being dereferenced.
    GameObject* van = level->transform().find("Van") ? &level->transform().find("Van")->gameObject() : nullptr;
    ASSERT_NE(van, nullptr);
    EXPECT_NEAR(van->transform().position().z, 60.0f, 1.0f) << "the van is at the gate";
}

// The handover as the park level writes it: both men stop at the meeting point, the case
// changes hands, and each walks on.
TEST_F(ScriptsTest, TheParkLevelsHandoverSwapsTheCase) {
    GameObject* level = buildContent("prefabs/levels/Level23");
    ASSERT_NE(level, nullptr);
    level->setActive(true);
    runFor(0.1);
    auto* script = level->getComponent<LevelScript>();
    ASSERT_NE(script, nullptr);
    script->startGame();
    Transform* seller = level->transform().find("People/Seller");
    Transform* buyer = level->transform().find("People/Buyer");
    // Each lookup is asserted before the next step uses its result, so a renamed person or a lost
    // component fails here rather than crashing.
    ASSERT_TRUE(seller && buyer);
    auto* sellerCase = seller->gameObject().getComponent<BreifcaseExchange>();
    auto* buyerCase = buyer->gameObject().getComponent<BreifcaseExchange>();
    ASSERT_TRUE(sellerCase && buyerCase);
    ASSERT_TRUE(sellerCase->briefCase && buyerCase->briefCase);
    EXPECT_TRUE(sellerCase->briefCase->activeSelf());
    EXPECT_FALSE(buyerCase->briefCase->activeSelf());
    // By 26 s both walkers must have reached the meeting point and still be talking. By 40 s the
    // swap is over, so a change of walking speed, route or talking time in the level can break
    // these two checks.
    runFor(26.0);
    EXPECT_TRUE(sellerCase->exchanging());
    EXPECT_TRUE(buyerCase->exchanging());
    runFor(14.0);
    EXPECT_FALSE(sellerCase->briefCase->activeSelf());
    EXPECT_TRUE(buyerCase->briefCase->activeSelf());
    EXPECT_FALSE(sellerCase->exchanging());
}

}  // namespace

// The brain's passes: the start decision, routes walked back and forth, hits that sharpen the
// eyes, giving up, reloads, the cut-scene hold, and the faults of the set-up and spawn chance.
#include "AITest_Support.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

namespace {

// Runs real enemies in a small world and reads their public state after a stretch of game time. An
// enemy is usually created inactive, given its route, speeds or chances, and then activated, which
// runs the set-up and the start decision. From there runFor or single frames let its routines
// work, though some tests stop them and call one step directly. Health, the target registry and
// the mission's flags are the shared state through which the brain's choices show.
struct Brain : aitest::AIFixture {
    // Makes one child per point, in the order given, so at(0) is the first point and indexOf gives
    // its place in the list.
    WaypointGroup& route(const std::string& name, const std::vector<Vec3>& points) {
        GameObject& g = engine->createObject(name);
        for (size_t i = 0; i < points.size(); ++i) {
            GameObject& p = engine->createObject("P" + std::to_string(i), &g.transform());
            p.transform().setPosition(points[i]);
        }
        WaypointGroup& w = g.addComponent<WaypointGroup>();
        // Comes after the children are made, since the group is given its waypoints in no other
        // way.
        w.collect();
        return w;
    }
    // A stand-in mission controller whose flags the brain reads.
    GamePlayManager& mission() {
        GameObject& g = engine->createObject("GamePlay");
        // Inactive before the component is added, so the controller does not start a mission of
        // its own.
        g.setActive(false);
        GamePlayManager& gm = g.addComponent<GamePlayManager>();
        GamePlayManager::instance = Ref<GamePlayManager>(&gm);
        return gm;
    }
    void TearDown() override {
        // Reset even when a test did not call mission(); the static pointer would otherwise carry
        // over into the next test.
        GamePlayManager::instance = nullptr;
        AIFixture::TearDown();
    }
};

// Calls PickNextWaypoint directly, without any walking. The ends are not repeated: three waypoints
// give 0, 1, 2, 1, 0. Starting backwards at index 0 changes nothing, because there is no lower
// index and the walk turns round at once, and a single waypoint stays picked.
TEST_F(Brain, WaypointsAreWalkedBackAndForth) {
    struct Case {
        int count;
        bool startBackwards;
        std::vector<int> visits;  // from index 0
    };
    const Case cases[] = {
        {1, false, {0, 0, 0}},
        {1, true, {0, 0, 0}},
        {2, false, {0, 1, 0, 1, 0}},
        {2, true, {0, 1, 0, 1, 0}},
        {3, false, {0, 1, 2, 1, 0, 1, 2}},
        {3, true, {0, 1, 2, 1, 0, 1}},
        {4, false, {0, 1, 2, 3, 2, 1, 0, 1}},
        {4, true, {0, 1, 2, 3, 2, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.startBackwards ? " backwards" : " forwards"));
        std::vector<Vec3> pts;
        for (int i = 0; i < c.count; ++i) pts.push_back(Vec3(static_cast<float>(i), 0, 0));
        WaypointGroup& g = route("Route" + std::to_string(c.count) + (c.startBackwards ? "b" : "f"), pts);
        // Kept inactive, so that no patrol routine moves the waypoint on between the calls.
        AI& ai = enemy("Walker", {.active = false});
        ai.waypointGroup = Ref<WaypointGroup>(&g);
        ai.curWayPoint = Ref<Transform>(g.at(0));
        ai.countBackwards = c.startBackwards;
        // The starting waypoint counts as the first visit, so a list of seven visits takes six
        // picks.
        std::vector<int> seen{g.indexOf(ai.curWayPoint.get())};
        while (seen.size() < c.visits.size()) {
            ai.PickNextWaypoint();
            seen.push_back(g.indexOf(ai.curWayPoint.get()));
        }
        EXPECT_EQ(seen, c.visits);
        engine->destroy(ai.gameObject());
    }
}

TEST_F(Brain, StartDecisionPicksOffMeshHuntPatrolOrPost) {
    WaypointGroup& g = route("Route", {Vec3(10, 0, 0), Vec3(10, 0, 10)});
    runFor(1.2);

    // 200 m out, away from the walkable ground, so the agent finds no mesh under it on activation.
    AI& lost = enemy("Lost", {.at = Vec3(200, 0, 0), .active = false});
    lost.gameObject().setActive(true);
    EXPECT_FALSE(lost.agent->isOnNavMesh());
    EXPECT_EQ(routinesOf(lost), 0u) << "off the mesh: idle, no routine";

    // Put on side 1 on purpose: hunting the player has to move it to side 2, and its range and eye
    // height are replaced as well.
    AI& hunter = enemy("Hunter", {.at = Vec3(-10, 0, 0), .faction = 1, .active = false});
    hunter.huntPlayer = true;
    hunter.gameObject().setActive(true);
    EXPECT_EQ(hunter.factionNum, 2);
    EXPECT_FLOAT_EQ(hunter.attackRange, AI::kHuntRange);
    EXPECT_FLOAT_EQ(hunter.targetEyeHeight, 0.5f);
    EXPECT_NEAR(glm::length(hunter.agent->destination() - player->transform().position()), 0.0f, 0.5f);

    AI& walker = enemy("Walker", {.at = Vec3(0, 0, -10), .active = false});
    walker.waypointGroup = Ref<WaypointGroup>(&g);
    // Counts from 1, so 2 means the waypoint at index 1, which lies at (10, 0, 10).
    walker.firstWaypoint = 2;
    walker.gameObject().setActive(true);
    EXPECT_EQ(walker.curWayPoint.get(), g.at(1));
    EXPECT_NEAR(glm::length(walker.agent->destination() - Vec3(10, 0, 10)), 0.0f, 0.5f);

    AI& guard = enemy("Guard", {.at = Vec3(5, 0, -5), .active = false});
    guard.waypointGroup = Ref<WaypointGroup>(&g);
    // Standing watch wins over having a route: no waypoint is chosen and the post is the spot
    // where the guard was placed.
    guard.standWatch = true;
    guard.gameObject().setActive(true);
    EXPECT_FALSE(guard.curWayPoint);
    EXPECT_NEAR(glm::length(guard.startPosition - Vec3(5, 0, -5)), 0.0f, 1e-3f);
    EXPECT_GE(routinesOf(guard), 1u);
}

// The same order as above, but this time walked by the running brain. It is 7 m to the first
// waypoint and then seven legs of 6 m, 49 m in all, or about 12 s at 4 m/s.
TEST_F(Brain, APatrolOfFourWaypointsWalksThereAndBack) {
    WaypointGroup& g = route("Route", {Vec3(-9, 0, -10), Vec3(-3, 0, -10), Vec3(3, 0, -10), Vec3(9, 0, -10)});
    // At least 39 m from the route, to keep the player out of the patrol.
    player->transform().setPosition(Vec3(0, 0, 29));
    AI& ai = enemy("Walker", {.at = Vec3(-9, 0, -17), .faction = 1, .active = false});
    ai.waypointGroup = Ref<WaypointGroup>(&g);
    ai.walkSpeed = 4.0f;
    ai.gameObject().setActive(true);
    std::vector<int> visits{g.indexOf(ai.curWayPoint.get())};
    // Ends at the eighth visit; the 40 s limit keeps a walker that got stuck from hanging the
    // test.
    for (int frame = 0; frame < 60 * 40 && visits.size() < 8; ++frame) {
        engine->run(1);
        // Records a change of the waypoint being headed for, not the arrival there, so the list
        // opens with index 0 while the walker is still on its way.
        const int n = g.indexOf(ai.curWayPoint.get());
        if (n != visits.back()) visits.push_back(n);
    }
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1}));
}

TEST_F(Brain, AOneWaypointRouteBecomesAPost) {
    WaypointGroup& g = route("Route", {Vec3(4, 0, 0)});
    player->transform().setPosition(Vec3(0, 0, 29));
    AI& ai = enemy("Walker", {.at = Vec3(0, 0, 0), .faction = 1, .active = false});
    ai.waypointGroup = Ref<WaypointGroup>(&g);
    ai.gameObject().setActive(true);
    runFor(4.0);
    EXPECT_LT(glm::length(ai.transform().position() - Vec3(4, 0, 0)), ai.pickNextDestDist);
    // The post is the waypoint itself, exact to a millimetre, although the walker may have stopped
    // anywhere within pickNextDestDist of it.
    EXPECT_NEAR(glm::length(ai.startPosition - Vec3(4, 0, 0)), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(ai.stepInterval, -1.0f) << "standing at its post";
}

TEST_F(Brain, AHitSharpensTheEyesSixFoldForSixSeconds) {
    runFor(1.2);
    player->transform().setPosition(Vec3(0, 0, 100));
    AI& ai = enemy("Guard", {.at = Vec3(0, 0, 0), .faction = 1});
    // Six times this is 60 m, which puts the later distances on either side: 100 m is out of reach
    // even after a hit, 40 m only without one.
    ai.attackRange = 10.0f;
    runFor(0.7);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 10.0f);
    // One point of damage, enough to count as a hit without killing the guard.
    ai.CharacterDamageComponent->ApplyDamage(1.0f, Vec3(0.0f), Vec3(0, 0, 100), nullptr, false, false);
    runFor(0.7);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 60.0f);
    EXPECT_FALSE(ai.targetVisible) << "100 m is still beyond 60";
    // Together with the 0.7 s above this is 6.6 s after the hit, just past the six seconds.
    runFor(5.9);
    EXPECT_FLOAT_EQ(ai.attackRangeAmt, 10.0f) << "six seconds after the hit";

    // A player at 40 m is noticed only inside the six seconds after a hit.
    player->transform().setPosition(Vec3(0, 0, 40));
    runFor(0.7);
    EXPECT_FALSE(ai.targetVisible);
    // The first hit has run out by now, so a new one is needed to bring the range from 10 back to
    // 60 m and the player at 40 m into view.
    ai.CharacterDamageComponent->ApplyDamage(1.0f, Vec3(0.0f), Vec3(0, 0, 40), nullptr, false, false);
    runFor(0.7);
    EXPECT_TRUE(ai.targetVisible);
}

// Uses alertTaunt as the sign that the attack is still on: it is set once the alert line is said
// and cleared when the guard gives up.
TEST_F(Brain, AnEnemyThatLosesSightKeepsOnForSixSecondsThenGivesUp) {
    runFor(1.2);
    player->transform().setPosition(Vec3(0, 0, 25));
    AI& ai = enemy("Guard", {.at = Vec3(0, 0, 0), .faction = 1});
    ai.alertSnds = {tone("alert")};
    ai.targetEyeHeight = 3.0f;  // a player up on a roof: its eyes are farther than its feet
    ai.shootRange = 5.0f;       // sees but does not fire
    runFor(0.7);
    ASSERT_TRUE(ai.targetVisible);
    ASSERT_TRUE(ai.alertTaunt) << "the attack loop said its alert line";
    // Still within reach, but the eyes are out of sight range now.
    player->transform().setPosition(Vec3(0, 0, 29.95f));
    runFor(0.7);
    EXPECT_FALSE(ai.targetVisible);
    // 5.2 s since the player moved, still short of six; the next wait brings it to 6.5 s.
    runFor(4.5);
    EXPECT_TRUE(ai.alertTaunt) << "still attacking within the six seconds";
    runFor(1.3);
    EXPECT_FALSE(ai.alertTaunt) << "given up";
    EXPECT_FLOAT_EQ(ai.speedAmt, 0.0f);
}

TEST_F(Brain, NoShotWhileTheReloadCutSceneRuns) {
    GamePlayManager& gm = mission();
    runFor(1.2);
    player->transform().setPosition(Vec3(0, 0, 8));
    // Set before the enemy exists, so that none of its passes runs without the hold.
    gm.CutSceneRunning = true;
    AI& ai = enemy("Gunman", {.at = Vec3(0, 0, 0)});
    runFor(4.0);
    EXPECT_FALSE(ai.shootingStarted);
    EXPECT_FLOAT_EQ(vitals->hitPoints, 100.0f);
    EXPECT_LT(glm::length(ai.transform().position()), 0.5f) << "it stands still";
    gm.CutSceneRunning = false;
    // The same enemy now fires with nothing else changed, which shows that the flag was what held
    // it back.
    runFor(2.0);
    EXPECT_TRUE(ai.shootingStarted);
}

TEST_F(Brain, ReloadsAfterEveryMagazineLessOneShots) {
    // With clips and a magazine of 4 the reload comes after shots 3, 6 and 9; a magazine of 0
    // or less never reloads.
    for (int magazine : {4, 0, -2}) {
        SCOPED_TRACE(magazine);
        // A fresh enemy for each magazine size, so the shot count starts anew.
        AI& ai = enemy("Gunman" + std::to_string(magazine), {.at = Vec3(0, 0, 0), .active = false});
        ai.standWatch = true;
        ai.magzineSize = magazine;
        ai.startReloading = 0.1f;
        ai.reloadTime = 0.2f;
        ai.gameObject().setActive(true);
        // Leaves the shots to the loop below; the brain's own would upset the count.
        ai.stopAllRoutines();
        std::vector<int> reloadedAfter;
        for (int shot = 1; shot <= 9; ++shot) {
            ai.startRoutine(ai.Shoot());
            runFor(0.05);
            // Read 0.05 s into the cycle, before a 0.2 s reload can be over. After the wait below
            // the flag is down again and the reload would go unseen.
            const bool reloading = ai.isReloading;
            // Waits for the shot and the reload both to end, as the next Shoot must not overlap
            // them; 120 frames, two seconds, is the limit.
            for (int i = 0; i < 120 && (!ai.attackFinished || ai.isReloading); ++i) engine->run(1);
            ASSERT_TRUE(ai.attackFinished);
            if (reloading) reloadedAfter.push_back(shot);
        }
        if (magazine == 4)
            EXPECT_EQ(reloadedAfter, (std::vector<int>{3, 6, 9}));
        else
            EXPECT_TRUE(reloadedAfter.empty());
        engine->destroy(ai.gameObject());
        // One frame for the destruction to take effect before the next gunman is placed on the
        // same spot.
        engine->run(1);
    }
}

// The routines put these flags back when they end. Stopped halfway they do not, and a brain left
// with attackFinished false would wait for a shot that is not going on, so the set-up has to reset
// them.
TEST_F(Brain, ABrainStoppedMidShotOrReloadFiresAgainAfterTheSetUp) {
    runFor(1.2);
    player->transform().setPosition(Vec3(2, 0, 8));
    AI& ai = enemy("Gunman", {.at = Vec3(2, 0, 0)});
    runFor(0.5);
    ai.stopAllRoutines();  // as a freeze or a deactivation does in the middle of a cycle
    ai.attackFinished = false;
    ai.isReloading = true;
    ai.turning = true;
    ai.spawned = true;  // the set-up alone, without the start decision
    ai.EnableSetup();
    EXPECT_TRUE(ai.attackFinished);
    EXPECT_FALSE(ai.isReloading);
    EXPECT_FALSE(ai.turning);

    ai.attackFinished = false;
    ai.isReloading = true;
    // Cleared so that finding it true later proves a new shot and not the one from before the
    // stop.
    ai.shootingStarted = false;
    // Lets the start decision run this time, which starts the routines again that were stopped
    // above.
    ai.spawned = false;
    ai.NPCAttackComponent->inaccuracy = 0.0f;
    ai.EnableSetup();
    runFor(3.0);
    EXPECT_TRUE(ai.shootingStarted) << "fires again";
    EXPECT_LT(vitals->hitPoints, 100.0f);
}

TEST_F(Brain, TheSetUpMakesItsTwoSoundSourcesOnce) {
    AI& ai = enemy("Gunman");
    // Counted after the first set-up, so the two sources are already included.
    const size_t sources = ai.gameObject().getComponents<AudioSource>().size();
    AudioSource* voice = ai.vocalFx.get();
    AudioSource* steps = ai.footstepsFx.get();
    // Three set-ups by hand and one more by switching the object off and on; they must reuse the
    // sources, or each would add another pair.
    for (int i = 0; i < 3; ++i) ai.EnableSetup();
    ai.gameObject().setActive(false);
    ai.gameObject().setActive(true);
    EXPECT_EQ(ai.gameObject().getComponents<AudioSource>().size(), sources);
    EXPECT_EQ(ai.vocalFx.get(), voice);
    EXPECT_EQ(ai.footstepsFx.get(), steps);
    EXPECT_FLOAT_EQ(voice->maxDistance, 10.0f);
    EXPECT_FLOAT_EQ(voice->spatialBlend, 1.0f);
    EXPECT_FALSE(steps->playOnAwake);
}

// Chances of 1 and 0 make the outcome certain. The one that vanishes has to leave the level's
// list, raise the event once, stay out of the registry and be destroyed.
TEST_F(Brain, SpawnChanceIsDecidedBeforeTheRegistryAndAVanishedEnemyLeavesTheLevel) {
    GameObject& levelObject = engine->createObject("Level");
    levelObject.setActive(false);
    LevelScript& level = levelObject.addComponent<LevelScript>();
    levelObject.setActive(true);

    AI& stays = enemy("Stays", {.at = Vec3(3, 0, 0), .active = false});
    AI& goes = enemy("Goes", {.at = Vec3(-3, 0, 0), .active = false});
    stays.randomSpawnChance = 1.0f;
    goes.randomSpawnChance = 0.0f;
    // Filled before either enemy is activated, because the one that vanishes has to find itself in
    // the list to be taken out.
    level.AICharacters = {Ref<AI>(&stays), Ref<AI>(&goes)};
    std::vector<AI*> removed;
    auto sub = AI::OnRemovedFromLevel.subscribe([&](AI* a) { removed.push_back(a); });
    Random::seed(3);
    stays.gameObject().setActive(true);
    goes.gameObject().setActive(true);
    // Gives the destruction and the joining of the registry time to happen before they are
    // checked.
    engine->run(2);

    TargetRegistry& reg = engine->system<TargetRegistry>();
    EXPECT_TRUE(reg.contains(stays));
    EXPECT_EQ(reg.count(), 1u) << "the vanished enemy never joined";
    ASSERT_EQ(level.AICharacters.size(), 1u);
    EXPECT_EQ(level.AICharacters[0].get(), &stays);
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(engine->find("Goes"), nullptr);
}

// 200 enemies at 0.3 give 60 on average with a standard deviation of about 6.5, so the margin of
// 20 is some three deviations wide. The seed makes the run repeatable.
TEST_F(Brain, ASpawnChanceOfThreeTenthsLeavesAboutThatShare) {
    int kept = 0;
    Random::seed(11);
    for (int i = 0; i < 200; ++i) {
        AI& ai =
            enemy("E" + std::to_string(i), {.at = Vec3(static_cast<float>(i % 20) - 10.0f, 0, -20), .active = false});
        ai.randomSpawnChance = 0.3f;
        ai.standWatch = true;
        ai.gameObject().setActive(true);
    }
    engine->run(2);
    // Counts by looking names up, so an enemy that vanished must really be gone from the scene by
    // now.
    for (int i = 0; i < 200; ++i) kept += engine->find("E" + std::to_string(i)) ? 1 : 0;
    EXPECT_NEAR(kept, 60, 20);
    // The registry has to agree with the scene: as many entries as enemies left standing.
    EXPECT_EQ(engine->system<TargetRegistry>().count(), static_cast<size_t>(kept));
}

// One enemy dies without loose limbs and one with a ragdoll. Both ways must take it out of the
// registry, or others could go on choosing a dead target.
TEST_F(Brain, BothDeathsLeaveTheRegistry) {
    AI& corpse = enemy("Corpse", {.at = Vec3(3, 0, -5)});
    AI& ragdoll = enemy("Ragdoll", {.at = Vec3(-3, 0, -5), .active = false});
    // The limbs with colliders and rigid bodies are what make this enemy a ragdoll, and they are
    // attached before activation so that its set-up can find them.
    for (const char* limb : {"Chest", "Head"}) {
        GameObject& part = engine->createObject(limb, &ragdoll.transform());
        part.addComponent<BoxCollider>().setSize(Vec3(0.3f));
        part.addComponent<Rigidbody>();
    }
    ragdoll.gameObject().setActive(true);
    engine->run(2);
    TargetRegistry& reg = engine->system<TargetRegistry>();
    ASSERT_EQ(reg.count(), 2u);
    corpse.CharacterDamageComponent->ApplyDamage(500.0f, Vec3(0.0f), Vec3(0.0f), nullptr, true, false);
    // Checked straight after the fatal damage with no frame in between: the enemy leaves at once.
    EXPECT_FALSE(reg.contains(corpse));
    CharacterDamage& d = *ragdoll.CharacterDamageComponent;
    ASSERT_TRUE(d.hasRagdoll());
    d.ApplyDamage(500.0f, Vec3(0.0f), Vec3(0.0f), nullptr, true, false);
    EXPECT_FALSE(reg.contains(ragdoll));
    EXPECT_EQ(reg.count(), 0u);
}

// Within 5 m there is just the enemy of the same side at 2 m, which does not count, so nothing is
// found. Within 20 m the hostile at 6 m wins over the one at 12 m.
TEST_F(Brain, TheRegistryFindsTheClosestEnemyOfAnotherSideInRange) {
    AI& friendGuard = enemy("Friend", {.at = Vec3(0, 0, 0), .faction = 1});
    AI& near = enemy("Near", {.at = Vec3(6, 0, 0), .faction = 2});
    enemy("Far", {.at = Vec3(-12, 0, 0), .faction = 2});
    enemy("SameSide", {.at = Vec3(2, 0, 0), .faction = 1});
    engine->run(2);
    TargetRegistry& reg = engine->system<TargetRegistry>();
    EXPECT_EQ(reg.closestHostile(friendGuard, friendGuard, friendGuard.transform().position(), 5.0f, 1), nullptr);
    EXPECT_EQ(reg.closestHostile(friendGuard, friendGuard, friendGuard.transform().position(), 20.0f, 1),
              static_cast<RegisteredFighter*>(&near));
    // The search does more than return a result: it also writes the target it found into the enemy
    // it searches for.
    EXPECT_EQ(friendGuard.target.get(), &near.transform());
    EXPECT_EQ(friendGuard.TargetAIComponent.get(), &near);
    // With the nearest hostile dead, the same search has to fall through to the one at 12 m.
    near.CharacterDamageComponent->ApplyDamage(500.0f, Vec3(0.0f), Vec3(0.0f), nullptr, false, false);
    RegisteredFighter* next = reg.closestHostile(friendGuard, friendGuard, Vec3(0.0f), 20.0f, 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(&next->fighterTransform(), &engine->find("Far")->transform()) << "the dead are not chosen";
}

}  // namespace

namespace {

// Needs neither the route helper nor the mission controller, so it builds on the common fixture
// alone.
struct BrainMore : aitest::AIFixture {};

// The waypoints are at x = -8, -2 and 4. The walk is 6 m to the first and 12 m along the route,
// about 4.5 s at 4 m/s, so 12 s leaves ample time.
TEST_F(BrainMore, ThePatrolOnceRouteEndsAsAPostAtItsLastWaypoint) {
    GameObject& g = engine->createObject("Route");
    for (int i = 0; i < 3; ++i)
        engine->createObject("P" + std::to_string(i), &g.transform())
            .transform()
            .setPosition(Vec3(-8.0f + 6.0f * i, 0, -10));
    WaypointGroup& route = g.addComponent<WaypointGroup>();
    route.collect();
    player->transform().setPosition(Vec3(0, 0, 29));
    AI& ai = enemy("Walker", {.at = Vec3(-8, 0, -16), .faction = 1, .active = false});
    ai.waypointGroup = Ref<WaypointGroup>(&route);
    ai.patrolOnce = true;
    ai.walkSpeed = 4.0f;
    ai.gameObject().setActive(true);
    runFor(12.0);
    EXPECT_EQ(ai.curWayPoint.get(), route.at(2));
    EXPECT_LT(glm::length(ai.transform().position() - Vec3(4, 0, -10)), ai.pickNextDestDist);
    EXPECT_NEAR(glm::length(ai.startPosition - Vec3(4, 0, -10)), 0.0f, 1e-3f) << "its post is the last waypoint";
    // Long enough for a walker that turned back to have left the post.
    runFor(3.0);
    EXPECT_LT(glm::length(ai.transform().position() - Vec3(4, 0, -10)), ai.pickNextDestDist) << "and it stays";
}

TEST_F(BrainMore, TheFirstTauntOfAnAttackComesAfterTheAlertLine) {
    runFor(1.2);
    player->transform().setPosition(Vec3(0, 0, 25));
    AI& ai = enemy("Guard", {.at = Vec3(0, 0, 0), .faction = 2, .active = false});
    auto alert = tone("alert");
    auto taunt = tone("taunt");
    ai.alertSnds = {alert};
    ai.tauntSnds = {taunt};
    // A chance of 1 makes the taunt certain once its delay of 0.5 s is over.
    ai.tauntChance = 1.0f;
    ai.tauntDelay = 0.5f;
    ai.shootRange = 5.0f;
    ai.gameObject().setActive(true);
    // Shorter than the taunt delay, so the alert line is still the last one said.
    runFor(0.4);
    ASSERT_TRUE(ai.alertTaunt);
    // Both lines use the same source, so its clip tells which was said last.
    EXPECT_EQ(ai.vocalFx->clip, alert);
    EXPECT_FLOAT_EQ(ai.vocalFx->volume, ai.alertVol);
    runFor(1.0);
    EXPECT_EQ(ai.vocalFx->clip, taunt) << "taunts follow once the alert was said";
    EXPECT_GE(ai.vocalFx->pitch, 0.94f);
    EXPECT_LE(ai.vocalFx->pitch, 1.0f);
}

// The body is frozen in one of two ways: an animator is slowed to a hundredth of its speed, while
// the clip player is switched off.
TEST_F(BrainMore, SlowDownFreezesTheBodyAndStopsTheBrain) {
    for (bool animator : {false, true}) {
        SCOPED_TRACE(animator ? "animator" : "clips");
        AI& ai = enemy(animator ? "A" : "B", {.at = Vec3(animator ? 3.0f : -3.0f, 0, 0), .useAnimator = animator});
        runFor(0.5);
        // Makes sure there are routines to stop; otherwise the count of 0 below would prove
        // nothing.
        ASSERT_GT(routinesOf(ai), 0u);
        ai.SlowDown();
        EXPECT_EQ(routinesOf(ai), 0u);
        if (animator)
            EXPECT_FLOAT_EQ(ai.AnimatorComponent->speed, 0.01f);
        else
            EXPECT_FALSE(ai.AnimationComponent->enabled());
    }
}

TEST_F(BrainMore, TheFollowCommandTogglesFollowAndStayForAFriend) {
    AI& ai = enemy("Friend", {.at = Vec3(0, 0, 0), .faction = 1});
    ai.followOnUse = true;
    ai.followFx1 = tone("follow");
    ai.stayFx1 = tone("stay");
    runFor(1.0);
    ai.CommandNPC();
    EXPECT_TRUE(ai.followPlayer);
    EXPECT_EQ(ai.vocalFx->clip, ai.followFx1);
    ai.CommandNPC();  // within half a second: not a new command
    EXPECT_TRUE(ai.followPlayer);
    // Takes the friend past the half second in which a repeated command is ignored.
    runFor(0.6);
    ai.CommandNPC();
    EXPECT_FALSE(ai.followPlayer);
    EXPECT_EQ(ai.vocalFx->clip, ai.stayFx1);

    AI& hostile = enemy("Hostile", {.at = Vec3(5, 0, 0), .faction = 2});
    // Allowed to follow like the friend, so its side is what makes it refuse.
    hostile.followOnUse = true;
    hostile.CommandNPC();
    EXPECT_FALSE(hostile.followPlayer) << "only the player's side takes commands";
}

TEST_F(BrainMore, ADeadEnemyStopsFiring) {
    runFor(1.2);
    player->transform().setPosition(Vec3(2, 0, 8));
    AI& ai = enemy("Gunman", {.at = Vec3(2, 0, 0)});
    ai.NPCAttackComponent->inaccuracy = 0.0f;
    runFor(3.0);
    // Proves that this gunman does hit the player from here; without it the last check would also
    // pass for one that had not fired at all.
    ASSERT_LT(vitals->hitPoints, 100.0f);
    ai.CharacterDamageComponent->ApplyDamage(500.0f, Vec3(0.0f), Vec3(2, 1, 8), nullptr, true, false);
    // Refilled after the death, so a shot fired in the following four seconds would show as a loss
    // from 100.
    vitals->RestoreHealth();
    engine->run(2);
    runFor(4.0);
    EXPECT_FLOAT_EQ(vitals->hitPoints, 100.0f);
}

}  // namespace

/*
 * Drives NavAgent over small meshes built in code, stepping a real Engine so that movement comes
 * from its normal frames. A typical test builds a level, hands it to the NavMeshSystem, spawns an
 * agent, sets a destination and calls walk() until the agent drops its path. Others change that
 * order on purpose: the agent comes before the mesh, the mesh is replaced on the way, or the agent
 * is disabled or teleported.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMesh.hpp"
#include "platform/nav/NavMeshBuilder.hpp"
#include "platform/nav/NavMeshSystem.hpp"

using namespace platform;

namespace {

// Builds a square of ground at height 0 reaching from -half to half in x and z. The extra hook
// adds obstacles before the build; it is a plain function pointer, so a lambda passed here cannot
// capture anything.
std::shared_ptr<NavMesh> buildLevel(float half, void (*extra)(NavMeshBuilder&) = nullptr,
                                    const NavBuildSettings& s = {}) {
    NavMeshBuilder b;
    b.addGroundQuad({-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half});
    if (extra) extra(b);
    auto r = b.build(s);
    EXPECT_TRUE(r) << r.error;
    return r.mesh;
}

// Leaves height out, so a small gap between the agent's height and the goal's does not count as
// distance.
float flatDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

struct NavAgentTest : ::testing::Test {
    // The engine must stay declared before nav, which is initialised from it.
    Engine engine;
    NavMeshSystem& nav = engine.system<NavMeshSystem>();

    NavAgent& spawn(const Vec3& at, const char* name = "Walker") {
        GameObject& go = engine.createObject(name);
        go.transform().setPosition(at);
        return go.addComponent<NavAgent>();
    }
    // Runs until the agent has no path or the time is up; returns the seconds taken.
    double walk(NavAgent& a, double limit, std::vector<Vec3>* trail = nullptr) {
        // A walk that times out returns at least the limit, so a check that the result is below
        // the limit fails. An agent with no path returns 0 at once, which is why the tests check
        // setDestination or hasPath first.
        double t = 0;
        while (a.hasPath() && t < limit) {
            engine.step(1.0 / 60);
            t += 1.0 / 60;
            if (trail) trail->push_back(a.transform().position());
        }
        return t;
    }
};

}  // namespace

TEST_F(NavAgentTest, WalksAroundAnObstacleAndArrives) {
    // The box is given by its centre and half sizes, so the wall covers x from -1 to 1 and z from
    // -4 to 4, right across the straight line to the goal.
    nav.setNavMesh(buildLevel(15, [](NavMeshBuilder& b) { b.addBox({0, 1, 0}, {1, 1, 4}); }));
    NavAgent& a = spawn({-8, 0, 0});
    a.stoppingDistance = 0.3f;
    ASSERT_TRUE(a.isOnNavMesh());
    const Vec3 goal(8, 0, 0);
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.hasPath());
    // The straight line is 16 m. Passing a wall corner at z = 4 takes about 8.1 + 2 + 8.1 = 18.2
    // m, so anything over 16.5 means a detour.
    EXPECT_GT(a.remainingDistance(), 16.5f) << "known at once, around the wall";

    std::vector<Vec3> trail;
    const double took = walk(a, 20, &trail);
    EXPECT_LT(took, 20) << "never arrived";
    EXPECT_FALSE(a.hasPath());
    EXPECT_LE(flatDistance(a.transform().position(), goal), a.stoppingDistance + 0.05f);
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance);
    for (const Vec3& p : trail)
        ASSERT_FALSE(p.x > -1.0f && p.x < 1.0f && p.z > -4.0f && p.z < 4.0f)
            << "walked through the wall at " << p.x << ", " << p.z;
    // It brakes to rest short of the goal and stays there.
    engine.run(60);
    const Vec3 end = a.transform().position();
    EXPECT_LE(flatDistance(end, goal), a.stoppingDistance + 0.05f);
    engine.run(60);
    EXPECT_LT(glm::distance(end, a.transform().position()), 0.01f);
}

TEST_F(NavAgentTest, StoppedAgentHoldsItsRouteAndGoesOnWhenReleased) {
    nav.setNavMesh(buildLevel(20));
    NavAgent& a = spawn({-15, 0, 0});
    ASSERT_TRUE(a.setDestination({15, 0, 0}));
    engine.runFor(1.0);
    a.isStopped = true;
    engine.runFor(1.0);  // brakes at the agent's acceleration
    const Vec3 held = a.transform().position();
    engine.runFor(1.0);
    EXPECT_LT(glm::distance(held, a.transform().position()), 0.01f);
    EXPECT_LT(glm::length(a.velocity()), 0.01f);
    // A stopped agent still has its path, so walk() would run to its limit here; the test steps
    // the engine by time instead.
    EXPECT_TRUE(a.hasPath());

    a.isStopped = false;
    EXPECT_LT(walk(a, 20), 20);
    EXPECT_LE(flatDistance(a.transform().position(), {15, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, SpeedAndStoppingDistanceShapeTheWalk) {
    nav.setNavMesh(buildLevel(20));
    NavAgent& a = spawn({-10, 0, 0});
    a.speed = 2.0f;
    // At this acceleration the agent reaches 2 m/s in about 0.02 s, so the start hardly shortens
    // the distance: -10 + 2 * 2 = -6.
    a.acceleration = 100.0f;
    a.stoppingDistance = 2.0f;
    ASSERT_TRUE(a.setDestination({10, 0, 0}));
    engine.runFor(2.0);
    EXPECT_NEAR(a.transform().position().x, -6.0f, 0.3f) << "2 m/s for 2 s";
    EXPECT_NEAR(glm::length(a.velocity()), 2.0f, 0.05f);
    // Walking along +x turns the object to face +x.
    EXPECT_GT(a.transform().forward().x, 0.99f);
    walk(a, 20);
    EXPECT_FALSE(a.hasPath());
    const float d = flatDistance(a.transform().position(), {10, 0, 0});
    EXPECT_LE(d, 2.0f);
    EXPECT_GT(d, 1.0f) << "stops near the stopping distance, not at the goal";
}

TEST_F(NavAgentTest, DestinationOffTheMeshIsRefused) {
    nav.setNavMesh(buildLevel(10));
    NavAgent& a = spawn({0, 0, 0});
    const Vec3 before = a.transform().position();
    EXPECT_FALSE(a.setDestination({60, 0, 60}));
    EXPECT_FALSE(a.setDestination({0, 30, 0})) << "far above the ground";
    EXPECT_FALSE(a.hasPath());
    engine.run(30);
    // Exact equality, because a refused destination must not move the agent at all.
    EXPECT_EQ(a.transform().position(), before);
}

TEST_F(NavAgentTest, UnreachableIslandGivesAPartialRouteToItsNearestPoint) {
    // A raised platform that no step reaches.
    nav.setNavMesh(buildLevel(10, [](NavMeshBuilder& b) { b.addBox({6, 1, 0}, {2, 1, 2}); }));
    // The platform covers x from 4 to 8 and z from -2 to 2 with its top at y = 2, so the
    // destination is the middle of the top.
    NavAgent& a = spawn({-6, 0, 0});
    ASSERT_TRUE(a.setDestination({6, 2, 0}));
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Partial);
    walk(a, 20);
    EXPECT_FALSE(a.hasPath());
    const Vec3 p = a.transform().position();
    EXPECT_LT(p.y, 0.5f) << "stays on the ground";
    // The agent may end on either side in z, hence the absolute value.
    EXPECT_NEAR(std::abs(p.z), 2.5f, 0.4f) << "beside the platform, as near the target as the ground goes";
    EXPECT_NEAR(p.x, 6.0f, 0.6f);
}

TEST_F(NavAgentTest, NonFiniteInputIsRefusedWithALogLine) {
    nav.setNavMesh(buildLevel(10));
    NavAgent& a = spawn({0, 0, 0});
    // Captures the expected warnings while the console is quiet. The console switch is static and
    // outlives the test, so it is turned on again at the end.
    LogCapture log;
    Log::setConsole(false);
    const float nan = std::nanf("");
    EXPECT_FALSE(a.setDestination({nan, 0, 0}));
    EXPECT_FALSE(a.warp({0, 0, std::numeric_limits<float>::infinity()}));
    // Either wording counts; the total of 2 stands for one line from each refused call.
    EXPECT_EQ(log.count("non-finite") + log.count("not a finite"), 2u);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    Log::setConsole(true);
}

TEST_F(NavAgentTest, AgentOffTheMeshReportsItAndCanBeWarpedOn) {
    nav.setNavMesh(buildLevel(10));
    LogCapture log;
    Log::setConsole(false);
    // The ground ends at 10, so this agent is far outside it and has no mesh to stand on. It must
    // then refuse destinations, report zero speed and distance, and stay where it is.
    NavAgent& a = spawn({100, 0, 100});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(log.contains("not on the navigation mesh"));
    EXPECT_FALSE(a.setDestination({0, 0, 0}));
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    engine.run(30);
    EXPECT_EQ(a.transform().position(), Vec3(100, 0, 100));
    EXPECT_FALSE(a.warp({100, 0, 100}));
    // The point is half a metre above the ground, so the warp has to find the mesh below it.
    ASSERT_TRUE(a.warp({3, 0.5f, 3}));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_NEAR(a.transform().position().y, 0.0f, 0.15f) << "snapped onto the ground";
    EXPECT_TRUE(a.setDestination({-3, 0, -3}));
    Log::setConsole(true);
}

TEST_F(NavAgentTest, AgentsWaitingBeforeTheMeshExistsArePlacedWhenItArrives) {
    // Level load order: agents wake with the scene, the surface builds in its start.
    NavAgent& a = spawn({2, 0, 2});
    EXPECT_FALSE(a.isOnNavMesh());
    engine.run(2);
    // No frame runs between this call and the check, so setNavMesh itself has to place the waiting
    // agents.
    nav.setNavMesh(buildLevel(10));
    EXPECT_TRUE(a.isOnNavMesh());
    ASSERT_TRUE(a.setDestination({-5, 0, 2}));
    // A rebuilt mesh keeps the agent on its way.
    engine.runFor(0.5);
    nav.setNavMesh(buildLevel(10));
    // Checked before the next frame: the route must survive the swap itself.
    EXPECT_TRUE(a.hasPath());
    EXPECT_LT(walk(a, 10), 10);
    EXPECT_LE(flatDistance(a.transform().position(), {-5, 0, 2}), 0.1f);
}

TEST_F(NavAgentTest, DisablingLeavesTheMeshAndMovingTheTransformWarps) {
    nav.setNavMesh(buildLevel(10));
    NavAgent& a = spawn({0, 0, 0});
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    a.setEnabled(false);
    EXPECT_EQ(nav.agentCount(), 0u);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.isOnNavMesh());
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());

    // Disabling dropped the path and enabling only puts the agent back on the mesh, so the
    // destination is set again.
    ASSERT_TRUE(a.setDestination({8, 0, 0}));
    engine.run(10);
    a.transform().setPosition({-6, 0, -6});  // a teleport by game code
    // One frame is enough for the agent to take over the new position. It may already walk a
    // little in that frame, hence the 0.2 m of slack.
    engine.run(1);
    EXPECT_LT(flatDistance(a.transform().position(), {-6, 0, -6}), 0.2f);
    EXPECT_TRUE(a.hasPath()) << "keeps its destination from the new place";
    walk(a, 10);
    EXPECT_LE(flatDistance(a.transform().position(), {8, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, MoreAgentsThanTheCrowdFirstHoldAllKeepTheirRoutes) {
    nav.setNavMesh(buildLevel(30));
    // Forty agents stand in four rows of ten, 2 m apart. Each walks 34 m straight ahead to a goal
    // of its own, from z = -20 to z = 14 in the first row, so no two compete for one spot.
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        agents.push_back(&spawn({-25.0f + (i % 10) * 2.0f, 0, -20.0f + (i / 10) * 2.0f}));
        ASSERT_TRUE(
            agents.back()->setDestination({agents.back()->transform().position().x, 0, 14.0f + (i / 10) * 2.0f}));
    }
    // Forty more without a destination stand to the side, at x from 5 to 23. They raise the count
    // while the first forty already have routes, which must not be lost.
    for (int i = 0; i < 40; ++i) spawn({5.0f + (i % 10) * 2.0f, 0, -20.0f + (i / 10) * 2.0f});
    EXPECT_EQ(nav.agentCount(), 80u);
    for (NavAgent* a : agents) {
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(a->hasPath());
    }
    // 34 m in 15 s needs an average of about 2.3 m/s, which the agent's default speed has to beat.
    engine.runFor(15);
    for (NavAgent* a : agents) EXPECT_FALSE(a->hasPath()) << a->transform().position().z;
}

TEST_F(NavAgentTest, RoutesLongerThanOneLegAreWalkedToTheEnd) {
    // A long alley lined with posts and cut into small tiles makes a route of many polygons.
    NavBuildSettings s;
    s.tileSize = 16;
    NavMeshBuilder b;
    b.addGroundQuad({-2, 0, -300}, {2, 0, -300}, {2, 0, 300}, {-2, 0, 300});
    // The posts alternate between the two sides every 1.5 m, from z = -299 to 299.5. A post at x =
    // 1.6 reaches in to 1.1, which leaves the other side of the alley open.
    for (int i = 0; i < 400; ++i) b.addBox({(i % 2) ? 1.6f : -1.6f, 0.5f, -299.0f + i * 1.5f}, {0.5f, 0.5f, 0.2f});
    auto r = b.build(s);
    ASSERT_TRUE(r) << r.error;
    nav.setNavMesh(r.mesh);
    NavAgent& a = spawn({0, 0, -298});
    // The route is about 596 m, so at 20 m/s it takes some 30 s, well within the limit of 120.
    a.speed = 20;
    a.acceleration = 50;
    ASSERT_TRUE(a.setDestination({0, 0, 298}));
    // The status is read before the first step and must already speak for the whole route, not
    // just its first leg.
    EXPECT_EQ(a.pathStatus(), NavPathStatus::Complete);
    walk(a, 120);
    EXPECT_FALSE(a.hasPath());
    EXPECT_NEAR(a.transform().position().z, 298.0f, 0.2f);
}

/*
 * Moves a follower along a route of waypoints in fixed frame steps, then checks where it stands,
 * which waypoints it reported and which bound methods were called. The shared fixture builds the
 * route, the follower and a listener whose calls land in a list reached through a global pointer,
 * since the listener's method is registered once per type and knows no test. Types must be
 * registered before a binding can call a method by name or a scene file can use them. Distances
 * follow from speed times time, so the expected positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Transform.hpp"
#include "platform/path/PathComponents.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;

namespace {

constexpr double kDt = 0.25;  // at 4 m/s: one metre a frame, exactly

// Not owned: it points at the list of the running test and is null between tests, when calls are
// dropped.
std::vector<std::string>* g_heard = nullptr;

// Records what scene events call on it.
struct Listener : Behaviour {
    static void describe(TypeBuilder<Listener>& t) {
        // Takes the argument in its raw form, so one method can record whatever kind a binding
        // sends, for example `Ear:7` or `Ear:obj Walker`.
        t.methodRaw("Hear", [](Listener& l, const Arg& a) {
            std::string s = l.gameObject().name() + ":";
            switch (a.kind) {
                case Arg::Kind::Int:
                    s += std::to_string(a.i);
                    break;
                case Arg::Kind::String:
                    s += a.s;
                    break;
                case Arg::Kind::Object:
                    s += a.obj ? "obj " + a.obj->name() : "obj null";
                    break;
                default:
                    s += "-";
                    break;
            }
            if (g_heard) g_heard->push_back(s);
        });
    }
};

// With `withArg` false the binding has no value of its own and passes on the event's value, such
// as the waypoint index.
EventBinding bind(Component& target, Arg arg, bool withArg = true) {
    EventBinding b;
    b.target = Ref<Component>(&target);
    b.method = "Hear";
    b.hasArgument = withArg;
    b.argument = std::move(arg);
    return b;
}

// A path of three waypoints: (0,0,0) -> (4,0,0) -> (4,0,4), and a follower standing on the first.
struct PathTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> heard;
    GameObject& pathObject = engine.createObject("Route");
    WaypointPath& path = pathObject.addComponent<WaypointPath>();
    GameObject& walker = engine.createObject("Walker");
    PathFollower& follower = walker.addComponent<PathFollower>();
    GameObject& ear = engine.createObject("Ear");
    Listener& listener = ear.addComponent<Listener>();
    std::vector<int> reached;
    int ends = 0;

    static void SetUpTestSuite() {
        registerPathComponents(Registry::instance());
        Registry::instance().add<Listener>();
    }
    void SetUp() override {
        g_heard = &heard;
        const Vec3 points[] = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}};
        // The children serve as waypoints in the order they are created, as long as `path.points`
        // is empty.
        for (int i = 0; i < 3; ++i)
            engine.createObject("W" + std::to_string(i), &pathObject.transform())
                .transform()
                .setLocalPosition(points[i]);
        follower.path = Ref<WaypointPath>(&path);
        follower.speed = 4.0f;
        follower.startOnAwake = false;
        follower.onWaypointReached.addListener([this](int i) { reached.push_back(i); });
        follower.onPathEnd.addListener([this] { ++ends; });
    }
    void TearDown() override { g_heard = nullptr; }
    void runFor(double seconds) { engine.runFor(seconds, kDt); }
    Vec3 at() const { return walker.transform().position(); }
};

void expectVec(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

}  // namespace

TEST_F(PathTest, OnceRaisesWaypointEventsInOrderWithFixedArgumentsThenEndsOnce) {
    WaypointEvent first;
    first.waypoint = 1;
    first.onReached.bindings.push_back(bind(listener, Arg::ofString("corner")));
    WaypointEvent last;
    last.waypoint = 2;
    last.onReached.bindings.push_back(bind(listener, Arg::ofInt(7)));
    last.onReached.bindings.push_back(bind(listener, Arg::ofObject(&walker)));
    WaypointEvent never;
    never.waypoint = 5;
    never.onReached.bindings.push_back(bind(listener, Arg::ofString("never")));
    // The list is out of order, as events fire by waypoint index and not by place in it. Index 5
    // is past the last waypoint, 2, and must stay silent.
    follower.waypointEvents = {last, first, never};
    follower.onWaypointReached.bindings.push_back(bind(listener, Arg::none(), false));  // gets the index

    follower.startFollowing();
    runFor(1.0);
    expectVec(at(), {4, 0, 0});
    EXPECT_EQ(follower.currentWaypoint(), 2);
    // Only 4 m are left but the time is enough for 8, so this also shows that the follower rests
    // at the end and reports it once.
    runFor(2.0);
    expectVec(at(), {4, 0, 4});
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
    // Waypoint 0 counts as reached because the follower stands on it at the start. At each
    // waypoint the general event comes before the entries for that waypoint, which run in the
    // order they were added.
    EXPECT_EQ(heard, (std::vector<std::string>{"Ear:0", "Ear:1", "Ear:corner", "Ear:2", "Ear:7", "Ear:obj Walker"}));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(follower.finished());
    EXPECT_FALSE(follower.isMoving());
    EXPECT_EQ(follower.currentWaypoint(), 2);
}

TEST_F(PathTest, PauseHoldsAndResumeGoesOn) {
    follower.startFollowing();
    runFor(0.5);
    follower.pause();
    EXPECT_FALSE(follower.isMoving());
    runFor(2.0);
    expectVec(at(), {2, 0, 0});
    follower.resume();
    EXPECT_TRUE(follower.isMoving());
    // 2 m before the pause and 2 m after it. Resuming goes on towards waypoint 1; a restart would
    // report waypoint 0 again.
    runFor(0.5);
    expectVec(at(), {4, 0, 0});
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
}

TEST_F(PathTest, SpeedChangesTakeEffectWhileMoving) {
    follower.startFollowing();
    runFor(0.5);
    follower.setSpeed(8.0f);
    runFor(0.25);
    expectVec(at(), {4, 0, 0});
    follower.setSpeed(-3.0f);
    EXPECT_EQ(follower.speed, 0.0f);
    runFor(1.0);
    expectVec(at(), {4, 0, 0});
    follower.speed = 16.0f;  // the field works as well
    runFor(0.25);
    EXPECT_EQ(ends, 1);
}

TEST_F(PathTest, PingPongTurnsAtBothEnds) {
    follower.loopMode = PathLoopMode::PingPong;
    follower.startFollowing();
    // 8 s make 32 m, two round trips on the 8 m route. Each turning point is reported once per
    // visit.
    runFor(8.0);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1, 0}));
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(follower.isMoving());
}

TEST_F(PathTest, LoopJumpsBackOnAnOpenPathAndTravelsTheClosingLegOnAClosedOne) {
    follower.loopMode = PathLoopMode::Loop;
    follower.startFollowing();
    runFor(2.0);
    runFor(0.25);  // just past the last waypoint: back at the first, on towards the second
    expectVec(at(), {1, 0, 0});
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 0}));

    path.closed = true;
    // The follower is at (1,0,0), so the 10 m below are 1 m back to waypoint 0, 8 m along the
    // route and 1 m of the closing leg. Clearing the list after the start keeps the earlier lap
    // out of it.
    follower.startFollowing();  // begins again from waypoint 0
    reached.clear();
    runFor(2.0 + 0.5);  // a metre along the closing leg from (4,0,4) to the start
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(at().x, 4.0f - 1.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(at().z, 4.0f - 1.0f / std::sqrt(2.0f), 1e-4f);
    runFor(2.5);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(ends, 0);
}

TEST_F(PathTest, StopHoldsInPlaceAndTheNextStartBeginsAgain) {
    follower.startFollowing();
    runFor(1.5);
    follower.stop();
    EXPECT_FALSE(follower.isMoving());
    runFor(1.0);
    expectVec(at(), {4, 0, 2});
    follower.resume();  // nothing to resume after a stop
    EXPECT_FALSE(follower.isMoving());
    // The way back from (4,0,2) to waypoint 0 is sqrt(20), about 4.47 m. One second covers 4 m of
    // it, the next half second the rest and 1.53 m towards waypoint 1.
    follower.startFollowing();
    runFor(1.0);
    EXPECT_EQ(reached, (std::vector<int>{0, 1})) << "not there yet: heading for waypoint 0 first";
    runFor(0.5);
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(follower.currentWaypoint(), 1);
}

TEST_F(PathTest, FrozenAtTimeScaleZeroAndStillWhileDisabled) {
    follower.startFollowing();
    // Frames still run at time scale zero, but they bring no scaled time to move by.
    engine.clock().setTimeScale(0.0f);
    runFor(1.0);
    expectVec(at(), {0, 0, 0});
    engine.clock().setTimeScale(1.0f);
    follower.setEnabled(false);
    runFor(1.0);
    expectVec(at(), {0, 0, 0});
    // No new start is needed: disabling holds the follower without ending its run.
    follower.setEnabled(true);
    runFor(1.0);
    expectVec(at(), {4, 0, 0});
}

TEST_F(PathTest, OrientToPathTurnsAtTheTurnSpeedAndOffsetShiftsThePath) {
    follower.orientToPath = true;
    follower.turnSpeed = 90.0f;
    follower.offset = {0, 1, 0};
    walker.transform().setPosition({0, 1, 0});
    follower.startFollowing();
    runFor(0.25);
    expectVec(at(), {1, 1, 0});
    // Facing +z at first; +x is 90 degrees to the right, a quarter second turns 22.5 of them.
    EXPECT_NEAR(walker.transform().eulerAngles().y, 22.5f, 1e-2f);
    runFor(0.25);
    EXPECT_NEAR(walker.transform().eulerAngles().y, 45.0f, 1e-2f);
    follower.turnSpeed = 0.0f;  // turns at once
    runFor(0.25);
    expectVec(walker.transform().forward(), {1, 0, 0});
    runFor(0.25);  // on the corner: facing the next leg
    expectVec(at(), {4, 1, 0});
    expectVec(walker.transform().forward(), {0, 0, 1});
}

TEST_F(PathTest, HandlersMayStopOrRestartTheFollower) {
    follower.loopMode = PathLoopMode::Loop;
    // The stop comes from inside the follower's own event, so it must take effect at once and
    // leave the walker on the corner. In loop mode nothing else would end the movement.
    follower.onWaypointReached.addListener([this](int i) {
        if (i == 1) follower.stop();
    });
    follower.startFollowing();
    runFor(3.0);
    expectVec(at(), {4, 0, 0});
    EXPECT_FALSE(follower.isMoving());
    EXPECT_EQ(reached, (std::vector<int>{0, 1}));
}

TEST_F(PathTest, ExplicitPointsLiveInThePathObjectsSpace) {
    path.points = {{0, 0, 0}, {0, 0, 8}};
    pathObject.transform().setPosition({10, 0, 0});
    EXPECT_EQ(path.waypointCount(), 2u);
    expectVec(path.waypoint(1), {10, 0, 8});
    EXPECT_FLOAT_EQ(path.length(), 8.0f);
    path.closed = true;
    // Closing adds the way back from the last point to the first: 8 + 8.
    EXPECT_FLOAT_EQ(path.length(), 16.0f);
}

TEST_F(PathTest, ARouteThatMovesCarriesItsFollowerAlong) {
    follower.startFollowing();
    for (int i = 1; i <= 6; ++i) {
        // The route climbs and slides back between frames, as a walkway in a moving cabin does.
        pathObject.transform().setPosition({0.0f, 2.0f * i, -1.0f * i});
        runFor(kDt);
    }
    // Six metres along the route, wherever the route has gone.
    expectVec(at(), pathObject.transform().position() + Vec3(4, 0, 2));
    // A jump with 2 m of route left. The end is at (4,0,4) in route space, so (9,5,9) in the
    // world.
    pathObject.transform().setPosition({5, 5, 5});
    runFor(1.0);
    EXPECT_EQ(ends, 1);
    expectVec(at(), Vec3(9, 5, 9));
}

TEST_F(PathTest, WithoutAPathItStaysIdle) {
    LogCapture logs;
    follower.path = nullptr;
    follower.startFollowing();
    runFor(0.5);
    EXPECT_FALSE(follower.isMoving());
    EXPECT_TRUE(logs.contains("no path"));

    follower.path = Ref<WaypointPath>(&path);
    follower.startFollowing();
    runFor(0.5);
    destroy(pathObject);  // the route goes away under it
    runFor(0.5);          // it still moves in the frame of the destroy
    EXPECT_FALSE(follower.isMoving());
    // 2 m before the destroy and 1 m in the frame that still sees the route.
    expectVec(at(), {3, 0, 0});
}

TEST(PathScene, AFollowerWiredInASceneFileStartsByItselfAndCallsItsBindings) {
    registerPathComponents(Registry::instance());
    Registry::instance().add<Listener>();
    std::vector<std::string> heard;
    g_heard = &heard;
    // The content root is shared by the whole process, so it is put back straight after loading,
    // before an assertion can leave the test.
    const std::string previousRoot = Resources::contentRoot();
    Resources::setContentRoot(LONGSHOT_TEST_DATA_DIR);
    Engine engine;
    SceneLoadResult r = SceneLoader(engine).load("scenes/Patrol");
    Resources::setContentRoot(previousRoot);
    ASSERT_TRUE(r.ok) << r.error;
    engine.runFor(3.0, 0.25);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"Tower:2", "Tower:2", "Guard:gate", "Tower:2", "Tower:obj Guard", "Tower:-"}));
    GameObject* guard = engine.find("Guard");
    ASSERT_TRUE(guard);
    expectVec(guard->transform().position(), {4, 0, 4});
    g_heard = nullptr;
}

/*
 * Runs small scenes through the physics step and checks what scripts can read afterwards:
 * positions, velocities, contact callbacks and ray hits. A test builds objects with colliders and
 * bodies, advances the simulation, and often changes a setting between steps to see that contacts
 * found earlier follow it. ContactLog sits on the objects as a component and keeps callbacks in
 * arrival order, so whole sequences can be compared, missing and repeated calls included.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collision.hpp"

using namespace physics_test;

namespace {

// Writes every contact callback it receives as "<event>:<other object>".
struct ContactLog : Behaviour {
    std::vector<std::string> events;
    // Copies, so that a test can read contacts and velocities after the step that reported them
    // has ended.
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { events.push_back("stay:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
    void onCollisionEnter(Collision& c) override {
        events.push_back("collision:" + c.gameObject()->name());
        collisions.push_back(c);
    }
};

struct SimulationTest : PhysicsFixture {
    // The top face lies at y = 0 (centre -0.5 plus half of the height 1), so a ball of radius 0.5
    // rests with its centre at 0.5.
    GameObject& ground() { return box("Ground", {0, -0.5f, 0}, {20, 1, 20}); }
};

TEST_F(SimulationTest, FallingBodyLandsAndReportsCollisionEnterOnce) {
    GameObject& g = ground();
    auto& groundLog = g.addComponent<ContactLog>();
    GameObject& ball = sphere("Ball", {0, 3, 0}, 0.5f);
    auto& rb = ball.addComponent<Rigidbody>();
    auto& ballLog = ball.addComponent<ContactLog>();
    steps(10);
    EXPECT_LT(ball.transform().position().y, 3.0f) << "gravity pulls";
    EXPECT_LT(rb.velocity().y, -1.0f);
    steps(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f) << "rests on the ground";
    // One entry after 160 steps means that neither the landing nor the long rest reported the
    // contact again.
    EXPECT_EQ(ballLog.events, (std::vector<std::string>{"collision:Ground"}));
    EXPECT_EQ(groundLog.events, (std::vector<std::string>{"collision:Ball"}));
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    const Collision& c = ballLog.collisions[0];
    EXPECT_EQ(c.rigidbody.get(), nullptr) << "the ground has no body";
    // Relative velocity is the other object's minus the receiver's: the ground stands still and
    // the ball falls, so y is positive here.
    EXPECT_GT(c.relativeVelocity.y, 3.0f) << "the ground came up at the ball";
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "normal points from the ground to the ball";
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.15f) << "at the ground, give or take one step of fall";
    EXPECT_EQ(groundLog.collisions[0].rigidbody.get(), &rb);
    // The ground's view of the same contact is mirrored: its normal points from the ball to the
    // ground.
    EXPECT_LT(groundLog.collisions[0].contacts[0].normal.y, -0.9f);
}

TEST_F(SimulationTest, BodyMadeOfChildCollidersRotatesAboutItsCentreOfMass) {
    ground();
    // A dumbbell: the body is on an empty parent, the shape is two child spheres.
    GameObject& bell = engine.createObject("Bell");
    bell.transform().setPosition({0, 3, 0});
    for (float x : {-1.0f, 1.0f}) {
        GameObject& end = engine.createObject("End", &bell.transform());
        end.transform().setLocalPosition({x, 0, 0});
        end.addComponent<SphereCollider>().setRadius(0.4f);
    }
    // The body is added after the child colliders, so it has to take in shapes already below it.
    // Two equal spheres at x = -1 and 1 put the centre of mass at the parent's origin, and radius
    // 0.4 gives the resting height.
    auto& rb = bell.addComponent<Rigidbody>();
    auto& log = bell.addComponent<ContactLog>();
    steps(200);
    EXPECT_NEAR(bell.transform().position().y, 0.4f, 0.05f);
    EXPECT_NEAR(bell.transform().position().x, 0.0f, 0.05f) << "lands flat, both ends at once";
    EXPECT_NEAR(rb.worldCenterOfMass().y, 0.4f, 0.05f);
    EXPECT_FALSE(log.events.empty()) << "a child's collision reaches the body's object";
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 5, 0}, {0, -1, 0}, hit));
    // The hit names the body on the parent, but the collider on the child that was struck.
    EXPECT_EQ(hit.rigidbody(), &rb);
    EXPECT_EQ(hit.collider->gameObject().name(), "End");
}

TEST_F(SimulationTest, TriggerEnterStayExitInOrderAsASphereMovesThrough) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0, /*trigger*/ true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    GameObject& mover = sphere("Mover", {-3.25f, 0, 0}, 0.5f);
    auto& body = mover.addComponent<Rigidbody>();
    body.setIsKinematic(true);
    auto& moverLog = mover.addComponent<ContactLog>();
    // 0.5 m per step from x = -3.25: overlapping the box (|x| < 1.5) for x = -1.25 .. 1.25.
    for (int i = 0; i < 12; ++i) {
        // The pose is set before the step that should see it. From i = 4 to 9 the shapes overlap,
        // which gives one enter and five stays; i = 10 puts x at 1.75 and gives the exit.
        // Positions stay at least 0.25 away from the limit of 1.5, so rounding can't shift an
        // event.
        mover.transform().setPosition({-3.25f + 0.5f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    const std::vector<std::string> expected{"enter:Mover", "stay:Mover", "stay:Mover", "stay:Mover",
                                            "stay:Mover",  "stay:Mover", "exit:Mover"};
    EXPECT_EQ(zoneLog.events, expected);
    EXPECT_EQ(moverLog.events.size(), expected.size());
    EXPECT_EQ(moverLog.events.front(), "enter:Zone");
    EXPECT_EQ(moverLog.events.back(), "exit:Zone");
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0})) << "triggers are hit by queries by default";
}

TEST_F(SimulationTest, TriggerIgnoresStaticGeometryAndItsOwnBody) {
    ground();
    // The zone spans y = -1 to 1 and does overlap the ground; the silence comes from neither
    // having a body, not from a gap.
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, 0, /*trigger*/ true);
    auto& zoneLog = zone.addComponent<ContactLog>();
    steps(3);
    EXPECT_TRUE(zoneLog.events.empty()) << "static against static says nothing";

    // A body carrying a trigger sensor: the sensor hears others, never its own body.
    GameObject& player = sphere("Player", {5, 0.5f, 5}, 0.5f);
    player.addComponent<Rigidbody>().setUseGravity(false);
    GameObject& sensor = engine.createObject("Sensor", &player.transform());
    auto& sc = sensor.addComponent<SphereCollider>();
    // From the player's centre at y = 0.5 this reaches down to -0.5, so the sensor overlaps the
    // ground from the first step. The zone ends at x = 1, out of reach.
    sc.setRadius(1.0f);
    sc.setIsTrigger(true);
    auto& sensorLog = sensor.addComponent<ContactLog>();
    steps(3);
    for (auto& e : sensorLog.events) EXPECT_NE(e, "enter:Player");
    EXPECT_EQ(sensorLog.events, (std::vector<std::string>{"enter:Ground", "stay:Ground", "stay:Ground"}));
}

TEST_F(SimulationTest, IgnoredLayerPairsAndColliderPairsDoNotCollide) {
    GameObject& g = ground();
    g.setLayer(8);
    struct Case {
        const char* name;
        int ballLayer;
        bool ignoreLayers;
        bool ignorePair;
        bool falls;
    };
    // The third row still ignores layers 8 and 9 but puts the ball on 10, so only the named pair
    // may be affected. The last row turns the layer rule off again, which leaves the collider pair
    // as the only reason to fall.
    const Case cases[] = {
        {"nothing ignored", 9, false, false, false},
        {"layers 8 and 9 ignored", 9, true, false, true},
        {"other layer still collides", 10, true, false, false},
        {"pair ignored", 10, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ball = sphere("Ball", {0, 2, 0}, 0.5f, c.ballLayer);
        ball.addComponent<Rigidbody>();
        Physics::ignoreLayerCollision(8, 9, c.ignoreLayers);
        EXPECT_EQ(Physics::getIgnoreLayerCollision(9, 8), c.ignoreLayers) << "symmetric";
        Physics::ignoreCollision(*ball.getComponent<Collider>(), *g.getComponent<Collider>(), c.ignorePair);
        EXPECT_EQ(Physics::getIgnoreCollision(*g.getComponent<Collider>(), *ball.getComponent<Collider>()),
                  c.ignorePair);
        steps(90);
        EXPECT_EQ(ball.transform().position().y < -1.0f, c.falls) << "y = " << ball.transform().position().y;
        // The next ball starts above the same spot and could land on this one if it were still
        // resting there.
        engine.destroyImmediate(ball);
    }
    // Queries are not affected by the collision matrix.
    Physics::ignoreLayerCollision(8, 9, true);
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(SimulationTest, LayerMatrixChangeSeparatesBodiesAlreadyTouching) {
    GameObject& g = ground();
    g.setLayer(4);
    GameObject& crate = box("Crate", {0, 0.5f, 0});
    crate.setLayer(5);
    crate.addComponent<Rigidbody>();
    steps(30);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
    // The crate already rests on the ground, so the rule must end an existing contact; applied to
    // new pairs alone, it would leave the crate at 0.5.
    Physics::ignoreLayerCollision(4, 5);
    steps(30);
    EXPECT_LT(crate.transform().position().y, 0.0f) << "the pair found earlier was dropped";
}

TEST_F(SimulationTest, ExplosionPushesAwayAndUpWithLinearFalloff) {
    struct Probe {
        Vec3 start;
        Rigidbody* rb;
    };
    std::vector<Probe> probes;
    for (Vec3 p : {Vec3(2, 0, 0), Vec3(-4, 0, 0), Vec3(0, 0, 6), Vec3(12, 0, 0)}) {
        GameObject& go = sphere("Crate", p, 0.25f);
        auto& rb = go.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        probes.push_back({p, &rb});
    }
    for (auto& p : probes) p.rb->addExplosionForce(10.0f, {0, 0, 0}, 10.0f, 1.0f, ForceMode::Impulse);
    // Impulses show in the velocity before any step runs. Distances 2, 4 and 6 with radius 10 give
    // speeds 8, 6 and 4, and 12 is beyond the radius. The upwards modifier tilts the push without
    // changing its size.
    for (auto& p : probes) {
        const Vec3 v = p.rb->velocity();
        const float dist = glm::length(p.start);
        if (dist >= 10.0f) {
            EXPECT_EQ(v, Vec3(0.0f)) << "out of reach";
            continue;
        }
        const Vec3 away = glm::normalize(Vec3(p.start.x, 0, p.start.z));
        EXPECT_GT(glm::dot(v, away), 0.0f) << "pushed away";
        EXPECT_GT(v.y, 0.0f) << "lifted by the upwards modifier";
        EXPECT_NEAR(glm::length(v), 10.0f * (1.0f - dist / 10.0f), 1e-3f) << "linear falloff, mass 1";
    }
    steps(10);
    EXPECT_GT(probes[0].rb->transform().position().x, 2.0f);
    EXPECT_LT(probes[1].rb->transform().position().x, -4.0f);
}

TEST_F(SimulationTest, ForceModesScaleWithMassAndTime) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step of 0.02 s, mass 2, push of 10
    };
    // The expected speeds are 0.1, 0.2, 5 and 10: Force divides by mass and scales with time,
    // Acceleration only scales with time, Impulse only divides by mass, and VelocityChange does
    // neither.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    engine.clock().setFixedDeltaTime(0.02f);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& go = sphere("Puck", {0, 0, 0});
        auto& rb = go.addComponent<Rigidbody>();
        rb.setMass(2.0f);
        rb.setUseGravity(false);
        rb.addForce({10, 0, 0}, c.mode);
        world.simulate(0.02f);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f);
        engine.destroyImmediate(go);
    }
}

TEST_F(SimulationTest, KinematicBodyFollowsItsTransformAndDynamicOneIsTeleported) {
    GameObject& lift = box("Lift", {0, 0, 0}, {4, 0.5f, 4});
    auto& liftBody = lift.addComponent<Rigidbody>();
    liftBody.setIsKinematic(true);
    GameObject& crate = box("Crate", {0, 0.75f, 0});
    auto& crateBody = crate.addComponent<Rigidbody>();
    steps(20);
    for (int i = 1; i <= 60; ++i) {
        // Sixty steps of 0.02 end at 1.2. The crate's centre rides 0.75 higher: 0.25 for half the
        // lift plus 0.5 for half the crate.
        lift.transform().setPosition({0, 0.02f * static_cast<float>(i), 0});
        steps(1);
    }
    EXPECT_NEAR(lift.transform().position().y, 1.2f, 1e-5f) << "physics never moves a kinematic body";
    EXPECT_NEAR(crate.transform().position().y, 1.2f + 0.75f, 0.08f) << "carried up";
    crate.transform().setPosition({30, 5, 0});
    // The crate may still have upward speed from the lift, which could outweigh one step of
    // gravity and fail the height check below.
    crateBody.setVelocity({0, 0, 0});
    steps(1);
    EXPECT_NEAR(crate.transform().position().x, 30.0f, 1e-4f);
    EXPECT_LT(crate.transform().position().y, 5.0f);
}

TEST_F(SimulationTest, DisabledColliderLeavesTheWorldAndComesBack) {
    GameObject& g = ground();
    GameObject& ball = sphere("Ball", {0, 0.5f, 0}, 0.5f);
    ball.addComponent<Rigidbody>();
    steps(10);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    g.getComponent<Collider>()->setEnabled(false);
    steps(20);
    const float dropped = ball.transform().position().y;
    EXPECT_LT(dropped, 0.0f);
    g.getComponent<Collider>()->setEnabled(true);
    // No step runs after enabling, so queries must see the collider at once. At x = 5 the ray
    // passes clear of the ball.
    EXPECT_TRUE(Physics::raycast({5, 5, 5}, {0, -1, 0}));
}

TEST_F(SimulationTest, SleepingBodyStaysUntilWoken) {
    GameObject& ball = sphere("Ball", {0, 5, 0});
    auto& rb = ball.addComponent<Rigidbody>();
    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    steps(10);
    EXPECT_FLOAT_EQ(ball.transform().position().y, 5.0f);
    rb.wakeUp();
    steps(10);
    EXPECT_LT(ball.transform().position().y, 5.0f);
}

TEST_F(SimulationTest, FreezeRotationKeepsOrientationUnderOffCentreForce) {
    GameObject& bar = box("Bar", {0, 0, 0}, {4, 0.2f, 0.2f});
    auto& rb = bar.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setFreezeRotation(true);
    // The push lands on the tip, 2 units from the centre, so an unfrozen bar would spin. Freezing
    // must stop the turn but not the rise.
    rb.addForceAtPosition({0, 5, 0}, {2, 0, 0}, ForceMode::Impulse);
    steps(10);
    EXPECT_NEAR(glm::dot(bar.transform().rotation(), Quat(1, 0, 0, 0)), 1.0f, 1e-5f);
    EXPECT_GT(bar.transform().position().y, 0.1f);

    GameObject& spinner = box("Spinner", {10, 0, 0}, {4, 0.2f, 0.2f});
    auto& rb2 = spinner.addComponent<Rigidbody>();
    rb2.setUseGravity(false);
    // The tip is 2 units from the centre at x = 10. Lever (2, 0, 0) crossed with push (0, 5, 0) is
    // (0, 0, 10), a turn about +z that can be read before any step.
    rb2.addForceAtPosition({0, 5, 0}, {12, 0, 0}, ForceMode::Impulse);
    EXPECT_GT(rb2.angularVelocity().z, 0.1f) << "pushed up at +x it turns about +z";
}

}  // namespace

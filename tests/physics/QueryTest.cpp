/*
 * Checks what rays, sphere sweeps and overlap tests find among boxes, spheres and capsules set up
 * in code. The usual course is to place some objects, ask through the static Physics calls and
 * compare the hit with a distance worked out from the shapes. Queries see the current transforms,
 * so hardly any simulation steps are needed. The last tests cover arguments that are not finite
 * and the list of colliders that the world hands out.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "PhysicsFixture.hpp"
#include "platform/core/Log.hpp"

using namespace physics_test;

namespace {

struct QueryTest : PhysicsFixture {};

TEST_F(QueryTest, RayHitsNearestFaceWithPointNormalAndDistance) {
    // The box is 2 m deep, so its near face is at z = 9.
    GameObject& near = box("Near", {0, 0, 10}, {2, 2, 2});
    box("Far", {0, 0, 20}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 5}, hit));  // direction is normalised
    EXPECT_EQ(hit.collider.get(), near.getComponent<Collider>());
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(hit.transform(), &near.transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);

    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 8.5f)) << "beyond maxDistance";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit)) << "zero direction finds nothing";
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, -1}, hit)) << "pointing away";
}

// Layer 0 holds a solid box at z=10; layer 3 a trigger box at z=5 in front of it.
struct MaskCase {
    const char* name;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;  // object name, or "" for no hit
};

TEST_F(QueryTest, MasksAndTriggerPolicies) {
    box("Wall", {0, 0, 10}, {4, 4, 1}, 0);
    box("Zone", {0, 0, 5}, {4, 4, 1}, 3, /*trigger*/ true);
    const MaskCase cases[] = {
        {"all, global hits triggers", LayerMask::everything(), QueryTriggerInteraction::UseGlobal, true, "Zone"},
        {"all, global ignores triggers", LayerMask::everything(), QueryTriggerInteraction::UseGlobal, false, "Wall"},
        {"all, ignore triggers", LayerMask::everything(), QueryTriggerInteraction::Ignore, true, "Wall"},
        {"all, collide overrides global", LayerMask::everything(), QueryTriggerInteraction::Collide, false, "Zone"},
        {"only layer 0", LayerMask::of({0}), QueryTriggerInteraction::Collide, true, "Wall"},
        {"only layer 3", LayerMask::of({3}), QueryTriggerInteraction::UseGlobal, true, "Zone"},
        {"only layer 3, triggers ignored", LayerMask::of({3}), QueryTriggerInteraction::Ignore, true, ""},
        {"no layers", LayerMask::nothing(), QueryTriggerInteraction::Collide, true, ""},
        {"all but 0", ~LayerMask::of({0}), QueryTriggerInteraction::Ignore, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A global setting, so each case sets it and the end of the test puts it back to true for
        // the others.
        Physics::setQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool found = Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, c.mask, c.triggers);
        EXPECT_EQ(found ? hit.collider->gameObject().name() : std::string(), c.expected);
        // The sweep and the overlap follow the same filter.
        RaycastHit swept;
        const bool sweptFound = Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, swept, kInfinity, c.mask, c.triggers);
        EXPECT_EQ(sweptFound ? swept.collider->gameObject().name() : std::string(), c.expected);
        // This sphere spans z = 4.5 to 10.5 and touches both boxes.
        auto around = Physics::overlapSphere({0, 0, 7.5f}, 3.0f, c.mask, c.triggers);
        const bool zoneFound =
            std::any_of(around.begin(), around.end(), [](Collider* col) { return col->gameObject().name() == "Zone"; });
        // The overlap has no nearest hit: it can return both boxes where the ray names only the
        // Zone. So only the presence of the Zone is compared.
        EXPECT_EQ(zoneFound, std::string(c.expected) == "Zone") << "overlap sees the trigger under the same rules";
    }
    Physics::setQueriesHitTriggers(true);
}

TEST_F(QueryTest, RayStartingInsideAColliderDoesNotReportIt) {
    struct Case {
        const char* name;
        ColliderType type;
    };
    for (const Case& c : {Case{"box", ColliderType::Box}, Case{"sphere", ColliderType::Sphere},
                          Case{"capsule", ColliderType::Capsule}}) {
        SCOPED_TRACE(c.name);
        GameObject& shell = engine.createObject("Shell");
        shell.transform().setPosition({0, 0, 0});
        // Each shape reaches at least 1.5 m from the origin, so the ray begins well inside it.
        if (c.type == ColliderType::Box) shell.addComponent<BoxCollider>().setSize({3, 3, 3});
        if (c.type == ColliderType::Sphere) shell.addComponent<SphereCollider>().setRadius(1.5f);
        if (c.type == ColliderType::Capsule) {
            auto& cap = shell.addComponent<CapsuleCollider>();
            cap.setRadius(1.5f);
            cap.setHeight(4.0f);
        }
        GameObject& beyond = box("Beyond", {0, 0, 10});
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(&hit.collider->gameObject(), &beyond);
        auto all = Physics::raycastAll({0, 0, 0}, {0, 0, 1});
        ASSERT_EQ(all.size(), 1u);
        // From outside, the same collider is hit.
        ASSERT_TRUE(Physics::raycast({0, 0, -5}, {0, 0, 1}, hit));
        EXPECT_EQ(&hit.collider->gameObject(), &shell);
        // Both go at once; left in place, this shell would be in the way of the next shape's
        // round.
        engine.destroyImmediate(shell);
        engine.destroyImmediate(beyond);
    }
}

TEST_F(QueryTest, RaycastAllIsSortedByDistance) {
    // Created far to near so that insertion order is not the answer.
    sphere("C", {0, 0, 30});
    box("B", {0, 0, 20});
    GameObject& capsule = engine.createObject("A");
    capsule.transform().setPosition({0, 0, 10});
    // Lying along x, the capsule is met on its side at 10 - 0.5 = 9.5.
    capsule.addComponent<CapsuleCollider>().setDirection(0);
    box("Aside", {5, 0, 15});
    auto hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "A");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "B");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "C");
    EXPECT_NEAR(hits[0].distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 19.5f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 29.5f, 1e-4f);
    // A limit of 25 keeps the hits at 9.5 and 19.5 and drops the one at 29.5.
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 25.0f).size(), 2u);
}

TEST_F(QueryTest, SphereCastFindsWhatARayMissesAndSkipsWhatItStartsIn) {
    // The post covers x = 0.55 to 1.05. A ray at x = 0 misses it, while a sphere of radius 0.6
    // overlaps its edge by 0.05.
    GameObject& post = box("Post", {0.8f, 0, 10}, {0.5f, 4, 0.5f});
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit)) << "the ray passes beside the post";
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &post);
    // The sphere grazes the post's vertical edge at (0.55, z = 9.75), 0.24 m ahead of its centre.
    // Box edges are rounded by a few centimetres in sweeps.
    EXPECT_NEAR(hit.distance, 9.51f, 0.05f);
    EXPECT_NEAR(hit.point.x, 0.55f, 0.05f);
    EXPECT_NEAR(hit.point.z, 9.75f, 0.05f);
    // The centre is 0.55 to the side of the edge and 0.24 before it; divided by the radius 0.6
    // this gives -0.917 and -0.4.
    EXPECT_NEAR(hit.normal.x, -0.917f, 0.05f) << "from the edge back to the sphere's centre";
    EXPECT_NEAR(hit.normal.z, -0.4f, 0.05f);

    // A sweep that starts overlapping the post does not report it.
    GameObject& wall = box("Wall", {0, 0, 20}, {4, 4, 1});
    ASSERT_TRUE(Physics::sphereCast({0.8f, 0, 10}, 0.3f, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &wall);
    // From z = 10 the front of the sphere, 0.3 ahead of its centre, meets the wall's near face at
    // 19.5. The distance is the one the centre travels, 9.2.
    EXPECT_NEAR(hit.distance, 19.5f - 10.0f - 0.3f, 0.02f);
    EXPECT_NEAR(hit.point.z, 19.5f, 0.02f);
}

TEST_F(QueryTest, OverlapSphereFindsTouchingShapesOnly) {
    GameObject& a = box("A", {2, 0, 0}, {1, 1, 1});    // near face at x = 1.5
    GameObject& b = sphere("B", {0, 0, -2.2f}, 0.5f);  // surface at 1.7 from the centre
    GameObject& corner = box("Corner", {1.4f, 1.4f, 0}, {1, 1, 1});
    GameObject& far = sphere("Far", {0, 10, 0});
    auto found = Physics::overlapSphere({0, 0, 0}, 1.6f);
    auto has = [&](GameObject& go) {
        return std::find(found.begin(), found.end(), go.getComponent<Collider>()) != found.end();
    };
    EXPECT_TRUE(has(a));
    EXPECT_FALSE(has(b)) << "1.7 away";
    EXPECT_FALSE(has(far));
    EXPECT_TRUE(has(corner)) << "its nearest point (0.9, 0.9, 0) is 1.27 away";
    // A at 1.5 and Corner at 1.27 are within 1.6.
    EXPECT_EQ(found.size(), 2u);
    // The nearest shape is 1.27 away, beyond a reach of 0.5.
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 0.5f).empty());
}

TEST_F(QueryTest, RotatedBoxCornerIsMissedByAQueryThatOnlyItsBoundsReach) {
    GameObject& diamond = box("Diamond", {0, 0, 0}, {2, 2, 2});
    diamond.transform().setEulerAngles({0, 45, 0});
    // Rotated 45 degrees about y, the box reaches x = 1.414 along the x axis but only 1.0 along
    // the diagonal; its world bounds reach (1.414, 1.414).
    RaycastHit hit;
    // The ray follows the line x + z = 2.6. The world bounds reach 2.83 on that diagonal, the box
    // itself only 1.41, so a test against bounds alone would report a hit.
    EXPECT_FALSE(Physics::raycast({1.3f, 0, 1.3f}, {1, 0, -1}, hit)) << "runs along the bounds, beside the box";
    ASSERT_TRUE(Physics::raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(2.0f), 1e-4f);
    // The ray runs straight at a vertical edge, where two faces are equally near. The face with
    // the normal towards -x and +z is the one expected.
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, std::sqrt(0.5f), 1e-4f);
    // (1.2, 1.2) is 1.70 from the centre along the diagonal and the face lies at 1.0, so 0.70
    // remain against a radius of 0.4.
    EXPECT_TRUE(Physics::overlapSphere({1.2f, 0, 1.2f}, 0.4f).empty()) << "inside the bounds, outside the box";
}

TEST_F(QueryTest, ScaledShapesFollowLossyScale) {
    GameObject& parent = engine.createObject("Parent");
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& child = engine.createObject("Child", &parent.transform());
    child.transform().setLocalPosition({0, 0, 5});  // world z = 10
    child.addComponent<SphereCollider>().setRadius(0.5f);
    child.transform().setLocalScale({1, 3, 1});  // world scale (2, 6, 2): radius 0.5 * 6
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The largest scale counts for a sphere: 10 - 3 = 7. The scale of 2 along the ray would give a
    // radius of 1 and a distance of 9.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
}

TEST_F(QueryTest, MovedColliderIsFoundWithoutAStep) {
    GameObject& target = box("Target", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    target.transform().setPosition({50, 0, 10});
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit)) << "the old place is empty";
    ASSERT_TRUE(Physics::raycast({50, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(&hit.collider->gameObject(), &target);
    // Moved through a parent, resized, and switched off and on: all seen at once.
    GameObject& holder = engine.createObject("Holder");
    target.transform().setParent(&holder.transform());
    holder.transform().setPosition({0, 0, 20});
    // The move of the holder puts the target at (50, 0, 30). At 200 m wide it spans x = -50 to 150
    // and crosses the ray again, with its near face at 29.5.
    target.getComponent<BoxCollider>()->setSize({200, 1, 1});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-4f);
    target.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    holder.setActive(false);
    // Enabling the collider under an inactive parent must not bring it back yet; it returns when
    // the parent does.
    target.getComponent<BoxCollider>()->setEnabled(true);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit)) << "inactive parent keeps it out";
    holder.setActive(true);
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The target goes with its parent, which leaves the world with no colliders.
    engine.destroyImmediate(holder);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(world.colliderCount(), 0u);
}

TEST_F(QueryTest, NonFiniteArgumentsAreRefusedWithALogLine) {
    box("Wall", {0, 0, 10});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, inf, 1}, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, nan));
    EXPECT_TRUE(Physics::raycastAll({0, 0, 0}, {nan, 0, 1}).empty());
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, nan, {0, 0, 1}, hit));
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 10}, inf).empty());
    // One line for each of the six calls above.
    EXPECT_EQ(log.count("refused"), 6u);
    // Infinite distance is fine: it means "as far as the world goes".
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, inf));

    // Bad sizes and forces never reach the simulation.
    log.clear();
    GameObject& ball = sphere("Ball", {0, 5, 0});
    auto& rb = ball.addComponent<Rigidbody>();
    ball.getComponent<SphereCollider>()->setRadius(nan);
    box("Wall2", {0, 0, 0}).getComponent<BoxCollider>()->setSize({inf, 1, 1});
    rb.addForce({nan, 0, 0});
    rb.addExplosionForce(10.0f, {inf, 0, 0}, 5.0f);
    rb.setVelocity({0, nan, 0});
    rb.setMass(nan);
    // Again one line per call: radius, box size, force, explosion, velocity and mass.
    EXPECT_EQ(log.count("refused"), 6u);
    // A few steps give a bad value the chance to spread to the position, which must stay finite.
    steps(5);
    EXPECT_TRUE(math::finite(ball.transform().position()));
    // A refused radius leaves the earlier one in force.
    EXPECT_FLOAT_EQ(ball.getComponent<SphereCollider>()->radius(), 0.5f);
}

TEST_F(QueryTest, StaticGeometryIsListedWithWorldShapes) {
    GameObject& ground = box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.transform().setLocalScale({2, 1, 1});
    GameObject& crate = box("Crate", {0, 3, 0});
    crate.addComponent<Rigidbody>();
    GameObject& door = box("Door", {4, 1, 0});
    door.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& off = box("Off", {9, 0, 0});
    // An inactive object takes its collider out of the list.
    off.setActive(false);
    int n = 0;
    world.forEachCollider([&](const PhysicsWorld::ColliderInfo& info) {
        ++n;
        const std::string& name = info.collider->gameObject().name();
        if (name == "Ground") {
            EXPECT_FALSE(info.dynamic);
            EXPECT_EQ(info.shape.type, ColliderType::Box);
            // Half of 10 is 5, doubled by the object's scale along x.
            EXPECT_NEAR(info.shape.halfExtents.x, 10.0f, 1e-5f);
            EXPECT_NEAR(info.shape.position.y, -0.5f, 1e-5f);
        }
        if (name == "Crate") {
            EXPECT_TRUE(info.dynamic);
        }
        if (name == "Door") {
            EXPECT_FALSE(info.dynamic) << "kinematic counts as static";
        }
        EXPECT_NE(name, "Off");
    });
    // Ground, Crate and Door. The count also guards against the checks above passing because they
    // were never reached.
    EXPECT_EQ(n, 3);
}

}  // namespace

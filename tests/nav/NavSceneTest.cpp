/*
 * Builds small levels in code, makes a navigation mesh from their colliders and checks it by
 * looking for walkable ground near chosen points. Most tests share one engine and its mesh system:
 * the objects come first, then a build, asked for directly or through a surface component, and
 * only then the sampling, because a later change in the level leaves the mesh as it is. Where a
 * build has to fail, the mesh held before it is compared with the one held after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMeshIgnore.hpp"
#include "platform/nav/NavMeshSurface.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/Registry.hpp"

using namespace platform;

namespace {

struct NavSceneTest : ::testing::Test {
    Engine engine;
    NavMeshSystem& nav = engine.system<NavMeshSystem>();

    GameObject& box(const char* name, const Vec3& at, const Vec3& size, int layer = 0) {
        GameObject& go = engine.createObject(name);
        go.setLayer(layer);
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>().setSize(size);
        return go;
    }
    // A 40 x 40 m floor whose top is at y = 0.
    void floor() { box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // The search reaches 0.4 m, so a blocked spot must lie farther than that from open ground. The
    // middle of a 3 m cube does: its sides are 1.5 m away.
    bool walkableAt(const Vec3& p) { return nav.samplePosition(p, 0.4f).has_value(); }
};

}  // namespace

TEST_F(NavSceneTest, OnlyStaticSolidCollidersOnChosenLayersShapeTheMesh) {
    // Each case puts one 3 m cube at the origin; the ground there is blocked only when the cube
    // counts as level geometry.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> tweak;
        bool blocks;
    };
    const Case cases[] = {
        {"static box", [](GameObject&) {}, true},
        {"scaled and turned",
         [](GameObject& g) {
             // Half scale leaves the cube 1.5 m wide, so the origin is still 0.75 m from its
             // nearest side and out of the 0.4 m reach.
             g.transform().setLocalScale({0.5f, 1, 0.5f});
             g.transform().setEulerAngles({0, 30, 0});
         },
         true},
        {"kinematic body", [](GameObject& g) { g.addComponent<Rigidbody>().setIsKinematic(true); }, true},
        {"moving body", [](GameObject& g) { g.addComponent<Rigidbody>().setUseGravity(false); }, false},
        {"trigger", [](GameObject& g) { g.getComponent<BoxCollider>()->setIsTrigger(true); }, false},
        {"collider disabled", [](GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); }, false},
        {"other layer", [](GameObject& g) { g.setLayer(9); }, false},
        {"ignored", [](GameObject& g) { g.addComponent<NavMeshIgnore>(); }, false},
    };
    for (const Case& c : cases) {
        Engine local;
        NavMeshSystem& n = local.system<NavMeshSystem>();
        GameObject& fl = local.createObject("Floor");
        fl.transform().setPosition({0, -0.5f, 0});
        fl.addComponent<BoxCollider>().setSize({40, 1, 40});
        GameObject& cube = local.createObject("Cube");
        cube.transform().setPosition({0, 1.5f, 0});
        cube.addComponent<BoxCollider>().setSize({3, 3, 3});
        c.tweak(cube);
        ASSERT_TRUE(n.buildFromScene({}, LayerMask::everything() & ~LayerMask::of({9}))) << c.name << n.lastError();
        EXPECT_EQ(!n.samplePosition({0, 0, 0}, 0.4f).has_value(), c.blocks) << c.name;
        // Open ground far from the cube must stay walkable in each case, or a mesh with no floor
        // at all would pass for a blocked origin.
        EXPECT_TRUE(n.samplePosition({10, 0, 10}, 0.4f).has_value()) << c.name;
    }
}

TEST_F(NavSceneTest, IgnoreCoversChildrenAndRoundShapesBlockToo) {
    floor();
    GameObject& props = engine.createObject("Props");
    props.addComponent<NavMeshIgnore>();
    GameObject& crate = box("Crate", {8, 1, 8}, {2, 2, 2});
    // `Props` has not been moved, so the crate stays at (8, 1, 8) and only the ignore mark on its
    // parent can keep it out of the mesh.
    crate.transform().setParent(&props.transform());

    GameObject& rock = engine.createObject("Rock");
    rock.transform().setPosition({-8, 0.5f, 0});
    rock.addComponent<SphereCollider>().setRadius(1.5f);
    GameObject& pipe = engine.createObject("Pipe");
    pipe.transform().setPosition({0, 0.8f, -8});
    auto& cap = pipe.addComponent<CapsuleCollider>();
    cap.setRadius(0.8f);
    cap.setHeight(6);
    // Direction 0 lays the capsule along x. The sample at x = 2 below depends on it, as an upright
    // capsule would reach only 0.8 m from its axis.
    cap.setDirection(0);

    ASSERT_TRUE(nav.buildFromScene()) << nav.lastError();
    EXPECT_TRUE(walkableAt({8, 0, 8})) << "the crate is under an ignored parent";
    EXPECT_FALSE(walkableAt({-8, 0, 0}));
    EXPECT_FALSE(walkableAt({2, 0, -8})) << "along the pipe's length";
    EXPECT_TRUE(walkableAt({0, 0, 0}));
}

TEST_F(NavSceneTest, SurfaceBuildsAsTheLevelStartsAndRebuildsOnRequest) {
    floor();
    NavAgent* agent = nullptr;
    NavMeshSurface* surface = nullptr;
    {
        Engine::ActivationBatch batch(engine);  // as the scene loader wakes a level
        GameObject& level = engine.createObject("Level");
        surface = &level.addComponent<NavMeshSurface>();
        GameObject& guard = engine.createObject("Guard");
        guard.transform().setPosition({-10, 0, 0});
        agent = &guard.addComponent<NavAgent>();
    }
    EXPECT_FALSE(nav.navMesh());
    // Ending the batch builds nothing yet. The first step does, and the same step has to leave the
    // agent standing on the new mesh.
    engine.step(1.0 / 60);
    ASSERT_TRUE(nav.navMesh());
    EXPECT_TRUE(agent->isOnNavMesh());

    box("Wall", {0, 1, 0}, {1, 2, 12});
    EXPECT_TRUE(walkableAt({0, 0, 0})) << "the mesh is only rebuilt when asked";
    ASSERT_TRUE(surface->rebuild());
    EXPECT_FALSE(walkableAt({0, 0, 0}));
    ASSERT_TRUE(agent->setDestination({10, 0, 0}));
    // The straight way is 20 m. Round an end of the wall at z = 6 it is at least 2 * sqrt(9.5 *
    // 9.5 + 6 * 6) + 1, about 23.5 m, so a limit of 22 tells a detour from a path through the
    // wall.
    EXPECT_GT(agent->remainingDistance(), 22.0f) << "around the new wall";
}

TEST_F(NavSceneTest, NoCollidersKeepsTheOldMeshAndSaysWhy) {
    LogCapture log;
    Log::setConsole(false);
    EXPECT_FALSE(nav.buildFromScene());
    EXPECT_FALSE(nav.lastError().empty());
    floor();
    ASSERT_TRUE(nav.buildFromScene());
    auto before = nav.navMesh();
    // An empty mask matches no collider, so this fails like the empty level above although the
    // floor exists.
    EXPECT_FALSE(nav.buildFromScene({}, LayerMask::nothing()));
    EXPECT_EQ(nav.navMesh(), before);
    Log::setConsole(true);
}

TEST(NavRegistry, ComponentsAndTheirFieldsAreRegisteredByName) {
    Registry& r = Registry::instance();
    // The lookups below go by exact string and depend on this registration.
    registerNavComponents(r);
    const TypeInfo* agent = r.find("NavAgent");
    ASSERT_NE(agent, nullptr);
    for (const char* f : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "isStopped"})
        EXPECT_NE(agent->field(f), nullptr) << f;
    const TypeInfo* surface = r.find("NavMeshSurface");
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->field("layerMask"), nullptr);
    EXPECT_NE(surface->field("settings"), nullptr);
    EXPECT_NE(surface->method("rebuild"), nullptr);
    EXPECT_NE(r.find("NavMeshIgnore"), nullptr);
}

// A level's mesh leaves with its scene: the next level's agents must not be placed on the old
// floor. A mesh another surface built since stays.
TEST_F(NavSceneTest, ASurfacesMeshGoesWithItButNotALaterOne) {
    floor();
    GameObject& first = engine.createObject("FirstLevel");
    auto& a = first.addComponent<NavMeshSurface>();
    ASSERT_TRUE(a.rebuild());
    ASSERT_NE(nav.navMesh(), nullptr);
    // The floor stays, so it is the loss of the surface alone that must clear the mesh.
    engine.destroyImmediate(first);
    EXPECT_EQ(nav.navMesh(), nullptr);

    GameObject& second = engine.createObject("SecondLevel");
    ASSERT_TRUE(second.addComponent<NavMeshSurface>().rebuild());
    GameObject& third = engine.createObject("ThirdLevel");
    // This build replaces the second level's mesh, so destroying the second surface afterwards has
    // nothing of its own to remove.
    ASSERT_TRUE(third.addComponent<NavMeshSurface>().rebuild());
    const auto current = nav.navMesh();
    engine.destroyImmediate(second);
    EXPECT_EQ(nav.navMesh(), current);
}

TEST_F(NavSceneTest, ASurfaceVolumeIsInTheSurfaceObjectsSpace) {
    // A level root moved 100 m along x and turned a quarter: its volume goes with it.
    GameObject& level = engine.createObject("Level");
    level.transform().setPosition({100, 0, 0});
    level.transform().setEulerAngles({0, 90, 0});
    box("Floor", {100, -0.5f, 0}, {60, 1, 60});
    auto& surface = level.addComponent<NavMeshSurface>();
    surface.useVolume = true;
    surface.center = {0, 0, 10};  // 10 m ahead of the root: +x in the world once turned
    surface.size = {8, 4, 4};     // 8 m across (world z), 4 m along (world x)
    const auto v = surface.buildVolume();
    ASSERT_TRUE(v.has_value());
    // The centre lands at x = 110. The quarter turn swaps the sides: the 4 m along z become x 108
    // to 112, the 8 m along x become z -4 to 4.
    EXPECT_NEAR(v->min.x, 108, 1e-3f);
    EXPECT_NEAR(v->max.x, 112, 1e-3f);
    EXPECT_NEAR(v->min.z, -4, 1e-3f);
    EXPECT_NEAR(v->max.z, 4, 1e-3f);
    ASSERT_TRUE(surface.rebuild()) << nav.lastError();
    EXPECT_TRUE(walkableAt({110, 0, 0}));
    // Both points lie on the floor, which covers x 70 to 130 and z -30 to 30, so only the volume
    // can shut them out.
    EXPECT_FALSE(walkableAt({100, 0, 0}));
    EXPECT_FALSE(walkableAt({110, 0, 10}));
}

TEST_F(NavSceneTest, ABadVolumeIsReportedAndTheWholeLevelIsBuilt) {
    floor();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Case {
        const char* name;
        Vec3 center, size;
    };
    const Case cases[] = {
        {"zero size", {0, 0, 0}, {10, 0, 10}},           {"negative size", {0, 0, 0}, {10, 4, -10}},
        {"size not a number", {0, 0, 0}, {nan, 4, 10}},  {"infinite size", {0, 0, 0}, {10, inf, 10}},
        {"centre not finite", {inf, 0, 0}, {10, 4, 10}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        GameObject& level = engine.createObject("Level");
        auto& surface = level.addComponent<NavMeshSurface>();
        surface.useVolume = true;
        surface.center = c.center;
        surface.size = c.size;
        EXPECT_FALSE(surface.buildVolume().has_value()) << c.name;
        ASSERT_TRUE(surface.rebuild()) << c.name << ": " << nav.lastError();
        // A 10 m volume round the origin would end at 5, so walkable ground at 15 shows that the
        // volume was dropped.
        EXPECT_TRUE(walkableAt({15, 0, 15})) << c.name << ": the whole floor";
        // One line comes from the direct buildVolume() call and one from rebuild(), which asks for
        // the volume again.
        EXPECT_EQ(log.count("build volume of the NavMeshSurface on 'Level'"), 2u) << c.name;
        engine.destroyImmediate(level);
    }
    // A volume the level does not reach: the mesh stays as it was, and the log says why.
    LogCapture log;
    GameObject& level = engine.createObject("Level");
    auto& surface = level.addComponent<NavMeshSurface>();
    surface.useVolume = true;
    surface.center = {500, 0, 500};
    surface.size = {10, 4, 10};
    // The last case's level took its mesh along, so there is none at this point and the failed
    // build must not bring one.
    const auto before = nav.navMesh();
    EXPECT_FALSE(surface.rebuild());
    EXPECT_EQ(nav.navMesh(), before);
    EXPECT_EQ(log.count("inside the build volume"), 1u);
}

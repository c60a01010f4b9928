#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/nav/NavMesh.hpp"
#include "platform/nav/NavMeshBuilder.hpp"

using namespace platform;

namespace {

// A square of ground centred on the origin at height 0.
void ground(NavMeshBuilder& b, float half) {
    b.addGroundQuad({-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half});
}

// True when any point along the route lies inside the rectangle (x0..x1, z0..z1).
bool crosses(const std::vector<Vec3>& pts, float x0, float x1, float z0, float z1) {
    for (size_t i = 1; i < pts.size(); ++i) {
        const float len = glm::distance(pts[i - 1], pts[i]);
        const int n = std::max(1, static_cast<int>(len / 0.05f));
        for (int k = 0; k <= n; ++k) {
            const Vec3 p = glm::mix(pts[i - 1], pts[i], static_cast<float>(k) / n);
            if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) return true;
        }
    }
    return false;
}

}  // namespace

TEST(NavMeshBuilder, GroundFacesUpWhicheverWayItsCornersRun) {
    // Recast only walks on triangles whose corner order makes them face up; ground is ground.
    for (bool reversed : {false, true}) {
        NavMeshBuilder b;
        const Vec3 c[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        if (reversed)
            b.addGroundQuad(c[3], c[2], c[1], c[0]);
        else
            b.addGroundQuad(c[0], c[1], c[2], c[3]);
        auto r = b.build();
        ASSERT_TRUE(r) << r.error;
        auto p = r.mesh->nearestPoint({1, 0.5f, 1}, {0.5f, 1, 0.5f});
        ASSERT_TRUE(p.has_value()) << "reversed=" << reversed;
        EXPECT_NEAR(p->y, 0.0f, 0.15f);
        EXPECT_NEAR(p->x, 1.0f, 1e-3f);
    }
}

TEST(NavMeshBuilder, RouteGoesAroundABoxAndNotThroughIt) {
    NavMeshBuilder b;
    ground(b, 15);
    b.addBox({0, 1, 0}, {1, 1, 4});  // a wall across the straight line
    auto r = b.build();
    ASSERT_TRUE(r) << r.error;
    const Vec3 from(-8, 0, 0), to(8, 0, 0);
    NavPath path = r.mesh->findPath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would go through the wall";
    EXPECT_FALSE(crosses(path.corners, -1, 1, -4, 4));
    EXPECT_GT(path.length(), 16.5f);
    EXPECT_NEAR(glm::distance(path.corners.back(), to), 0.0f, 0.2f);
}

TEST(NavMeshBuilder, StepsUpToTheClimbJoinTheGroundHigherOnesDoNot) {
    struct Case {
        float height;
        NavPathStatus expected;
    };
    for (const Case& c : {Case{0.3f, NavPathStatus::Complete}, Case{0.7f, NavPathStatus::Partial}}) {
        NavMeshBuilder b;
        ground(b, 10);
        b.addBox({4, c.height / 2, 0}, {2, c.height / 2, 2});
        auto r = b.build();
        ASSERT_TRUE(r) << r.error;
        NavPath path = r.mesh->findPath({-6, 0, 0}, {4, c.height, 0});
        EXPECT_EQ(path.status, c.expected) << "step " << c.height;
    }
}

TEST(NavMeshBuilder, RampsSteeperThanTheSlopeLimitAreNotWalkable) {
    struct Case {
        float degrees;
        bool walkable;
    };
    for (const Case& c : {Case{25, true}, Case{60, false}}) {
        NavMeshBuilder b;
        // A long thin plank tilted about x; its middle is high above the floor-free world.
        b.addBox({0, 5, 0}, {2, 0.1f, 6}, math::euler(-c.degrees, 0, 0));
        auto r = b.build();
        if (!c.walkable) {
            EXPECT_FALSE(r) << "nothing walkable should come out of a 60 degree plank";
            continue;
        }
        ASSERT_TRUE(r) << r.error;
        EXPECT_TRUE(r.mesh->nearestPoint({0, 5.2f, 0}, {0.5f, 0.5f, 0.5f}).has_value());
    }
}

TEST(NavMeshBuilder, EveryShapeBlocksTheGroundUnderIt) {
    struct Case {
        const char* name;
        void (*add)(NavMeshBuilder&);
    };
    const Case cases[] = {
        {"box",
         [](NavMeshBuilder& b) {
             b.addBox({0, 1, 0}, {1, 1, 1}, math::euler(0, 45, 0));
         }},
        {"sphere",
         [](NavMeshBuilder& b) {
             b.addSphere({0, 0.8f, 0}, 1.2f);
         }},
        {"capsule",
         [](NavMeshBuilder& b) {
             b.addCapsule({-1.5f, 0.8f, 0}, {1.5f, 0.8f, 0}, 1.0f);
         }},
    };
    for (const Case& c : cases) {
        NavMeshBuilder b;
        ground(b, 8);
        c.add(b);
        auto r = b.build();
        ASSERT_TRUE(r) << c.name << ": " << r.error;
        // Inside the shape there is no floor an agent could stand on, however tall the shape...
        EXPECT_FALSE(r.mesh->samplePosition({0, 0, 0}, 0.5f).has_value()) << c.name;
        // ...but a few metres away there is.
        EXPECT_TRUE(r.mesh->samplePosition({5, 0, 5}, 0.5f).has_value()) << c.name;
    }
}

TEST(NavMeshBuilder, BadShapesAreSkippedAndBadSettingsFallBackToDefaults) {
    LogCapture log;
    Log::setConsole(false);
    NavMeshBuilder b;
    ground(b, 5);
    const float nan = std::nanf("");
    b.addBox({nan, 0, 0}, {1, 1, 1});
    b.addBox({0, 0, 0}, {-1, 1, 1});
    b.addSphere({0, 0, 0}, std::numeric_limits<float>::infinity());
    b.addGroundTriangle({0, 0, 0}, {1, nan, 0}, {0, 0, 1});
    EXPECT_EQ(b.rejectedCount(), 4u);
    EXPECT_EQ(b.groundTriangleCount(), 2u);
    EXPECT_EQ(b.solidCount(), 0u);

    NavBuildSettings s;
    s.cellSize = -1;
    s.agentRadius = nan;
    s.tileSize = 3;
    auto r = b.build(s);
    ASSERT_TRUE(r) << r.error;
    EXPECT_FLOAT_EQ(r.mesh->settings().cellSize, NavBuildSettings{}.cellSize);
    EXPECT_FLOAT_EQ(r.mesh->settings().agentRadius, NavBuildSettings{}.agentRadius);
    EXPECT_EQ(r.mesh->settings().tileSize, NavBuildSettings{}.tileSize);
    EXPECT_TRUE(log.contains("cellSize"));
    Log::setConsole(true);
}

TEST(NavMeshBuilder, NothingToWalkOnIsAnErrorNotAMesh) {
    LogCapture log;
    Log::setConsole(false);
    NavMeshBuilder empty;
    auto r = empty.build();
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());

    NavMeshBuilder tiny;  // a ledge narrower than the agent
    tiny.addGroundQuad({0, 0, 0}, {0.3f, 0, 0}, {0.3f, 0, 0.3f}, {0, 0, 0.3f});
    r = tiny.build();
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("walkable"), std::string::npos) << r.error;
    Log::setConsole(true);
}

TEST(NavMeshQueries, OffMeshPointsAndNonFiniteInputFindNothing) {
    NavMeshBuilder b;
    ground(b, 5);
    auto r = b.build();
    ASSERT_TRUE(r);
    const NavMesh& m = *r.mesh;
    const float nan = std::nanf("");
    EXPECT_FALSE(m.nearestPoint({50, 0, 50}, {2, 2, 2}).has_value());
    EXPECT_FALSE(m.nearestPoint({nan, 0, 0}, {2, 2, 2}).has_value());
    EXPECT_FALSE(m.samplePosition({0, 3, 0}, 1.0f).has_value()) << "3 m above the ground is farther than 1 m";
    EXPECT_TRUE(m.samplePosition({0, 0.5f, 0}, 1.0f).has_value());
    EXPECT_EQ(m.findPath({0, 0, 0}, {50, 0, 50}).status, NavPathStatus::Invalid);
    EXPECT_EQ(m.findPath({0, 0, 0}, {0, nan, 0}).status, NavPathStatus::Invalid);
}

TEST(NavMeshBuilder, LargeLevelWithManyBoxesIsTiledAndCrossable) {
    NavMeshBuilder b;
    ground(b, 100);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-90, 90), size(0.5f, 3.0f), yaw(0, 90);
    for (int i = 0; i < 300; ++i) {
        const Vec3 half(size(rng), size(rng), size(rng));
        b.addBox({pos(rng), half.y, pos(rng)}, half, math::euler(0, yaw(rng), 0));
    }
    auto r = b.build();
    ASSERT_TRUE(r) << r.error;
    EXPECT_GT(r.mesh->tileCount(), 100);
    NavPath path = r.mesh->findPath({-97, 0, -97}, {97, 0, 97});
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    EXPECT_GE(path.length(), glm::distance(Vec3(-97, 0, -97), Vec3(97, 0, 97)) - 0.5f);
}

namespace {

std::string str(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// 200 m of ground in x with a yard near the origin: two buildings, a deck on stilts over the
// ground and a pier of boxes that reaches far out of the yard.
NavMeshBuilder yard() {
    NavMeshBuilder b;
    b.addBox({0, -0.5f, 0}, {100, 0.5f, 30});
    b.addBox({-6, 4, 6}, {3, 4, 3});
    b.addBox({6, 4, -6}, {3, 4, 3});
    b.addBox({0, 3, 14}, {4, 0.25f, 3});  // a deck 3.25 m up, room enough under it to walk
    for (int i = 0; i < 40; ++i) b.addBox({-90.0f + 4.5f * i, 1, -20}, {2, 1, 2});
    return b;
}

}  // namespace

TEST(NavMeshVolume, OnlyGroundInsideTheVolumeIsWalkableAndTheRestLooksAsWithout) {
    const NavMeshBuilder b = yard();
    auto whole = b.build();
    ASSERT_TRUE(whole) << whole.error;
    const NavBuildVolume box{{-20, -1, -25}, {20, 2, 25}};  // the ground and the yard, not the deck
    auto part = b.build({}, box);
    ASSERT_TRUE(part) << part.error;
    EXPECT_LT(part.mesh->tileCount(), whole.mesh->tileCount() / 3);

    struct Case {
        Vec3 at;
        bool inWhole, inPart;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, true},        // the yard
        {{-12, 0, 12}, true, true},     // beside a building
        {{0, 0, 14}, true, true},       // under the deck
        {{0, 3.25f, 14}, true, false},  // on the deck: above the volume
        {{40, 0, 0}, true, false},      // out along the ground
        {{-60, 0, 0}, true, false},     // and the other way
        {{-6, 8, 6}, true, false},      // a roof top above the volume
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole.mesh->samplePosition(c.at, 0.3f).has_value(), c.inWhole) << str(c.at);
        EXPECT_EQ(part.mesh->samplePosition(c.at, 0.3f).has_value(), c.inPart) << str(c.at);
    }
    // The side of the volume is a wall to the mesh: it ends an agent radius in.
    const auto edge = part.mesh->nearestPoint({25, 0, 0}, {8, 1, 1});
    ASSERT_TRUE(edge.has_value());
    EXPECT_NEAR(edge->x, 20.0f - NavBuildSettings{}.agentRadius, 0.3f);
    // Well inside, the agents walk the same mesh: the same routes round the buildings.
    const std::pair<Vec3, Vec3> routes[] = {
        {{-12, 0, 12}, {12, 0, -12}}, {{-15, 0, -15}, {15, 0, 15}}, {{0, 0, -12}, {0, 0, 22}}};
    for (const auto& [from, to] : routes) {
        const NavPath a = whole.mesh->findPath(from, to), p = part.mesh->findPath(from, to);
        ASSERT_EQ(p.status, NavPathStatus::Complete) << str(from);
        EXPECT_NEAR(p.length(), a.length(), 0.05f) << str(from);
        EXPECT_NEAR(p.corners.back().y, a.corners.back().y, 0.05f);
    }
}

TEST(NavMeshVolume, ShapesCrossingTheVolumeAreCutAndThoseOutsideCostNothing) {
    NavMeshBuilder b;
    b.addBox({0, -0.5f, 0}, {20, 0.5f, 20});
    b.addBox({0, 1, 0}, {12, 1, 1});  // a wall through the middle, well past both sides
    const NavBuildVolume box{{-5, -1, -10}, {5, 1.5f, 10}};
    auto r = b.build({}, box);
    ASSERT_TRUE(r) << r.error;
    const NavPath path = r.mesh->findPath({0, 0, -6}, {0, 0, 6});
    EXPECT_EQ(path.status, NavPathStatus::Partial) << "the wall still splits the volume in two";
    EXPECT_FALSE(r.mesh->samplePosition({0, 2, 0}, 0.3f).has_value()) << "the wall's top is over the volume";

    // The same build with a thousand crates far away: as many tiles, and no slower to speak of.
    NavMeshBuilder far = b;
    for (int i = 0; i < 1000; ++i) far.addBox({500.0f + i, 1, 500.0f}, {0.4f, 1, 0.4f});
    auto f = far.build({}, box);
    ASSERT_TRUE(f) << f.error;
    EXPECT_EQ(f.mesh->tileCount(), r.mesh->tileCount());
    EXPECT_EQ(f.mesh->polygonCount(), r.mesh->polygonCount());
}

TEST(NavMeshVolume, AnEmptyOrMissedVolumeIsAnErrorNotAMesh) {
    const NavMeshBuilder b = yard();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    const NavBuildVolume bad[] = {
        {{0, 0, 0}, {0, 0, 0}},           // empty
        {{5, -1, 5}, {-5, 1, -5}},        // inside out
        {{-5, -1, -5}, {5, 1, nan}},      // not a number
        {{-inf, -1, -5}, {5, 1, 5}},      // unbounded
        {{300, -1, 300}, {310, 1, 310}},  // nowhere near the level
        {{-5, 50, -5}, {5, 60, 5}},       // high above it
    };
    for (const NavBuildVolume& v : bad) {
        auto r = b.build({}, v);
        EXPECT_FALSE(r) << str(v.min) << " " << str(v.max);
        EXPECT_FALSE(r.error.empty());
    }
}

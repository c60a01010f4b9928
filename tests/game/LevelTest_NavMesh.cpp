// The levels whose enemies walk build their navigation mesh only inside a volume around where
// those enemies go. A volume drawn too small strands a guard: he stands idle off the mesh, or
// never reaches his next waypoint. So every enemy's start, every waypoint his patrol gives him,
// and every spot along the road where a vehicle may drop him must lie on the mesh the real level
// builds, and his waypoints must be reachable from where he starts by the same way as on the
// whole level's mesh.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MissionTest_Support.hpp"
#include "app/Bot.hpp"
#include "characters/AI.hpp"
#include "mission/LevelScript.hpp"
#include "platform/kit/WaypointGroup.hpp"
#include "platform/nav/NavAgent.hpp"
#include "platform/nav/NavMeshSurface.hpp"
#include "platform/nav/NavMeshSystem.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"

using namespace platform;

namespace {

struct AiLevel {
    int chapter, level;
};

// Every shipped level with enemies on the navigation mesh.
const AiLevel kAiLevels[] = {{1, 0}, {1, 1}, {1, 2}, {1, 4}, {1, 5}, {1, 6}, {3, 4},
                             {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}};

std::string where(const Vec3& p) {
    char buf[80];
    std::snprintf(buf, sizeof(buf), "(%.1f, %.2f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}

std::string pathOf(const GameObject& g) {
    std::string p = g.name();
    for (Transform* t = g.transform().parent(); t && t->parent(); t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

// Points on the road a vehicle carrying `rider` drives, every 2 m, with the rider where he sits.
std::vector<Vec3> ridePoints(const NavAgent& rider) {
    std::vector<Vec3> out;
    for (Transform* t = rider.transform().parent(); t; t = t->parent()) {
        auto* follower = t->gameObject().getComponent<PathFollower>();
        WaypointPath* path = follower ? follower->path.get() : nullptr;
        if (!path) continue;
        const Vec3 seat = t->inverseTransformPoint(rider.transform().position());
        const std::vector<Vec3> road = path->waypoints();
        for (size_t i = 1; i < road.size(); ++i) {
            const Vec3 leg = road[i] - road[i - 1];
            const Vec3 flat(leg.x, 0.0f, leg.z);
            if (glm::length(flat) < 1e-3f) continue;
            const Quat facing = math::lookRotation(glm::normalize(flat));
            const int steps = std::max(1, static_cast<int>(glm::length(flat) / 2.0f));
            for (int k = 0; k <= steps; ++k)
                out.push_back(glm::mix(road[i - 1], road[i], static_cast<float>(k) / static_cast<float>(steps)) +
                              facing * seat);
        }
    }
    return out;
}

struct LevelNavMesh : missiontest::MissionFixture, ::testing::WithParamInterface<AiLevel> {};

}  // namespace

TEST_P(LevelNavMesh, EveryEnemyStartsOnTheMeshAndCanWalkEveryRouteHeIsGiven) {
    const AiLevel c = GetParam();
    longshot::prepareSelection(c.chapter, c.level);
    loadGameplay();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_TRUE(gm && gm->currentLevelScript) << "the level did not open";
    GameObject& root = gm->currentLevelScript->gameObject();
    auto* surface = root.getComponent<NavMeshSurface>();
    ASSERT_NE(surface, nullptr) << root.name() << " builds no navigation mesh";
    EXPECT_TRUE(surface->useVolume && surface->buildVolume()) << root.name() << " builds the whole level";
    NavMeshSystem& nav = engine->system<NavMeshSystem>();
    ASSERT_TRUE(nav.navMesh()) << nav.lastError();

    // Mesh points within this of where the content puts a man count as under his feet: his
    // feet are on the floor and the mesh follows it to within a voxel.
    constexpr float kOnMesh = 0.5f;
    const std::vector<NavAgent*> agents = root.getComponentsInChildren<NavAgent>(true);
    ASSERT_FALSE(agents.empty()) << root.name() << " has no enemies that walk";
    const std::shared_ptr<NavMesh> mesh = nav.navMesh();
    // What the level would build without its volume, to hold the volume's mesh against.
    ASSERT_TRUE(nav.buildFromScene(surface->settings, surface->layerMask)) << nav.lastError();
    const std::shared_ptr<NavMesh> whole = nav.navMesh();
    nav.setNavMesh(mesh);
    for (NavAgent* agent : agents) {
        const std::string who = pathOf(agent->gameObject());
        const std::vector<Vec3> rides = ridePoints(*agent);
        if (!rides.empty()) {
            // He gets down wherever his vehicle is stopped, onto the mesh within the reach the
            // agent is placed with; where the road runs through scenery (a getaway leg cutting
            // a corner), only as well as the whole level's mesh would have him.
            const Vec3 reach(std::max(1.0f, agent->radius * 2.0f), std::max(2.0f, agent->height),
                             std::max(1.0f, agent->radius * 2.0f));
            for (const Vec3& p : rides) {
                if (!whole->nearestPoint(p, reach)) continue;
                EXPECT_TRUE(mesh->nearestPoint(p, reach)) << who << " dropped off at " << where(p);
            }
            continue;
        }
        const Vec3 start = agent->transform().position();
        ASSERT_TRUE(nav.samplePosition(start, kOnMesh)) << who << " starts off the mesh at " << where(start);
        EXPECT_TRUE(agent->isOnNavMesh() || !agent->gameObject().activeInHierarchy()) << who << " was not placed";

        std::vector<Vec3> goals;
        if (AI* ai = agent->getComponent<AI>())
            for (WaypointGroup* g : {ai->waypointGroup.get(), ai->wayPointHolder.get()}) {
                if (!g) continue;
                for (Transform* w : g->transform().children()) goals.push_back(w->position());
            }
        for (const Vec3& goal : goals) {
            EXPECT_TRUE(nav.samplePosition(goal, kOnMesh)) << who << ": waypoint " << where(goal) << " off the mesh";
            const NavPath route = mesh->findPath(start, goal);
            EXPECT_EQ(route.status, NavPathStatus::Complete)
                << who << " cannot walk from " << where(start) << " to " << where(goal);
            // Nor is he sent a longer way round than the whole level's mesh gives him.
            EXPECT_NEAR(route.length(), whole->findPath(start, goal).length(), 0.5f)
                << who << " from " << where(start) << " to " << where(goal);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AiLevels, LevelNavMesh, ::testing::ValuesIn(kAiLevels),
                         [](const ::testing::TestParamInfo<AiLevel>& i) {
                             return "Chapter" + std::to_string(i.param.chapter) + "Level" +
                                    std::to_string(i.param.level);
                         });

// No two surfaces of a level's scenery lie in one plane where they overlap with different
// colours: the depth buffer cannot order them and they flicker from frame to frame (ground and
// road, pavement and kerb, window strips on façades). The kit keeps its layers a few centimetres
// apart; this checks every box face of every level's renderers, people aside.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "MissionTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;

namespace {

// Closer than this and two parallel faces share a plane as far as the depth buffer can tell at
// the distances a level is seen from (a 24-bit buffer with a 10 cm near plane resolves about
// 4 cm at 250 m); the kit keeps its layers 5 cm apart.
constexpr float kCoplanar = 0.04f;
constexpr float kGround = -0.03f;      // the kit's ground top: faces below it are buried
constexpr float kMinOverlap = 0.002f;  // faces that only touch along an edge do not fight

struct Face {
    Vec3 centre, normal, u, v;  // u and v: half extents along the face's two edges
    Color color;
    std::string owner;
    float offset;   // distance of the plane along the normal
    int direction;  // the normal quantised, for grouping
};

bool sameColor(const Color& a, const Color& b) {
    auto q = [](float f) { return std::lround(f * 255.0f); };
    return q(a.r) == q(b.r) && q(a.g) == q(b.g) && q(a.b) == q(b.b);
}

bool isPerson(GameObject& g) {
    for (Transform* t = &g.transform(); t; t = t->parent())
        if (t->gameObject().getComponent<CharacterBehaviour>()) return true;
    return false;
}

std::string pathOf(GameObject& g) {
    std::string p = g.name();
    for (Transform* t = g.transform().parent(); t && t->parent(); t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void addBox(const Mat4& world, const Vec3& centre, const Vec3& euler, const Vec3& size, const Color& color,
            const std::string& owner, std::vector<Face>& out) {
    const Mat4 local =
        glm::translate(Mat4(1.0f), centre) * glm::mat4_cast(Quat(glm::radians(euler))) * glm::scale(Mat4(1.0f), size);
    const Mat4 m = world * local;
    const Vec3 c = Vec3(m * Vec4(0, 0, 0, 1));
    const Vec3 axes[3] = {Vec3(m * Vec4(0.5f, 0, 0, 0)), Vec3(m * Vec4(0, 0.5f, 0, 0)), Vec3(m * Vec4(0, 0, 0.5f, 0))};
    for (int a = 0; a < 3; ++a) {
        const Vec3& e1 = axes[(a + 1) % 3];
        const Vec3& e2 = axes[(a + 2) % 3];
        const float len = glm::length(axes[a]);
        if (len < 1e-5f) continue;
        for (int s : {-1, 1}) {
            Face f;
            f.normal = axes[a] / len * static_cast<float>(s);
            // Faces that look down are seen from below only, never from a firing position.
            if (f.normal.y < -0.01f) continue;
            const bool up = f.normal.y > 0.999f, vertical = std::abs(f.normal.y) < 0.001f;
            if (!up && !vertical) continue;
            f.centre = c + axes[a] * static_cast<float>(s);
            f.u = e1;
            f.v = e2;
            f.color = color;
            f.owner = owner;
            f.offset = glm::dot(f.normal, f.centre);
            f.direction =
                up ? 100000 : static_cast<int>(std::lround(std::atan2(f.normal.z, f.normal.x) * 1800.0 / math::kPi));
            out.push_back(f);
        }
    }
}

void collect(GameObject& level, std::vector<Face>& out) {
    for (auto* mr : level.getComponentsInChildren<MeshRenderer>(true)) {
        GameObject& g = mr->gameObject();
        if (isPerson(g)) continue;
        const Mat4 world = g.transform().localToWorldMatrix();
        const std::string owner = pathOf(g);
        if (mr->parts.empty()) {
            if (mr->mesh == PrimitiveMesh::Box)
                addBox(world, mr->center, Vec3(0.0f), mr->size, mr->finalColor(), owner, out);
            continue;
        }
        for (size_t i = 0; i < mr->parts.size(); ++i) {
            const MeshPart& p = mr->parts[i];
            if (p.mesh != PrimitiveMesh::Box) continue;
            const Color c{p.color.r * mr->tint.r, p.color.g * mr->tint.g, p.color.b * mr->tint.b, 1};
            addBox(world, mr->center + p.position, p.rotation, p.size, c, owner + " part " + std::to_string(i), out);
        }
    }
}

// How far two faces in one plane overlap, by separating axes in the plane (negative: apart).
float overlap(const Face& a, const Face& b) {
    const Vec3 axes[4] = {a.u, a.v, b.u, b.v};
    float least = 1e9f;
    for (const Vec3& raw : axes) {
        const float l = glm::length(raw);
        if (l < 1e-6f) return -1;
        const Vec3 ax = raw / l;
        auto extent = [&](const Face& f) { return std::abs(glm::dot(f.u, ax)) + std::abs(glm::dot(f.v, ax)); };
        const float ca = glm::dot(a.centre, ax), cb = glm::dot(b.centre, ax);
        float lo = std::max(ca - extent(a), cb - extent(b)), hi = std::min(ca + extent(a), cb + extent(b));
        if (std::abs(ax.y) > 0.999f) lo = std::max(lo, kGround);  // below the ground nothing shows
        least = std::min(least, hi - lo);
    }
    return least;
}

std::vector<std::string> fights(GameObject& level) {
    std::vector<Face> faces;
    collect(level, faces);
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) {
        return a.direction != b.direction ? a.direction < b.direction : a.offset < b.offset;
    });
    std::vector<std::string> found;
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = i + 1; j < faces.size(); ++j) {
            const Face &a = faces[i], &b = faces[j];
            if (b.direction != a.direction || b.offset - a.offset > kCoplanar) break;
            if (sameColor(a.color, b.color)) continue;
            if (overlap(a, b) <= kMinOverlap) continue;
            std::ostringstream o;
            o << a.owner << " and " << b.owner << " at " << a.offset << " m along (" << a.normal.x << ", " << a.normal.y
              << ", " << a.normal.z << ")";
            found.push_back(o.str());
        }
    return found;
}

struct LevelSurfaces : missiontest::MissionFixture {};

}  // namespace

TEST_F(LevelSurfaces, NoTwoDifferentlyColouredFacesShareAPlaneWhereTheyOverlap) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_FALSE(gm->levelsArr.empty());
    for (auto& ref : gm->levelsArr) {
        GameObject* level = ref.get();
        if (!level) continue;  // a slot kept for a level of an earlier chapter not written yet
        const std::vector<std::string> found = fights(*level);
        std::string list;
        for (size_t i = 0; i < std::min<size_t>(found.size(), 8); ++i) list += "\n  " + found[i];
        EXPECT_TRUE(found.empty()) << level->name() << ": " << found.size() << " coplanar pairs, such as" << list;
    }
}

// Every kit piece on its own, with its defaults: the next level starts from these.
TEST_F(LevelSurfaces, NoKitPieceFightsWithItself) {
    namespace fs = std::filesystem;
    const fs::path root(LONGSHOT_CONTENT_DIR);
    int pieces = 0;
    for (auto& e : fs::recursive_directory_iterator(root / "prefabs/kit")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string name = fs::relative(e.path(), root).replace_extension().generic_string();
        newEngine();
        GameObject& holder = engine->createObject("Holder");
        SceneLoader loader(*engine);
        loader.setParent(&holder.transform());
        auto r = loader.load(name);
        ASSERT_TRUE(r.ok) << r.error;
        ++pieces;
        const std::vector<std::string> found = fights(holder);
        EXPECT_TRUE(found.empty()) << name << ": " << found.size() << " coplanar pairs, such as\n  "
                                   << (found.empty() ? "" : found[0]);
    }
    EXPECT_GT(pieces, 0);
}

// The check itself: a road laid flush on the ground is caught, one a few centimetres up is not.
TEST_F(LevelSurfaces, TheCheckCatchesAFlushLayerAndPassesASeparatedOne) {
    for (float top : {0.0f, 0.02f, 0.05f}) {
        newEngine();
        GameObject& level = engine->createObject("Level");
        GameObject& ground = engine->createObject("Ground", &level.transform());
        auto& g = ground.addComponent<MeshRenderer>();
        g.center = Vec3(0, -0.05f, 0);
        g.size = Vec3(100, 0.1f, 100);
        g.material.color = Color(0.3f, 0.4f, 0.3f);
        GameObject& road = engine->createObject("Road", &level.transform());
        auto& r = road.addComponent<MeshRenderer>();
        r.parts.push_back(MeshPart{PrimitiveMesh::Box, Vec3(0, top - 0.05f, 0), Vec3(0), Vec3(10, 0.1f, 80),
                                   Color(0.2f, 0.2f, 0.22f)});
        const auto found = fights(level);
        EXPECT_EQ(found.empty(), top > 0.04f) << "road top at " << top << " m";
    }
}

// A level's sky preset is what the player sees: the mission controller's day and night defaults
// do not overwrite it when the level opens.
TEST_F(LevelSurfaces, TheOpenedLevelKeepsItsOwnSkyAndLight) {
    loadGameplay();
    engine->run(5);
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    GameObject* level = gm->levelsArr.at(0).get();
    ASSERT_TRUE(level && level->activeInHierarchy());
    RenderSettings* rs = RenderSettings::current();
    ASSERT_NE(rs, nullptr);
    EXPECT_TRUE(rs->transform().isChildOf(level->transform())) << "the live settings are the level's preset";
    RenderSettings* preset = level->getComponentInChildren<RenderSettings>();
    ASSERT_EQ(rs, preset);
    EXPECT_TRUE(sameColor(rs->ambientLight, Color(0xb8 / 255.0f, 0xad / 255.0f, 0x96 / 255.0f)))
        << "the day preset's ambient light, not the controller's default";
}

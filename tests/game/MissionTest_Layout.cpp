// The gameplay scene's screens on the displays players have, and what the briefings and dossiers
// say of the targets against what the level shows.
#include <cctype>
#include <cmath>

#include "MissionTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "mission/CanvasFit.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using namespace missiontest;

namespace {

// Checks two things on the gameplay scene: that its screens fit the display, and that its texts
// are true to its levels. The layout half loads the scene at a given size, switches on the objects
// of one screen, gathers their visible graphics and compares rectangles with the display and with
// each other. The other half searches each level's objective and dossier notes for known clothing
// words, then looks for the matching accessory on the enemies and for its absence on everyone
// else. The dossier portrait's colour is matched against the enemies' chests as well.
struct Rect {
    float x0, y0, x1, y1;
};

Rect rectOf(GameObject& g) {
    const auto c = g.getComponent<RectTransform>()->worldCorners();
    // Corners 0 and 2 are opposite ones; taking min and max keeps x0 <= x1 and y0 <= y1 whichever
    // way the rectangle runs.
    return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

// Allows one unit of slack, so edges that touch or round into each other pass. If a ends at x =
// 100, b starting at 99 is clear of it, while b starting at 98 overlaps if their heights meet too.
bool overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 - 1 && b.x0 < a.x1 - 1 && a.y0 < b.y1 - 1 && b.y0 < a.y1 - 1;
}

struct ScreenSize {
    int w, h;
};

struct LayoutCase {
    std::string name;
    std::vector<std::string> shown;                          // objects switched on for the screen
    std::vector<std::pair<std::string, std::string>> apart;  // must not overlap
};

class Layout : public MissionFixture, public ::testing::WithParamInterface<std::tuple<ScreenSize, LayoutCase>> {};

// Walks the tree depth first. An inactive object, or the ScopeOverlay, drops out with its whole
// subtree, while an object without a Graphic is passed over but its children are still visited.
void collectGraphics(GameObject& g, std::vector<GameObject*>& out) {
    if (!g.activeInHierarchy() || g.name() == "ScopeOverlay") return;
    if (g.getComponent<Graphic>() && g.getComponent<RectTransform>()) out.push_back(&g);
    for (Transform* t : g.transform().children()) collectGraphics(t->gameObject(), out);
}

}  // namespace

TEST_P(Layout, EveryScreenFitsAndNothingOverlapsItsNeighbour) {
    const auto [size, screen] = GetParam();
    // Set before the scene loads, so the canvas is laid out for this size from the start.
    Screen::setSize(size.w, size.h);
    loadGameplay();
    for (const std::string& path : screen.shown) {
        GameObject* g = find(path);
        ASSERT_NE(g, nullptr) << path;
        g->setActive(true);
    }
    // Gives the newly activated objects two frames to be laid out before they are measured.
    engine->run(2);
    std::vector<GameObject*> graphics;
    // A child listed beside its parent, such as UI/HUD/Health, is gathered twice, which only
    // repeats its check.
    for (const std::string& path : screen.shown) collectGraphics(*find(path), graphics);
    // Without this the test would pass with nothing measured.
    ASSERT_FALSE(graphics.empty());
    for (GameObject* g : graphics) {
        const Rect r = rectOf(*g);
        // The same one-unit tolerance at the display's edges: at 1024x768, x may run from -1 to
        // 1025.
        EXPECT_TRUE(r.x0 >= -1 && r.y0 >= -1 && r.x1 <= size.w + 1 && r.y1 <= size.h + 1)
            << g->name() << " of " << screen.name << " runs off a " << size.w << "x" << size.h << " screen: (" << r.x0
            << ", " << r.y0 << ")-(" << r.x1 << ", " << r.y1 << ")";
    }
    for (const auto& [a, b] : screen.apart)
        EXPECT_FALSE(overlap(rectOf(*find(a)), rectOf(*find(b))))
            << a << " overlaps " << b << " at " << size.w << "x" << size.h;
}

// Four sizes by six screens give 24 runs, with width to height from about 1.33 to 2.37.
INSTANTIATE_TEST_SUITE_P(
    Screens, Layout,
    ::testing::Combine(
        ::testing::Values(ScreenSize{1024, 768}, ScreenSize{1280, 720}, ScreenSize{2560, 1080}, ScreenSize{1920, 1080}),
        ::testing::Values(LayoutCase{"briefing",
                                     {"UI/ObjectiveScreen", "UI/Header", "UI/Dossiers/Dossier4"},
                                     {{"UI/Dossiers/Dossier4", "UI/ObjectiveScreen/Briefing"},
                                      {"UI/Header", "UI/Dossiers/Dossier4"},
                                      {"UI/Header", "UI/ObjectiveScreen/Briefing"}}},
                          LayoutCase{"hud",
                                     {"UI/HUD", "UI/HUD/Health"},
                                     {{"UI/HUD/Kills", "UI/HUD/Health"}, {"UI/HUD/Ammo", "UI/HUD/FireButton"}}},
                          LayoutCase{"pause on a target level",
                                     {"UI/PauseScreen", "UI/Dossiers/Dossier4"},
                                     {{"UI/Dossiers/Dossier4", "UI/PauseScreen/Panel/Objective"},
                                      {"UI/Dossiers/Dossier4", "UI/PauseScreen/Panel/HomeButton"}}},
                          LayoutCase{"level complete",
                                     {"UI/LevelComplete", "UI/LevelComplete/Panel/Buttons",
                                      "UI/LevelComplete/Panel/Sponsored"},
                                     {{"UI/LevelComplete/Panel/Reward", "UI/LevelComplete/Panel/DoubleReward"},
                                      {"UI/LevelComplete/Panel/DoubleReward", "UI/LevelComplete/Panel/Buttons"},
                                      {"UI/LevelComplete/Panel/Subtitle", "UI/LevelComplete/Panel/Reward"}}},
                          LayoutCase{"level failed", {"UI/LevelFailed"}, {}},
                          LayoutCase{"death", {"UI/DeathView", "UI/DeathView/Rifle1", "UI/ReviveDialog"}, {}})),
    [](const auto& info) {
        std::string n = std::to_string(std::get<0>(info.param).w) + "x" + std::to_string(std::get<0>(info.param).h) +
                        "_" + std::get<1>(info.param).name;
        // GoogleTest takes only letters, digits and underscores in a test name, and names must be
        // unique in the suite. "pause on a target level" at 1024x768 becomes
        // 1024x768_pause_on_a_target_level.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(CanvasFitMatch, WidthForNarrowScreensHeightForWideOnes) {
    const Vec2 ref(1920, 1080);
    // 0 fits by width and 1 by height. 1024/768 is about 1.33, narrower than the reference's 1.78,
    // so width decides; an equal or wider shape goes by height.
    EXPECT_EQ(CanvasFit::matchFor({1024, 768}, ref), 0.0f);
    EXPECT_EQ(CanvasFit::matchFor({1920, 1080}, ref), 1.0f);
    EXPECT_EQ(CanvasFit::matchFor({2560, 1080}, ref), 1.0f);
    // A display with no size yet must still give a usable answer, although its aspect ratio would
    // be 0/0.
    EXPECT_EQ(CanvasFit::matchFor({0, 0}, ref), 0.0f);
}

// --- What the briefings and dossiers say of the targets ------------------------------------------

namespace {

struct Mark {
    // Must be in lower case, because it is searched for in text that has been through lower().
    const char* words;      // as a briefing or dossier writes it
    const char* accessory;  // the child of a character that shows it
};

const Mark kMarks[] = {
    {"red jacket", "Hips/Spine/Chest/RedJacket"},
    {"white cap", "Hips/Spine/Chest/Neck/Head/WhiteCap"},
    {"briefcase", "Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Briefcase"},
};

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A phrase broken across two lines still matches: "Red\nJacket" becomes "red jacket".
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Looks at the accessory's own switch and not its parents', so it also works on a level that is
// switched off. A character without that child simply does not wear it.
bool wears(GameObject& character, const char* accessory) {
    Transform* t = character.transform().find(accessory);
    return t && t->gameObject().activeSelf();
}

// The colour the player sees on the character's chest.
Color torso(GameObject& character) {
    // The jacket comes first because it covers the chest; when it is off or absent, the chest's
    // own colour counts.
    for (const char* part : {"Hips/Spine/Chest/RedJacket", "Hips/Spine/Chest"})
        if (Transform* t = character.transform().find(part); t && t->gameObject().activeSelf())
            if (auto* mr = t->gameObject().getComponent<MeshRenderer>()) return mr->material.color;
    return Color::white();
}

bool close(const Color& a, const Color& b) {
    // Alpha is ignored and each channel may differ by less than 0.1, so 0.50 matches 0.58 but not
    // 0.62.
    return std::abs(a.r - b.r) < 0.1f && std::abs(a.g - b.g) < 0.1f && std::abs(a.b - b.b) < 0.1f;
}

}  // namespace

TEST_F(MissionFixture, WhatTheBriefingsAndDossiersSayOfTheTargetIsWhatTheLevelShows) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    const LevelData* catalogue = LevelData::Instance();
    // One index serves the level objects, the dossiers and the catalogue's global numbers, so the
    // three must stay in the same order.
    for (int n = 0; n < static_cast<int>(gm->levelsArr.size()); ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        GameObject* level = gm->levelsArr[static_cast<size_t>(n)].get();
        if (!level) continue;  // a slot kept for a level of an earlier chapter not written yet
        std::vector<GameObject*> enemies, bystanders;
        for (CharacterBehaviour* cb : level->getComponentsInChildren<CharacterBehaviour>(true))
            (cb->type == CharacterTypeEnum::ENEMY ? enemies : bystanders).push_back(&cb->gameObject());

        std::string said = lower(catalogue->levelAtGlobal(n)->objective);
        // The dossier list may be shorter than the level list or have empty slots; such a level is
        // judged by its objective alone.
        GameObject* dossier =
            n < static_cast<int>(gm->Targets.size()) ? gm->Targets[static_cast<size_t>(n)].get() : nullptr;
        Transform* notes = dossier ? dossier->transform().find("Notes") : nullptr;
        if (notes) said += " " + lower(notes->gameObject().getComponent<Text>()->text);

        for (const Mark& m : kMarks) {
            // The check runs one way: an accessory that is worn but never mentioned is not
            // reported.
            if (said.find(m.words) == std::string::npos) continue;
            const bool onATarget =
                std::any_of(enemies.begin(), enemies.end(), [&](GameObject* e) { return wears(*e, m.accessory); });
            EXPECT_TRUE(onATarget) << "\"" << m.words << "\" is said but no target wears it";
            // A bystander with the same mark would make the description ambiguous, so one wearer
            // is enough to fail.
            for (GameObject* b : bystanders)
                EXPECT_FALSE(wears(*b, m.accessory)) << b->name() << " wears the target's " << m.words;
        }

        // The portrait shows the target as the level does.
        if (!notes) continue;
        Transform* body = dossier->transform().find("Portrait/Body");
        ASSERT_NE(body, nullptr);
        const Color drawn = body->gameObject().getComponent<Image>()->color;
        // The enemy itself has to be switched on here, and one match is enough when a level has
        // several.
        const bool matches = std::any_of(enemies.begin(), enemies.end(),
                                         [&](GameObject* e) { return e->activeSelf() && close(torso(*e), drawn); });
        EXPECT_TRUE(matches) << "the dossier's portrait matches no target's clothes";
    }
}

// What the first chapter's levels hold for play - people, their routes, looks and wiring, the
// targets and the level rules - must not change when a level's scenery is rebuilt. The test
// loads the gameplay scene, writes that down as text and compares it with the committed
// tests/game/LevelSummary.txt. After a deliberate change to the people or rules, write the
// file again with LONGSHOT_WRITE_LEVEL_SUMMARY=1 and review the diff.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MissionTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/path/WaypointPath.hpp"
#include "platform/render/MeshRenderer.hpp"

using namespace platform;

namespace {

// Bounds the indexing of levelsArr in the test below, which first asserts that at least this many
// slots exist.
constexpr size_t kSummarisedLevels = 6;

// Two decimals keep float noise out of the text comparison. Magnitudes under 0.005 are replaced by
// plain zero because printf keeps the sign: -0.003 would otherwise print as "-0.00" and differ
// from "0.00".
std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", std::abs(v) < 0.005f ? 0.0f : v);
    return b;
}
std::string vec(const Vec3& v) { return "(" + num(v.x) + "," + num(v.y) + "," + num(v.z) + ")"; }
// Each channel is clamped before scaling so it fits two hex digits: 0.5 gives 127.5, rounds to 128
// and prints as 80, while 1.2 prints as ff. Alpha is left out, so a change of alpha alone does not
// show.
std::string hex(const Color& c) {
    char b[16];
    auto ch = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(b, sizeof b, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return b;
}
// The E{} argument only selects the enumNames overload for the type. A value without a table entry
// comes out as "?".
template <class E>
std::string enumName(E e) {
    for (auto& [name, value] : enumNames(E{}))
        if (value == e) return std::string(name);
    return "?";
}
// Gives text such as "[Open@Door#Mover Stop@null]", in list order, so reordering the bindings
// changes the summary too. The string starts as "[", hence a size above 1 means an entry is
// already there and a space is due.
std::string bindings(const std::vector<EventBinding>& list) {
    std::string s = "[";
    for (auto& b : list) {
        if (s.size() > 1) s += " ";
        s += b.method + "@" + (b.target ? b.target->gameObject().name() + "#" + b.target->typeName() : "null");
    }
    return s + "]";
}
// An empty reference is written as "null" rather than skipped, so a slot that loses its object
// still shows as a difference.
std::string names(const std::vector<Ref<GameObject>>& list) {
    std::string s;
    for (auto& r : list) s += (s.empty() ? "" : " ") + (r ? r->name() : std::string("null"));
    return s;
}
Transform* child(GameObject& g, const char* path) { return g.transform().find(path); }

// The object must carry a CharacterBehaviour, as cb is used unchecked; level() passes only objects
// it found through that component.
std::string person(GameObject& g) {
    std::ostringstream o;
    auto* cb = g.getComponent<CharacterBehaviour>();
    o << "  " << g.name() << " " << enumName(cb->type) << " layer=" << g.layer() << " active=" << g.activeSelf()
      << " at " << vec(g.transform().position()) << " facing " << vec(g.transform().forward()) << "\n";
    o << "    anim=" << animName(cb->startAnimState) << " walk=" << num(cb->_walkSpeed) << " run=" << num(cb->_runSpeed)
      << " seq=" << cb->_animationsSeq.size() << " stay=" << num(cb->StayWait) << " killable=" << cb->canBeKilled
      << " headshot=" << cb->HeadshotKill << " detector=" << cb->isDetectorKilled
      << " hostage=" << cb->isAlertHostageKilled << " timed=" << cb->isTimedDeath << " exploded=" << cb->isExploded
      << " laser=" << cb->isLaserEnemy << "\n";
    std::string looks;
    // A body part that is missing or has no MeshRenderer adds nothing, so losing one shows up as a
    // vanished entry.
    for (const char* part : {"Hips", "Hips/Spine", "Hips/Spine/Chest"})
        if (Transform* t = child(g, part))
            if (auto* mr = t->gameObject().getComponent<MeshRenderer>())
                looks += std::string(" ") + part + "=" + hex(mr->material.color);
    // Props count only while their own active flag is set; a hidden prop reads the same as an
    // absent one.
    for (const char* prop : {"Hips/Spine/Chest/RedJacket", "Hips/Spine/Chest/Neck/Head/WhiteCap",
                             "Hips/Spine/Chest/UpperArm.R/ForeArm.R/Hand.R/Briefcase", "Laser"})
        if (Transform* t = child(g, prop))
            if (t->gameObject().activeSelf()) looks += std::string(" +") + t->gameObject().name();
    o << "    looks" << looks << "\n";
    if (auto* sd = g.getComponent<ScriptedCharacterDamage>())
        o << "    hp=" << num(sd->hitPoints) << " onDie=" << bindings(sd->OnDie.bindings) << "\n";
    // Written only for people with a PathFollower, so gaining or losing one adds or removes a
    // whole line.
    if (auto* pf = g.getComponent<PathFollower>()) {
        o << "    path enabled=" << pf->enabled() << " start=" << pf->startOnAwake << " loop=" << enumName(pf->loopMode)
          << " speed=" << num(pf->speed) << " end=" << bindings(pf->onPathEnd.bindings) << " points=";
        if (WaypointPath* wp = pf->path.get()) {
            o << wp->gameObject().name();
            for (const Vec3& p : wp->waypoints()) o << " " << vec(p);
        } else {
            o << "none";
        }
        o << "\n";
    }
    return o.str();
}

// The root must have a LevelScript; the test asserts that before calling.
std::string level(GameObject& root) {
    std::ostringstream o;
    auto* ls = root.getComponent<LevelScript>();
    o << root.name() << " day=" << ls->isDay << " target=" << ls->isTarget << " alerted=" << ls->isAlerted
      << " sighted=" << ls->isSighted << " hostage=" << ls->isHostageLevel << " backup=" << ls->isEnemyBackup
      << " wave=" << ls->KillCountToEnable << "[" << names(ls->KillCountEnableObjects) << "]"
      << " warning=" << (ls->wave_warning ? ls->wave_warning->name() : "none") << "\n";
    if (Transform* fp = ls->FPSTransform.get())
        o << "  fire " << vec(fp->position()) << " facing " << vec(fp->forward()) << "\n";
    o << "  look " << ls->OverrideCameraConstraint << " " << num(ls->constraint.minX) << " " << num(ls->constraint.maxX)
      << " " << num(ls->constraint.minY) << " " << num(ls->constraint.maxY) << "\n";
    o << "  characters " << names(ls->characters) << "\n";
    // The first two lists are recorded by length alone, the start-enable objects by name.
    o << "  ai " << ls->AICharacters.size() << " sMs " << ls->sMs.size() << " start-enable "
      << names(ls->StartGameEnableObjects) << "\n";
    // People are written in the order the search returns them, so a change in that order alters
    // the text.
    for (auto* cb : root.getComponentsInChildren<CharacterBehaviour>(true)) o << person(cb->gameObject());
    return o.str();
}

// Used for both reading and writing, so a rewrite replaces the very file the next run compares
// with.
std::string summaryPath() { return std::string(LONGSHOT_CONTENT_DIR) + "/../tests/game/LevelSummary.txt"; }

struct LevelSummary : missiontest::MissionFixture {};

}  // namespace

TEST_F(LevelSummary, TheFirstChaptersPeopleRoutesAndRulesAreAsCommitted) {
    loadGameplayWithEveryLevel();
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_GE(gm->levelsArr.size(), kSummarisedLevels);
    std::string now;
    for (size_t i = 0; i < kSummarisedLevels; ++i) {
        GameObject* root = gm->levelsArr[i].get();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->getComponent<LevelScript>(), nullptr);
        now += level(*root);
    }
    // Only the first character is tested; unset, empty or "0" goes on to the comparison. The skip
    // leaves the test body, so a run that rewrites the file is not reported as a passed
    // comparison.
    if (const char* w = std::getenv("LONGSHOT_WRITE_LEVEL_SUMMARY"); w && *w == '1') {
        std::ofstream(summaryPath(), std::ios::binary) << now;
        GTEST_SKIP() << "wrote " << summaryPath();
    }
    std::ifstream in(summaryPath(), std::ios::binary);
    ASSERT_TRUE(in) << "no " << summaryPath();
    std::stringstream committed;
    committed << in.rdbuf();
    // Line by line, so that a failure shows the first line that moved.
    std::istringstream a(committed.str()), b(now);
    std::string la, lb;
    int line = 0;
    while (true) {
        // Both reads happen on every round, which keeps the two texts in step even after one has
        // ended.
        const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
        ++line;
        if (!ga && !gb) break;
        // The text that runs out first is represented by "<end>": with 40 committed lines and 41
        // new ones, round 41 fails by setting "<end>" against the extra line.
        ASSERT_EQ(ga ? la : "<end>", gb ? lb : "<end>") << "LevelSummary.txt line " << line;
    }
}

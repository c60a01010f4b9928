// Everything the game registers is met in play: each game component type is placed in a shipped
// scene or prefab (or added by code at run time), and each scene event a component raises has a
// listener in the content or in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MissionTest_Support.hpp"
#include "platform/json/Json.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/KitEffects.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Types that no file places because code adds them while the game runs, each with the line that
// adds it.
const std::map<std::string, std::string> kAddedByCode = {};

// Types that have no place in a player's game, each with the reason.
const std::map<std::string, std::string> kNoPlaceInPlay = {
    {"BaseController", "base of the menu's controllers; the menu places its own"},
    {"BaseView", "base of the menu's views; the menu places its own"},
    {"BaseData", "base of the controllers' data records"},
    {"T_T_Controller", "the controller framework's example trio: no behaviour of its own"},
    {"T_T_View", "the controller framework's example trio: no behaviour of its own"},
    {"T_T_Data", "the controller framework's example trio: no behaviour of its own"},
    {"CommonCharacterBehaviour", "base of the scripted people; content places CharacterBehaviour"},
    {"Trigger2DViewComponent", "the game has no 2D physics to raise its events"},
    {"ProbeRef", "the renderer draws no reflection probes"},
    {"EconomyProbe", "a stand-in for the player in the economy's test range"},
    {"FiringRangeStand",
     "the firing range's stand (scenes/tests/FiringRange), the desktop bench of the weapon "
     "modes the game's rifles keep off"},
};

// Types built and tested but not yet in any shipped scene: open work, each with where it goes.
// An entry leaves this list when content places it (the test says so).
const std::map<std::string, std::string> kNotPlacedYet = {};

// Scene events that only tests listen to, each with the reason.
const std::map<std::string, std::string> kHeardOnlyByTests = {
    {"Bullet.OnBulletCollision_Event", "a hook for the bullet camera's effects; the arrival itself is code"},
    {"Bullet.OnBulletDestroy_Event", "a hook for the bullet camera's effects; the cleanup itself is code"},
    {"Bullet.AnimationCompleteEvent", "kept for the scenes; the bullet never raises it"},
    {"CharacterDamage.onDie", "deaths reach the mission controller through the static OnCharacterDied"},
};

const fs::path kContent = LONGSHOT_CONTENT_DIR;
const fs::path kSources = fs::path(LONGSHOT_CONTENT_DIR).parent_path() / "src";

// The game's own component types: everything the game registers beyond the engine and its kit.
std::set<std::string> gameTypeNames() {
    Registry engineOnly;
    registerEngineComponents(engineOnly);
    registerKitComponents(engineOnly);
    registerKitEffectsComponents(engineOnly);
    registerKitCameraComponents(engineOnly);
    Registry all;
    registerEngineComponents(all);
    longshot::registerGameComponents(all);
    std::set<std::string> out;
    for (const std::string& n : all.names())
        if (!engineOnly.find(n)) out.insert(n);
    return out;
}

// Content names of the files a player's game loads: the scenes (not the test ranges) and the
// prefabs.
std::vector<std::string> shippedFiles(const std::string& folder) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(kContent / folder)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::string name = fs::relative(e.path(), kContent).replace_extension().generic_string();
        if (name.rfind("scenes/tests/", 0) == 0) continue;
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void collectTypes(const GameObject& g, std::set<std::string>& out) {
    for (const auto& c : g.components()) out.insert(c->typeName());
    for (const Transform* child : g.transform().children()) collectTypes(child->gameObject(), out);
}

// "Type.Event" for every scene event that some file binds: a component entry's own event field
// (or its "Event+" addition), an override of a component inside a prefab, and "wire" entries.
void collectBindings(const json::Value& v, const Registry& reg, std::set<std::string>& out);

void bindingsOfFields(const std::string& type, const json::Value& fields, const Registry& reg,
                      std::set<std::string>& out) {
    const TypeInfo* info = reg.find(type);
    if (!info || !fields.isObject()) return;
    for (const std::string& key : fields.keys()) {
        std::string field = key;
        if (!field.empty() && field.back() == '+') field.pop_back();
        const FieldInfo* f = info->field(field);
        if (f && f->kind == FieldKind::Event && fields[key].size() > 0) out.insert(type + "." + field);
    }
}

void collectBindings(const json::Value& v, const Registry& reg, std::set<std::string>& out) {
    if (v.isArray()) {
        for (size_t i = 0; i < v.size(); ++i) collectBindings(v[i], reg, out);
        return;
    }
    if (!v.isObject()) return;
    if (auto type = v["type"].getString()) bindingsOfFields(*type, v, reg, out);
    if (v["overrides"].isObject())
        for (const std::string& key : v["overrides"].keys()) {
            const auto hash = key.find('#');
            if (hash != std::string::npos) bindingsOfFields(key.substr(hash + 1), v["overrides"][key], reg, out);
        }
    if (v["wire"].isObject())
        for (const std::string& key : v["wire"].keys())
            if (v["wire"][key].size() > 0) out.insert(key);
    for (const std::string& key : v.keys()) collectBindings(v[key], reg, out);
}

struct Reachability : missiontest::MissionFixture {};

TEST_F(Reachability, EveryGameComponentTypeIsPlacedInShippedContent) {
    std::set<std::string> placed;
    for (const std::string& name : shippedFiles("scenes")) {
        if (name.rfind("scenes/parts/", 0) == 0) continue;  // built as part of the scenes that include them
        SCOPED_TRACE(name);
        newEngine();
        SceneLoader loader(*engine);
        auto r = loader.load(name);
        ASSERT_TRUE(r.ok) << r.error;
        for (const auto& root : r.roots)
            if (root) collectTypes(*root, placed);
    }
    for (const std::string& name : shippedFiles("prefabs")) {
        SCOPED_TRACE(name);
        newEngine();
        SceneLoader loader(*engine);
        auto r = loader.load(name);
        ASSERT_TRUE(r.ok) << r.error;
        for (const auto& root : r.roots)
            if (root) collectTypes(*root, placed);
    }
    engine.reset();

    std::vector<std::string> missing;
    for (const std::string& type : gameTypeNames())
        if (!placed.count(type) && !kAddedByCode.count(type) && !kNoPlaceInPlay.count(type) &&
            !kNotPlacedYet.count(type))
            missing.push_back(type);
    std::string list;
    for (const auto& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "game components that no shipped scene or prefab places:" << list;

    // An entry of the lists that content now places has no business there, nor one the game no
    // longer registers.
    const std::set<std::string> registered = gameTypeNames();
    for (const auto* list : {&kAddedByCode, &kNoPlaceInPlay, &kNotPlacedYet})
        for (const auto& [type, why] : *list) {
            EXPECT_FALSE(placed.count(type)) << type << " is placed now: take it off the list";
            EXPECT_TRUE(registered.count(type)) << type << " is no game component";
        }
}

TEST_F(Reachability, EverySceneEventAComponentRaisesHasAListener) {
    Registry reg;
    registerEngineComponents(reg);
    longshot::registerGameComponents(reg);

    std::set<std::string> bound;
    for (const char* folder : {"scenes", "prefabs"})
        for (const std::string& name : shippedFiles(folder)) {
            json::Document doc;
            json::ParseError err;
            ASSERT_TRUE(json::Document::parse(readText(kContent / (name + ".json")), doc, err))
                << name << ": " << err.message;
            collectBindings(doc.root(), reg, bound);
        }

    // Code listens through the event's addListener, or binds into it.
    std::string code;
    for (auto& e : fs::recursive_directory_iterator(kSources))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".hpp"))
            code += readText(e.path());

    // Events the kit declares (a game breakable keeps the kit's onBreak) are the kit's hooks.
    std::set<std::string> kitEvents;
    {
        Registry kit;
        registerEngineComponents(kit);
        registerKitComponents(kit);
        registerKitEffectsComponents(kit);
        registerKitCameraComponents(kit);
        for (const std::string& n : kit.names())
            for (const FieldInfo& f : kit.find(n)->fields)
                if (f.kind == FieldKind::Event) kitEvents.insert(f.name);
    }

    std::vector<std::string> unheard;
    for (const std::string& type : gameTypeNames()) {
        // A type no scene places is reported by the other test, its events with it.
        if (kNoPlaceInPlay.count(type) || kNotPlacedYet.count(type)) continue;
        const TypeInfo* info = reg.find(type);
        ASSERT_NE(info, nullptr);
        for (const FieldInfo& f : info->fields) {
            if (f.kind != FieldKind::Event || kitEvents.count(f.name)) continue;
            const std::string key = type + "." + f.name;
            if (bound.count(key) || kHeardOnlyByTests.count(key)) continue;
            if (code.find(f.name + ".addListener(") != std::string::npos) continue;
            if (code.find(f.name + ".bindings") != std::string::npos) continue;
            unheard.push_back(key);
        }
    }
    std::string list;
    for (const auto& u : unheard) list += "\n  " + u;
    EXPECT_TRUE(unheard.empty()) << "scene events that nothing listens to:" << list;
    for (const auto& [key, why] : kHeardOnlyByTests)
        EXPECT_FALSE(bound.count(key)) << key << " is heard now: take it off the list";
}

}  // namespace

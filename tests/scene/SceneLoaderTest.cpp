/*
 * Drives the scene loader from JSON files written to a content folder through to live objects in
 * an engine. Successful loads are judged by the objects and references found in the engine and by
 * the journal, where the test components record their callbacks in order. Failed loads are judged
 * by their single message and by what stays in the engine, which must be nothing the load created.
 * Files are written before the load that needs them, and the journal is cleared wherever a test
 * wants to see the callbacks of one stage alone.
 */
#include <gtest/gtest.h>

#include <map>

#include "SceneTestSupport.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
using namespace scenetest;

namespace {

// Gives each test its own content folder and engine. Members are destroyed in reverse order, so
// the engine goes before the folder.
struct SceneLoaderTest : ::testing::Test {
    ContentDir content;
    Engine engine;
    void SetUp() override {
        registerTestComponents();
        // The journal is not part of the fixture, so lines left by an earlier test must go before
        // this one compares it.
        journal().clear();
    }
    // Uses a new loader each time, so no parent or ignore list carries over. Tests that need
    // either build their own loader.
    SceneLoadResult load(const std::string& name) { return SceneLoader(engine).load(name); }
    template <class T>
    T* component(const std::string& path) {
        // Gives null both when the path finds no object and when the object lacks the component.
        GameObject* g = engine.find(path);
        return g ? g->getComponent<T>() : nullptr;
    }
};

}  // namespace

TEST_F(SceneLoaderTest, ObjectsWakeAfterEveryReferenceIsSetAndStartBeforeFirstUpdate) {
    // A refers forward to B and B back to A: both must see their peer in awake.
    content.write("scenes/Pair.json", R"({"objects": [
        {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2], "tag": "Player", "layer": 8,
         "components": [{"type": "Probe", "peer": "B#Probe", "target": "B/Inner"}]},
        {"name": "B", "components": [{"type": "Probe", "peer": "A"}],
         "children": [{"name": "Inner"}]}
    ]})");
    SceneLoadResult r = load("scenes/Pair");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 2u);
    // A wakes before B, yet its line already names B and B's child Inner. That works only if all
    // objects exist and all references are set before the first callback. Each object is enabled
    // right after it wakes.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"A.awake peer=B target=Inner", "A.onEnable", "B.awake peer=A", "B.onEnable"}));
    // Drops the wake lines so the next comparison holds just what the step adds.
    journal().clear();
    engine.step(1.0 / 60);
    // Both starts come before either update; the order is not start and update object by object.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A.start", "B.start", "A.update", "B.update"}));

    GameObject& a = *r.roots[0];
    EXPECT_EQ(a.tag(), "Player");
    EXPECT_EQ(a.layer(), 8);
    EXPECT_NEAR(a.transform().position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f) << "yaw 90 turns +z to +x";
    EXPECT_NEAR(a.transform().localScale().z, 2.0f, 1e-5f);
}

TEST_F(SceneLoaderTest, InactiveObjectsAndDisabledComponentsLoadButDoNotRun) {
    content.write("scenes/Quiet.json", R"({"objects": [
        {"name": "Off", "active": false, "components": [{"type": "Probe"}]},
        {"name": "On", "components": [{"type": "Probe", "enabled": false, "target": "Off"}]}
    ]})");
    SceneLoadResult r = load("scenes/Quiet");
    ASSERT_TRUE(r.ok) << r.error;
    // A running Probe would add start and update lines in this step, so the step shows that
    // neither object runs.
    engine.step(1.0 / 60);
    // A reference may point at an inactive object; the disabled component still wakes, once.
    EXPECT_EQ(journal(), (std::vector<std::string>{"On.awake target=Off"}));
    EXPECT_FALSE(r.roots[0]->activeSelf());
}

TEST_F(SceneLoaderTest, TypedReferencePicksTheNamedComponent) {
    // Box lists Probe ahead of Counter, and the picked field can hold either. "Box#Counter"
    // therefore has to pass over a component that would also fit, while plain "Box" stops at the
    // Probe.
    content.write("scenes/Pick.json", R"({"objects": [
        {"name": "Box", "components": [{"type": "Probe"}, {"type": "Marker"}, {"type": "Counter"}]},
        {"name": "Reader", "components": [{"type": "Probe", "picked": "Box#Counter", "peer": "Box"}]},
        {"name": "Other", "components": [{"type": "Probe", "picked": "Box"}]}
    ]})");
    SceneLoadResult r = load("scenes/Pick");
    ASSERT_TRUE(r.ok) << r.error;
    auto* reader = component<Probe>("Reader");
    ASSERT_TRUE(reader->picked);
    EXPECT_EQ(reader->picked.get(), component<Counter>("Box"));
    EXPECT_EQ(reader->peer.get(), component<Probe>("Box"));
    EXPECT_EQ(component<Probe>("Other")->picked.get(), component<Probe>("Box")) << "no #Type: the first that fits";
}

TEST_F(SceneLoaderTest, PrefabInstancesMergeComponentsApplyOverridesAndKeepRelativeReferences) {
    // In a prefab file "./" starts at the prefab's root, whichever object the reference is written
    // on. The "./#Probe" on Gun therefore means the Guard's Probe and not Gun's own.
    content.write("prefabs/Guard.json", R"({"objects": [{
        "name": "Guard",
        "components": [{"type": "Probe", "speed": 1, "label": "guard", "target": "./Gun", "route": ["./Gun"]}],
        "children": [{"name": "Gun", "components": [{"type": "Counter"}, {"type": "Probe", "speed": 5, "peer": "./#Probe"}]}]
    }]})");
    // Values are layered: the prefab's, then the instance's components, then overrides. An
    // override key is a path inside the prefab, with "." for the root. With #Type it sets
    // component fields, without it the object's own keys such as tag. G1's speed goes from 1 to 7
    // and its Gun's from 5 to 9. The two instances also show that the prefab may be named with or
    // without ".json".
    content.write("scenes/Yard.json", R"({"objects": [
        {"name": "Post"},
        {"prefab": "prefabs/Guard", "name": "G1", "position": [1, 2, 3],
         "components": [{"type": "Probe", "speed": 7, "route": ["Post", "G2", "G1/Gun"]}, {"type": "Marker"}],
         "overrides": {"Gun#Probe": {"speed": 9}, "Gun": {"tag": "Weapon"}, ".#Probe": {"count": 4}},
         "children": [{"name": "Extra"}]},
        {"prefab": "prefabs/Guard.json", "name": "G2"}
    ]})");
    SceneLoadResult r = load("scenes/Yard");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.roots.size(), 3u);
    GameObject* g1 = engine.find("G1");
    GameObject* g2 = engine.find("G2");
    ASSERT_TRUE(g1 && g2);

    auto* p1 = g1->getComponent<Probe>();
    EXPECT_EQ(p1->speed, 7.0f) << "instance field wins";
    EXPECT_EQ(p1->label, "guard") << "fields the instance leaves alone keep the prefab's value";
    EXPECT_EQ(p1->count, 4);
    // The instance is called G1, not Guard, and the prefab's reference still finds the right Gun.
    EXPECT_EQ(p1->target.get(), engine.find("G1/Gun")) << "./ is this instance's own child";
    ASSERT_EQ(p1->route.size(), 3u) << "a list given again replaces the prefab's list";
    EXPECT_EQ(p1->route[0].get(), engine.find("Post"));
    EXPECT_EQ(p1->route[1].get(), engine.find("G2"));
    EXPECT_EQ(p1->route[2].get(), engine.find("G1/Gun")) << "the scene file names the instance's parts by scene path";
    EXPECT_NE(g1->getComponent<Marker>(), nullptr) << "a component the prefab lacks is added";
    EXPECT_NEAR(g1->transform().position().z, 3.0f, 1e-5f);

    auto* gun1 = engine.find("G1/Gun")->getComponent<Probe>();
    EXPECT_EQ(gun1->speed, 9.0f);
    EXPECT_EQ(gun1->peer.get(), p1);
    EXPECT_EQ(engine.find("G1/Gun")->tag(), "Weapon");
    // The prefab's Gun comes first and the instance's Extra is added after it.
    ASSERT_EQ(g1->transform().childCount(), 2u);
    EXPECT_EQ(g1->transform().child(1)->gameObject().name(), "Extra");

    // G2 comes from the same file with nothing changed but its name, so its values must be the
    // prefab's own: nothing set on G1 may leak into it.
    auto* p2 = g2->getComponent<Probe>();
    EXPECT_EQ(p2->speed, 1.0f);
    EXPECT_EQ(p2->target.get(), engine.find("G2/Gun"));
    ASSERT_EQ(p2->route.size(), 1u);
    EXPECT_EQ(p2->route[0].get(), engine.find("G2/Gun"));
    EXPECT_EQ(engine.find("G2/Gun")->getComponent<Probe>()->peer.get(), p2);
}

TEST_F(SceneLoaderTest, NestedPrefabsResolveRelativePathsInTheirOwnFile) {
    // This prefab is a bare root object, while Squad below wraps its root in an "objects" list;
    // the loader takes both forms.
    content.write("prefabs/Guard.json", R"({"name": "Guard", "components": [{"type": "Probe", "target": "./Gun"}],
                                          "children": [{"name": "Gun"}]})");
    content.write("prefabs/Squad.json", R"({"objects": [{"name": "Squad",
        "components": [{"type": "Probe", "target": "./Leader/Gun", "peer": "./Leader#Probe"}],
        "children": [{"prefab": "prefabs/Guard", "name": "Leader"}]}]})");
    // The first instance has no name of its own and takes "Squad" from the prefab.
    content.write("scenes/Camp.json",
                  R"({"objects": [{"prefab": "prefabs/Squad"}, {"prefab": "prefabs/Squad", "name": "Second"}]})");
    SceneLoadResult r = load("scenes/Camp");
    ASSERT_TRUE(r.ok) << r.error;
    auto* squad = engine.find("Second")->getComponent<Probe>();
    // Squad's path reaches through the nested Guard under the name Leader, which Squad gave it.
    EXPECT_EQ(squad->target.get(), engine.find("Second/Leader/Gun"));
    EXPECT_EQ(squad->peer.get(), engine.find("Second/Leader")->getComponent<Probe>());
    // Guard's "./Gun" starts at the Guard's root, here Squad/Leader. Starting at the outer prefab
    // it would look for Squad/Gun, which does not exist.
    EXPECT_EQ(engine.find("Squad/Leader")->getComponent<Probe>()->target.get(), engine.find("Squad/Leader/Gun"));
}

TEST_F(SceneLoaderTest, IncludeSplicesObjectsInPlaceAndReferencesCrossFiles) {
    // Street itself includes Corner, so the objects of Town come from three files, two includes
    // deep.
    content.write("scenes/parts/Street.json", R"({"objects": [
        {"name": "Lamp", "components": [{"type": "Counter"}, {"type": "Probe", "target": "Gate"}]},
        {"include": "scenes/parts/Corner"}
    ]})");
    content.write("scenes/parts/Corner.json", R"({"objects": [{"name": "Kiosk"}]})");
    content.write("scenes/Town.json", R"({"objects": [
        {"name": "Gate", "components": [{"type": "Probe", "picked": "Lamp#Counter", "target": "Kiosk"}]},
        {"include": "scenes/parts/Street"},
        {"name": "End"}
    ]})");
    SceneLoadResult r = load("scenes/Town");
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> names;
    for (auto& g : r.roots) names.push_back(g->name());
    // Lamp and Kiosk stand where the include entry stood, between Gate and End, and are roots like
    // the others.
    EXPECT_EQ(names, (std::vector<std::string>{"Gate", "Lamp", "Kiosk", "End"}));
    // Gate points into files that are included after it, and Lamp points back to Gate in the
    // including file. Names are therefore looked up across the whole load, not file by file.
    EXPECT_EQ(component<Probe>("Gate")->picked.get(), component<Counter>("Lamp"));
    EXPECT_EQ(component<Probe>("Gate")->target.get(), engine.find("Kiosk"));
    EXPECT_EQ(component<Probe>("Lamp")->target.get(), engine.find("Gate"));
}

TEST_F(SceneLoaderTest, SceneEventCallsBoundMethodsWithTheirFixedArgument) {
    // Two bindings name plain "Receiver", whose first component is a Probe. They must still reach
    // the Counter, which has the method.
    content.write("scenes/Wired.json", R"({"objects": [
        {"name": "Button", "components": [{"type": "Trigger", "onFire": [
            {"target": "Receiver#Counter", "method": "Add", "argument": 5},
            {"target": "Receiver", "method": "Bump"},
            {"target": "Receiver", "method": "Say", "argument": "go"}
        ]}]},
        {"name": "Receiver", "components": [{"type": "Probe"}, {"type": "Counter"}]}
    ]})");
    SceneLoadResult r = load("scenes/Wired");
    ASSERT_TRUE(r.ok) << r.error;
    component<Trigger>("Button")->onFire.invoke();
    component<Trigger>("Button")->onFire.invoke();
    // Each round adds 5 through Add and 1 through Bump, so two rounds give 12. A binding that was
    // lost or ran just once would change the sum.
    EXPECT_EQ(component<Counter>("Receiver")->total, 12);
    EXPECT_EQ(component<Counter>("Receiver")->lastWord, "go");
}

TEST_F(SceneLoaderTest, AnEnumerationArgumentIsWrittenByNameOrNumber) {
    content.write("scenes/Moods.json", R"({"objects": [
        {"name": "ByName", "components": [{"type": "Trigger", "onFire": [{"target": "Receiver", "method": "Feel", "argument": "Furious"}]}]},
        {"name": "ByNumber", "components": [{"type": "Trigger", "onFire": [{"target": "Receiver", "method": "Feel", "argument": 1}]}]},
        {"name": "Receiver", "components": [{"type": "Counter"}]}
    ]})");
    SceneLoadResult r = load("scenes/Moods");
    ASSERT_TRUE(r.ok) << r.error;
    component<Trigger>("ByName")->onFire.invoke();
    // Checked before the second event fires, because both events write the same mood.
    EXPECT_EQ(component<Counter>("Receiver")->mood, Mood::Furious);
    component<Trigger>("ByNumber")->onFire.invoke();
    EXPECT_EQ(component<Counter>("Receiver")->mood, Mood::Cross);
}

TEST_F(SceneLoaderTest, ReferencesDoNotReachObjectsTheLoadWasToldToIgnore) {
    // Made directly in the engine, so its name matches the reference although no scene file holds
    // it.
    GameObject& stale = engine.createObject("Target");
    content.write("scenes/Fresh.json",
                  R"({"objects": [{"name": "Seeker", "components": [{"type": "Probe", "target": "Target"}]}]})");
    SceneLoader loader(engine);
    // Has to be set before load, and applies to this loader; the second load below uses a new one.
    loader.ignoreForReferences({Ref<GameObject>(&stale)});
    SceneLoadResult r = loader.load("scenes/Fresh");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("unresolved reference \"Target\""), std::string::npos) << r.error;
    // Without the ignore list, objects already in the engine are found.
    SceneLoadResult r2 = SceneLoader(engine).load("scenes/Fresh");
    ASSERT_TRUE(r2.ok) << r2.error;
    // The reference leads to the existing object itself, which has also outlived the failed load
    // before it.
    EXPECT_EQ(r2.roots[0]->getComponent<Probe>()->target.get(), &stale);
}

// --- Load errors ------------------------------------------------------------------------------

namespace {
// One bad input: the files to write, the name to load, and the message expected back.
struct ErrorCase {
    const char* what;
    // Path in the content folder, mapped to the file's text. Empty when the missing file is the
    // point of the case.
    std::map<std::string, std::string> files;
    const char* load;
    const char* message;  // the whole message, or its start when it ends in "..."
};

// A message names the file at fault, then the place in it, then the problem. The misspelt keys
// "sped" and "postion" are the bad input itself, so correcting them would make those loads
// succeed. A cycle is reported in the file whose entry closes it, and the chain begins at the
// first file of the loop: prefabs/P in the prefab case, not the scene that uses it. Problems with
// an event's method or argument are placed at the binding's target.
const ErrorCase kErrorCases[] = {
    {"bad JSON",
     {{"scenes/T.json", "{\"objects\": [\n  {\"name\": \"A\",, }\n]}"}},
     "scenes/T",
     "content/scenes/T.json: invalid JSON at line 2, column ..."},
    {"top level not an object",
     {{"scenes/T.json", "[1, 2]"}},
     "scenes/T",
     "content/scenes/T.json: expected an object at the top, found a list"},
    {"missing file", {}, "scenes/Missing", "content/scenes/Missing.json: no such file"},
    {"unknown component type",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Nope"}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].components[1].type: unknown component type \"Nope\""},
    {"unknown field",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 3}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].components[0].sped: unknown field \"sped\" for Probe"},
    {"unknown key in an entry",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].postion: unknown key \"postion\" in an object entry"},
    {"wrong value type",
     {{"scenes/T.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "children": [{"name": "C"}]},
                       {"name": "D", "components": [{"type": "Probe", "speed": "fast"}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[2].components[0].speed: expected a number, found a string"},
    {"wrong vector length",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1, 2]}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].children[0].position: expected a list of 3 numbers, found a list of 2"},
    {"layer out of range",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "layer": 40}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].layer: expected a layer number 0..31, found 40"},
    {"unresolved reference",
     {{"scenes/T.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "Nobody/Child"}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].components[0].target: unresolved reference \"Nobody/Child\""},
    {"reference to a missing component type",
     {{"scenes/T.json",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "picked": "B#Counter"}]}, {"name": "B"}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].components[0].picked: object 'B' has no component Counter of the type this "
     "field needs"},
    {"event bound to a missing method",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "components": [{"type": "Trigger",
         "onFire": [{"target": "B#Counter", "method": "Explode"}]}]}, {"name": "B", "components": [{"type": "Counter"}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].components[0].onFire[0].target: Counter has no method Explode"},
    {"event argument naming no value of the enumeration",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "components": [{"type": "Trigger",
         "onFire": [{"target": "B#Counter", "method": "Feel", "argument": "Sulky"}]}]}, {"name": "B", "components": [{"type": "Counter"}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].components[0].onFire[0].target: argument of Counter.Feel: unknown value "
     "\"Sulky\""},
    {"include cycle",
     {{"scenes/T.json", R"({"objects": [{"name": "A"}, {"include": "scenes/parts/B"}]})"},
      {"scenes/parts/B.json", R"({"objects": [{"include": "scenes/T"}]})"}},
     "scenes/T",
     "content/scenes/parts/B.json: objects[0].include: include cycle: scenes/T -> scenes/parts/B -> scenes/T"},
    {"missing include",
     {{"scenes/T.json", R"({"objects": [{"name": "A"}, {"include": "scenes/parts/Gone"}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[1].include: no such file content/scenes/parts/Gone.json"},
    {"prefab cycle",
     {{"scenes/T.json", R"({"objects": [{"prefab": "prefabs/P"}]})"},
      {"prefabs/P.json", R"({"name": "P", "children": [{"prefab": "prefabs/Q"}]})"},
      {"prefabs/Q.json", R"({"name": "Q", "children": [{"prefab": "prefabs/P"}]})"}},
     "scenes/T",
     "content/prefabs/Q.json: children[0].prefab: prefab cycle: prefabs/P -> prefabs/Q -> prefabs/P"},
    {"error inside a prefab names the prefab file",
     {{"scenes/T.json", R"({"objects": [{"name": "A"}, {"prefab": "prefabs/P"}]})"},
      {"prefabs/P.json", R"({"objects": [{"name": "P", "components": [{"type": "Probe", "count": true}]}]})"}},
     "scenes/T",
     "content/prefabs/P.json: objects[0].components[0].count: expected a whole number, found a boolean"},
    {"prefab with two roots",
     {{"scenes/T.json", R"({"objects": [{"prefab": "prefabs/P"}]})"},
      {"prefabs/P.json", R"({"objects": [{"name": "P"}, {"name": "Q"}]})"}},
     "scenes/T",
     "content/prefabs/P.json: objects: a prefab holds exactly one root object, found 2"},
    {"override of a missing child",
     {{"scenes/T.json", R"({"objects": [{"prefab": "prefabs/P", "overrides": {"Arm#Probe": {"speed": 1}}}]})"},
      {"prefabs/P.json", R"({"name": "P"})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].overrides[\"Arm#Probe\"]: no object \"Arm\" inside the prefab"},
    {"missing prefab",
     {{"scenes/T.json", R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/Gone"}]}]})"}},
     "scenes/T",
     "content/scenes/T.json: objects[0].children[0].prefab: no such file content/prefabs/Gone.json"},
};

bool matches(const std::string& message, const std::string& expected) {
    if (expected.ends_with("...")) return message.starts_with(expected.substr(0, expected.size() - 3));
    return message == expected;
}
}  // namespace

TEST_F(SceneLoaderTest, EveryKindOfBadFileFailsWithOneMessageAndLeavesNothingBehind) {
    // All cases share the fixture's engine, so an object left by one case would also upset the
    // count in those that follow.
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.what);
        ContentDir dir;  // a clean folder (and asset cache) per case
        for (auto& [name, text] : c.files) dir.write(name, text);
        journal().clear();
        SceneLoadResult r = load(c.load);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.roots.empty());
        EXPECT_TRUE(matches(r.error, c.message)) << "got:      " << r.error << "\nexpected: " << c.message;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(engine.objectCount(), 0u) << "nothing of a failed load stays";
        // gtest evaluates the streamed text only when the check fails, that is when the journal
        // has a line, so front() is not called on an empty journal.
        EXPECT_TRUE(journal().empty()) << "no callbacks for what was taken down: " << journal().front();
        // Gives a leftover component the chance to start or update, which the check before the
        // step could not reveal.
        engine.step(1.0 / 60);
        EXPECT_TRUE(journal().empty());
    }
}

TEST_F(SceneLoaderTest, FailedLoadUnderAParentLeavesTheParentAndItsChildren) {
    GameObject& holder = engine.createObject("Holder");
    engine.createObject("Existing", &holder.transform());
    // The unknown type sits on a child, so the failure comes from below the root of the file being
    // loaded.
    content.write("prefabs/Bad.json",
                  R"({"name": "Bad", "children": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    SceneLoader loader(engine);
    // The loaded roots would become children of Holder, so cleaning up after the failure must tell
    // them from the child already there.
    loader.setParent(&holder.transform());
    SceneLoadResult r = loader.load("prefabs/Bad");
    EXPECT_FALSE(r.ok);
    // The two are Holder and Existing; nothing of Bad or X remains.
    EXPECT_EQ(engine.objectCount(), 2u);
    ASSERT_EQ(holder.transform().childCount(), 1u);
    EXPECT_EQ(holder.transform().child(0)->gameObject().name(), "Existing");
}

TEST_F(SceneLoaderTest, DeeplyNestedFileFailsInsteadOfOverflowing) {
    std::string text = R"({"objects": [)";
    const int depth = 400;
    // Each round opens an object and its children list, so 400 rounds nest 800 levels inside the
    // outer object and list. The second loop closes them in pairs, which leaves the JSON well
    // formed: depth is the one thing wrong with it.
    for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    text += "]}";
    content.write("scenes/Deep.json", text);
    SceneLoadResult r = load("scenes/Deep");
    EXPECT_FALSE(r.ok);
    // The limit's value is not part of the check, but the depth above must stay beyond it for the
    // load to fail.
    EXPECT_NE(r.error.find("nest deeper than"), std::string::npos) << r.error;
    EXPECT_EQ(engine.objectCount(), 0u);
}

// Children of a "deferChildren" parent: built only when activated or asked for before waking.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
using namespace scenetest;

namespace {

// Asks for one deferred object before it wakes, and notes what it found there in awake.
struct Picker : Behaviour {
    std::vector<Ref<GameObject>> lines;
    int pick = -1;
    static void describe(TypeBuilder<Picker>& t) { t.LS_FIELD(lines).LS_FIELD(pick); }
    // Runs during the load, before awake, and names the object whose content must exist by then.
    // An index outside lines adds nothing, so pick -1 leaves both levels unbuilt; pick 0 asks for
    // Levels/L1.
    void deferredContentNeeded(std::vector<GameObject*>& out) override {
        if (pick >= 0 && pick < static_cast<int>(lines.size())) out.push_back(lines[static_cast<size_t>(pick)].get());
    }
    void awake() override {
        GameObject* g =
            pick >= 0 && pick < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(pick)].get() : nullptr;
        journal().push_back(std::string("picker.awake ") +
                            (g && g->getComponent<Probe>() ? "sees its probe" : "sees nothing"));
    }
};

struct DeferredContentTest : ::testing::Test {
    ContentDir content;
    Engine engine;
    void SetUp() override {
        registerTestComponents();
        // SetUp runs for each test while the registry is one instance for the process, so a
        // function-local static keeps Picker from being added a second time.
        static const bool once = [] {
            Registry::instance().add<Picker>();
            return true;
        }();
        (void)once;
        journal().clear();
        // A level: a probe that points out of the level and into itself, a trigger to wire.
        content.write("prefabs/Level.json", R"({"name": "Level", "components": [
            {"type": "Probe", "target": "Boss", "peer": "./Inner#Probe"}],
            "children": [{"name": "Inner", "components": [{"type": "Probe"}, {"type": "Trigger"}]}]})");
    }
    SceneLoadResult load(const std::string& name) { return SceneLoader(engine).load(name); }

    // A scene with two deferred levels and `picker` (the index the picker asks for, -1 none).
    void writeScene(int pick) {
        // The literal is cut in two to splice pick in as a JSON number. L2 gives a Probe entry
        // with just a label: it is merged into the prefab's Probe rather than added as a second
        // one. The wire on Levels applies to Trigger components below it, and those do not exist
        // until a level is built.
        content.write("scenes/Game.json", R"({"objects": [
            {"name": "Boss", "components": [{"type": "Counter"}]},
            {"name": "Levels", "deferChildren": true,
             "wire": {"Trigger.onFire": [{"target": "Boss#Counter", "method": "Add", "argument": 10}]},
             "children": [
                {"prefab": "prefabs/Level", "name": "L1", "active": false},
                {"prefab": "prefabs/Level", "name": "L2", "active": false, "position": [5, 0, 0],
                 "components": [{"type": "Probe", "label": "second"}]},
                {"name": "Shown", "components": [{"type": "Marker"}]}
             ]},
            {"name": "Manager", "components": [{"type": "Picker", "lines": ["Levels/L1", "Levels/L2"], "pick": )" +
                                              std::to_string(pick) + R"(}]}
        ]})");
    }
    GameObject* level(const std::string& name) {
        // Walks down from the parent's transform because engine.find does not return inactive
        // objects, and the levels start inactive. The scene must be loaded first, so that Levels
        // itself is found.
        Transform* t = engine.find("Levels")->transform().find(name);
        return t ? &t->gameObject() : nullptr;
    }
};

}  // namespace

TEST_F(DeferredContentTest, ALineIsAnEmptyStandInUntilActivatedThenBuiltInPlaceAndWired) {
    writeScene(-1);
    SceneLoadResult r = load("scenes/Game");
    ASSERT_TRUE(r.ok) << r.error;

    GameObject* l2 = level("L2");
    ASSERT_NE(l2, nullptr);
    EXPECT_TRUE(l2->components().empty());
    EXPECT_EQ(l2->transform().childCount(), 0u);
    EXPECT_FALSE(l2->activeSelf());
    EXPECT_FLOAT_EQ(l2->transform().localPosition().x, 5.0f) << "the line's header is on the stand-in";
    EXPECT_NE(engine.find("Levels/Shown"), nullptr) << "an active line is built at once";
    auto* picker = engine.find("Manager")->getComponent<Picker>();
    EXPECT_EQ(picker->lines[1].get(), l2) << "a reference to the stand-in is good";

    // Activation builds, wires and wakes the content inside this call, so the checks below need no
    // engine step in between.
    l2->setActive(true);
    ASSERT_EQ(picker->lines[1].get(), l2) << "built in place: the reference still holds";
    auto* probe = l2->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "second") << "the line's own components are merged as usual";
    EXPECT_EQ(probe->target.get(), engine.find("Boss")) << "references out of the level resolve";
    ASSERT_NE(probe->peer.get(), nullptr);
    // The prefab writes the peer as ./Inner#Probe, so it must resolve to the Inner under this L2
    // and not to one in another level.
    EXPECT_EQ(&probe->peer->gameObject(), &l2->transform().find("Inner")->gameObject());
    EXPECT_EQ(l2->transform().localPosition().x, 5.0f);
    EXPECT_TRUE(l2->activeInHierarchy());
    EXPECT_NE(std::find_if(journal().begin(), journal().end(),
                           [](const std::string& j) { return j.starts_with("L2.awake"); }),
              journal().end())
        << "the built level woke with its activation";

    // Inner's Trigger has no bindings in the prefab, so the 10 can come only from the wire that
    // Levels puts on Trigger.onFire.
    l2->transform().find("Inner")->gameObject().getComponent<Trigger>()->onFire.invoke();
    EXPECT_EQ(engine.find("Boss")->getComponent<Counter>()->total, 10) << "the parent's wire reaches the built level";

    EXPECT_TRUE(level("L1")->components().empty()) << "the other line stays unbuilt";
    l2->setActive(false);
    l2->setActive(true);
    EXPECT_EQ(l2->getComponents<Probe>().size(), 1u) << "built once";
}

TEST_F(DeferredContentTest, ALineAComponentAsksForIsBuiltInTheSameLoadBeforeAnythingWakes) {
    writeScene(0);
    SceneLoadResult r = load("scenes/Game");
    ASSERT_TRUE(r.ok) << r.error;
    GameObject* l1 = level("L1");
    ASSERT_NE(l1->getComponent<Probe>(), nullptr);
    EXPECT_FALSE(l1->activeSelf()) << "built, not activated";
    EXPECT_TRUE(level("L2")->components().empty());
    EXPECT_NE(std::find(journal().begin(), journal().end(), "picker.awake sees its probe"), journal().end());
    // The total has to be exactly 10: wiring once while building and again at the end of the load
    // would give 20.
    l1->transform().find("Inner")->gameObject().getComponent<Trigger>()->onFire.invoke();
    EXPECT_EQ(engine.find("Boss")->getComponent<Counter>()->total, 10) << "wired once, in the load";

    l1->setActive(true);
    EXPECT_EQ(l1->getComponents<Probe>().size(), 1u) << "activation does not build it again";
}

// A fault in the line the mission needs fails the whole load, naming its file; a fault in one
// nobody activates does not stop the scene, and activating it later leaves it empty with a message.
TEST_F(DeferredContentTest, AFaultInANeededLineFailsTheLoadAndInAnUnusedOneOnlyItsActivation) {
    // Child A is valid and B holds the fault, so a build that stopped at B without cleaning up
    // could leave A and the root's Probe behind; the later checks for no components and no
    // children rule that out.
    content.write("prefabs/Broken.json", R"({"name": "Broken", "components": [{"type": "Probe"}], "children": [
        {"name": "A"}, {"name": "B", "components": [{"type": "Probe", "sped": 1}]}]})");
    content.write("scenes/Game.json", R"({"objects": [
        {"name": "Levels", "deferChildren": true, "children": [
            {"prefab": "prefabs/Level", "name": "L1", "active": false},
            {"prefab": "prefabs/Broken", "name": "L2", "active": false}]},
        {"name": "Boss"},
        {"name": "Manager", "components": [{"type": "Picker", "lines": ["Levels/L1", "Levels/L2"], "pick": 1}]}
    ]})");
    // Pick is 1, so the load needs L2, the broken one, and reports the path inside the prefab file
    // rather than the scene line that uses it.
    SceneLoadResult bad = load("scenes/Game");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.error,
              "content/prefabs/Broken.json: children[1].components[0].sped: unknown field \"sped\" for Probe");
    EXPECT_TRUE(engine.roots().empty()) << "a failed load leaves nothing behind";
    EXPECT_TRUE(journal().empty()) << "nothing woke";

    // The same scene with pick 0: now L1 is the one needed, and the broken L2 is not built in the
    // load. The engine is reused, which works because the failed load left no roots.
    content.write("scenes/Game.json", R"({"objects": [
        {"name": "Levels", "deferChildren": true, "children": [
            {"prefab": "prefabs/Level", "name": "L1", "active": false},
            {"prefab": "prefabs/Broken", "name": "L2", "active": false}]},
        {"name": "Boss"},
        {"name": "Manager", "components": [{"type": "Picker", "lines": ["Levels/L1", "Levels/L2"], "pick": 0}]}
    ]})");
    SceneLoadResult r = load("scenes/Game");
    ASSERT_TRUE(r.ok) << r.error;
    LogCapture log;
    // Console output is switched off around the activation to keep the expected error out of the
    // test run; LogCapture still receives it.
    Log::setConsole(false);
    GameObject* l2 = level("L2");
    l2->setActive(true);
    Log::setConsole(true);
    EXPECT_TRUE(l2->activeSelf());
    EXPECT_TRUE(l2->components().empty());
    EXPECT_EQ(l2->transform().childCount(), 0u) << "what was built of it is gone";
    EXPECT_TRUE(log.contains("'L2' stays empty: content/prefabs/Broken.json: children[1].components[0].sped"))
        << log.lines().front();
    std::string error;
    // The failed attempt uses up the deferred content: a further request finds nothing left to
    // build and reports success.
    EXPECT_TRUE(buildDeferredContent(*l2, &error)) << "not tried again";
}

TEST_F(DeferredContentTest, LoadErrorsOfDeferredLines) {
    // what is the trace label, scene the whole text of scenes/T.json, and error the full message,
    // compared for equality. A change in wording therefore breaks the matching row.
    struct Case {
        const char* what;
        const char* scene;
        const char* error;
    };
    const Case cases[] = {
        {"a missing level file is reported before anything activates it",
         R"({"objects": [{"name": "Levels", "deferChildren": true, "children": [
             {"prefab": "prefabs/Gone", "name": "L1", "active": false}]}]})",
         "content/scenes/T.json: objects[0].children[0].prefab: no such file content/prefabs/Gone.json"},
        {"a reference into an unbuilt line is refused",
         R"({"objects": [{"name": "Boss"}, {"name": "Levels", "deferChildren": true, "children": [
             {"prefab": "prefabs/Level", "name": "L1", "active": false}]},
             {"name": "M", "components": [{"type": "Probe", "target": "Levels/L1/Inner"}]}]})",
         "content/scenes/T.json: objects[2].components[0].target: unresolved reference \"Levels/L1/Inner\"; "
         "\"Levels/L1\" "
         "is built only when it is activated (its parent defers its children), so nothing inside it can be named "
         "from outside it"},
        {"so is a component of one",
         R"({"objects": [{"name": "Boss"}, {"name": "Levels", "deferChildren": true, "children": [
             {"prefab": "prefabs/Level", "name": "L1", "active": false}]},
             {"name": "M", "components": [{"type": "Probe", "peer": "Levels/L1#Probe"}]}]})",
         "content/scenes/T.json: objects[2].components[0].peer: reference \"Levels/L1#Probe\" does not fit; "
         "\"Levels/L1\" "
         "is built only when it is activated (its parent defers its children), so nothing inside it can be named "
         "from outside it"},
        {"a deferred line needs a name",
         R"({"objects": [{"name": "Levels", "deferChildren": true, "children": [
             {"prefab": "prefabs/Level", "active": false}]}]})",
         "content/scenes/T.json: objects[0].children[0].name: a line its parent defers needs a name"},
        {"the flag is a bool", R"({"objects": [{"name": "Levels", "deferChildren": "yes", "children": []}]})",
         "content/scenes/T.json: objects[0].deferChildren: expected true or false, found a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        content.write("scenes/T.json", c.scene);
        SceneLoadResult r = load("scenes/T");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(engine.roots().empty());
    }
}

// The text dump of what a scene builds: every field of every component, defaults included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestSupport.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/SceneDump.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
using namespace scenetest;

namespace {

// Field kinds the other test components do not have.
struct Painted : Component {
    Color tint = Color::white();
    LayerMask hits = LayerMask::everything();
    Mood mood = Mood::Calm;
    Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    static void describe(TypeBuilder<Painted>& t) { t.LS_FIELD(tint).LS_FIELD(hits).LS_FIELD(mood).LS_FIELD(turn); }
};

// Registers the components, supplies the prefab the scene names, and turns scene text into dump
// text that the tests cut into blocks and compare.
struct SceneDumpTest : ::testing::Test {
    ContentDir content;
    Engine engine;
    void SetUp() override {
        registerTestComponents();
        // SetUp runs before each test, but a static local is initialised once per process, so
        // Painted is added to the shared registry a single time.
        static const bool once = [] {
            Registry::instance().add<Painted>();
            return true;
        }();
        (void)once;
        // The Spawner in kScene refers to this prefab, so the file has to exist before dump loads
        // the scene.
        content.write("prefabs/Crate.json", R"({"name": "Crate"})");
    }

    // Builds the scene anew on each call and dumps the result. A failed load is reported with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::string dump(const std::string& sceneText) {
        SceneLoadResult r = SceneLoader(engine).loadFromText("scenes/Dumped", sceneText);
        EXPECT_TRUE(r.ok) << r.error;
        // Plain pointers borrowed from r.roots; r stays in scope until the dump has been written.
        std::vector<const GameObject*> roots;
        for (auto& g : r.roots) roots.push_back(g.get());
        return dumpObjectTrees(roots);
    }
    // The lines of one object's block, from its path line to the next object.
    static std::string block(const std::string& text, const std::string& path) {
        // The hit must begin a line, otherwise the result is empty. Looking for "Inner" would land
        // inside "Boss/Inner", see the slash before it and return "".
        const size_t at = text.find(path + "\n");
        if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return "";
        // Starts just past the path line and moves on a line at a time while lines are indented;
        // the next object's path has no indent and ends the block. This relies on each line of the
        // dump ending in a newline.
        size_t end = at + path.size() + 1;
        while (end < text.size() && text[end] == ' ') end = text.find('\n', end) + 1;
        return text.substr(at, end - at);
    }
};

// Shared by the tests below. The text "speed": 0.3 is searched for literally by the last of them,
// so its spacing and value must stay in step with that test.
constexpr const char* kScene = R"({"objects": [
    {"name": "Boss", "tag": "Player", "layer": 11, "position": [1, 2.5, -3],
     "components": [{"type": "Counter", "total": 7}],
     "children": [
        {"name": "Inner", "active": false, "components": [{"type": "Probe", "speed": 0.3, "label": "look \"here\""}]},
        {"name": "Row"}, {"name": "Row", "components": [{"type": "Probe", "peer": "Boss/Inner#Probe", "route": ["Boss", "Boss/Inner"]}]}
     ]},
    {"name": "Gate", "components": [
        {"type": "Trigger", "onFire": [{"target": "Boss#Counter", "method": "Add", "argument": 10}, {"target": "Boss#Counter", "method": "Bump"}]},
        {"type": "Spawner", "prefab": "prefabs/Crate"},
        {"type": "Painted", "tint": "#d98c2b", "hits": [0, 10], "mood": "Furious", "turn": [0, 90, 0]}]}
]})";

TEST_F(SceneDumpTest, WritesEveryObjectWithItsHeaderAndEveryFieldSetOrNot) {
    const std::string text = dump(kScene);
    // The block ends before "Boss/Inner", as children get unindented path lines of their own
    // instead of being nested in the parent's block.
    EXPECT_EQ(block(text, "Boss"),
              "Boss\n"
              "  name \"Boss\", tag \"Player\", layer 11, active true\n"
              "  position [1, 2.5, -3], rotation quat[0, 0, 0, 1], scale [1, 1, 1]\n"
              "  Counter, enabled true\n"
              "    total: 7\n");
    // Fields by name; one the file sets, the others at their defaults; a float as written.
    EXPECT_EQ(block(text, "Boss/Inner"),
              "Boss/Inner\n"
              "  name \"Inner\", tag \"Untagged\", layer 0, active false\n"
              "  position [0, 0, 0], rotation quat[0, 0, 0, 1], scale [1, 1, 1]\n"
              "  Probe, enabled true\n"
              "    count: 0\n"
              "    label: \"look \\\"here\\\"\"\n"
              "    offset: [0, 0, 0]\n"
              "    peer: null\n"
              "    picked: null\n"
              "    route: []\n"
              "    speed: 0.3\n"
              "    target: null\n");
}

TEST_F(SceneDumpTest, NamesReferencesAssetsAndWiringByWhatTheFileWouldSay) {
    const std::string text = dump(kScene);
    // Siblings of one name are told apart by their index; children keep their order.
    EXPECT_LT(text.find("Boss/Inner\n"), text.find("Boss/Row[0]\n"));
    // Inner has no namesake and keeps its plain path, while the two Rows become Row[0] and Row[1]
    // in file order.
    EXPECT_LT(text.find("Boss/Row[0]\n"), text.find("Boss/Row[1]\n"));
    const std::string row = block(text, "Boss/Row[1]");
    EXPECT_NE(row.find("    peer: \"Boss/Inner#Probe\"\n"), std::string::npos) << row;
    EXPECT_NE(row.find("    route: [\"Boss\", \"Boss/Inner\"]\n"), std::string::npos) << row;

    const std::string gate = block(text, "Gate");
    // A fixed argument is shown between the parentheses; a binding without one leaves them empty.
    EXPECT_NE(gate.find("    onFire: [Boss#Counter.Add(10), Boss#Counter.Bump()]\n"), std::string::npos) << gate;
    EXPECT_NE(gate.find("    prefab: \"prefabs/Crate\"\n"), std::string::npos) << gate;
    // The scene gives six hex digits; the dump adds the alpha, ff for opaque.
    EXPECT_NE(gate.find("    tint: \"#d98c2bff\"\n"), std::string::npos) << gate;
    EXPECT_NE(gate.find("    hits: layers[0, 10]\n"), std::string::npos) << gate;
    EXPECT_NE(gate.find("    mood: Furious\n"), std::string::npos) << gate;
    // The scene's 90 degrees about y come out as a quaternion written x, y, z, w. Half the angle
    // is 45 degrees, whose sine and cosine are both about 0.7071, hence the equal y and w.
    EXPECT_NE(gate.find("    turn: quat[0, 0.70710677, 0, 0.70710677]\n"), std::string::npos) << gate;
}

TEST_F(SceneDumpTest, TwoBuildsOfOneFileDumpAlikeAndAChangeShowsOnItsOwnLine) {
    const std::string a = dump(kScene);
    EXPECT_EQ(a, dump(kScene));
    std::string changed = kScene;
    // 12 is the length of the text "speed": 0.3 with its quotes, so exactly the old pair is
    // swapped out.
    changed.replace(changed.find("\"speed\": 0.3"), 12, "\"speed\": 0.31");
    const std::string b = dump(changed);
    ASSERT_NE(a, b);
    const size_t at = a.find("    speed: 0.3\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(a.substr(0, at), b.substr(0, at));
    EXPECT_EQ(b.substr(at, 16), "    speed: 0.31\n");
    // The old line is 15 characters with its newline and the new one 16. Skipping each and
    // comparing the rest shows that no other line moved or changed.
    EXPECT_EQ(a.substr(at + 15), b.substr(at + 16));
}

// Hex holds a channel as a whole number from 0 to 255. 217/255 is exactly d9, but 0.3 would be
// 76.5 and 1.5 lies above the range, so those colours are written as lists of numbers.
TEST(SceneDumpValues, ColoursAreHexOnlyWhenAHexColourReadsAsThem) {
    struct Case {
        Color color;
        const char* text;
    };
    const Case cases[] = {
        {Color(217 / 255.0f, 140 / 255.0f, 43 / 255.0f, 1), "\"#d98c2bff\""},
        {Color(0, 0, 0, 0), "\"#00000000\""},
        {Color(0.3f, 0.2f, 0.1f, 1), "[0.3, 0.2, 0.1, 1]"},
        {Color(1.5f, 0, 0, 1), "[1.5, 0, 0, 1]"},
    };
    for (const Case& c : cases) {
        std::string out;
        detail::dumpColor(c.color, out);
        EXPECT_EQ(out, c.text);
    }
}

// With single set, the value counts as a float: 0.30000001 and 0.3 are the same float and share
// the shorter text. Negative zero loses its sign, and whole numbers get no decimal point.
TEST(SceneDumpValues, NumbersAreTheShortestTextThatReadsBackAlike) {
    struct Case {
        double value;
        bool single;
        const char* text;
    };
    const Case cases[] = {
        {0.3, true, "0.3"},       {0.30000001, true, "0.3"},  // the same float
        {0.3001, true, "0.3001"}, {-0.0, true, "0"},         {1920, true, "1920"},
        {0.1, false, "0.1"},      {1e-7, true, "1e-07"},
    };
    for (const Case& c : cases) {
        std::string out;
        detail::dumpFloat(c.value, c.single, out);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

}  // namespace

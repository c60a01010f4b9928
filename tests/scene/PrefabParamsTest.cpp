/*
 * Checks how parameters in a prefab's JSON turn into values, names and numbers of children, and
 * how scene events are wired from outside the prefab. The fixture's tests write prefab and scene
 * files, load them and look at the built objects or at the error text. An instance's params
 * replace the prefab's defaults first, derived defaults are then worked out from the result, and
 * the components and children are filled in from those. The expression evaluator is also called
 * directly, without a scene.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.hpp"
#include "platform/scene/PrefabParams.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
using namespace scenetest;

namespace {

struct PrefabParamsTest : ::testing::Test {
    ContentDir content;
    Engine engine;
    void SetUp() override { registerTestComponents(); }
    SceneLoadResult load(const std::string& name) { return SceneLoader(engine).load(name); }

    // A tower: one child per storey, with a derived default and a flag.
    void writeTower() {
        // A leading = marks an expression and $name puts in a parameter's value. With the
        // defaults, rows is 3 - 1 = 2 and speed is 3 * 3.2 = 9.6. The repeat counts k from 0, so k
        // = 0 gives Row1 at y = 3.4 and k = 1 gives Row2 at 3.4 + 3.2 = 6.6. The roof comes on top
        // as one more child, which makes three.
        content.write("prefabs/Tower.json", R"({"objects": [{
            "name": "Tower",
            "parameters": {"storeys": 3, "height": 3.2, "label": "plain", "roof": true, "rows": "=storeys - 1"},
            "components": [{"type": "Probe", "speed": "=storeys * height", "label": "$label", "count": "$rows"}],
            "children": [
                {"$repeat": "rows", "as": "k", "item": {"name": "Row${k + 1}", "position": [0, "=3.4 + k * height", 0]}},
                {"$if": "roof", "name": "Roof", "position": [0, "=storeys * height", 0]}
            ]
        }]})");
    }
};

}  // namespace

TEST_F(PrefabParamsTest, InstanceValuesDriveFieldsChildCountsAndNamesWithDerivedDefaults) {
    writeTower();
    content.write("scenes/Street.json", R"({"objects": [
        {"prefab": "prefabs/Tower", "name": "Low"},
        {"prefab": "prefabs/Tower", "name": "High", "params": {"storeys": 6, "label": "tall", "roof": false}},
        {"prefab": "prefabs/Tower", "name": "Flat", "params": {"storeys": 2, "rows": 0}}
    ]})");
    SceneLoadResult r = load("scenes/Street");
    ASSERT_TRUE(r.ok) << r.error;

    GameObject* low = engine.find("Low");
    ASSERT_NE(low, nullptr);
    EXPECT_NEAR(low->getComponent<Probe>()->speed, 9.6f, 1e-4f);
    EXPECT_EQ(low->getComponent<Probe>()->label, "plain");
    EXPECT_EQ(low->transform().childCount(), 3u) << "two rows and a roof";
    ASSERT_NE(engine.find("Low/Row2"), nullptr);
    EXPECT_NEAR(engine.find("Low/Row2")->transform().localPosition().y, 6.6f, 1e-4f);
    EXPECT_NE(engine.find("Low/Roof"), nullptr);

    GameObject* high = engine.find("High");
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->getComponent<Probe>()->label, "tall");
    EXPECT_EQ(high->getComponent<Probe>()->count, 5) << "the derived default follows the given storeys";
    EXPECT_EQ(high->transform().childCount(), 5u) << "no roof when the flag is off";
    EXPECT_EQ(engine.find("High/Roof"), nullptr);

    // Flat has 2 storeys, so the derived rows would be 1 and the tower would have two children;
    // the given 0 leaves just the roof.
    EXPECT_EQ(engine.find("Flat")->transform().childCount(), 1u) << "a given value wins over the derived default";
}

// Numbers put into text are rounded to 0.1 mm and written as "%.10g" writes them; whole numbers
// below 1e10 are written as their digits without the general formatter.
TEST_F(PrefabParamsTest, NumbersInTextAreWrittenAsPrintfWritesThem) {
    // -0.00004 rounds to zero at four decimals and loses its minus sign. 9999999999 has ten digits
    // and is written in full, while 10000000000 needs eleven and so goes to exponent form.
    // 1234567.8912 keeps ten significant digits, which cuts the last decimal.
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"-3", "-3"},
        {"-0.00004", "0"},
        {"2 * 0.5", "1"},
        {"9999999999", "9999999999"},
        {"-9999999999", "-9999999999"},
        {"10000000000", "1e+10"},
        {"12345678901.5", "1.23456789e+10"},
        {"123456.5", "123456.5"},
        {"1 / 3", "0.3333"},
        {"-7 / 2", "-3.5"},
        {"1234567.8912", "1234567.891"},
    };
    // Each expression sits inside ${...} in a child's name, so child i must end up named N plus
    // the expected text of case i.
    std::string children;
    for (size_t i = 0; i < std::size(cases); ++i)
        children += std::string(i ? "," : "") + R"({"name": "N${)" + cases[i].first + R"(}"})";
    content.write("prefabs/Numbers.json",
                  R"({"objects": [{"name": "Numbers", "parameters": {"n": 1}, "children": [)" + children + "]}]}");
    content.write("scenes/Counts.json", R"({"objects": [{"prefab": "prefabs/Numbers"}]})");
    SceneLoadResult r = load("scenes/Counts");
    ASSERT_TRUE(r.ok) << r.error;
    GameObject* root = engine.find("Numbers");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->transform().childCount(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(root->transform().child(i)->gameObject().name(), std::string("N") + cases[i].second)
            << cases[i].first;
}

TEST_F(PrefabParamsTest, ParametersReachNestedPrefabsAndRuntimeInstancesUseTheDefaults) {
    writeTower();
    // floors 7 passes into Tower as storeys 7, and rows then derives to 6, which the Probe shows
    // as count. A value handed on with $floors must stay a number, or storeys - 1 could not be
    // computed.
    content.write("prefabs/Block.json", R"({"name": "Block", "parameters": {"floors": 4},
        "children": [{"prefab": "prefabs/Tower", "name": "Inner", "params": {"storeys": "$floors"}}]})");
    content.write("scenes/Town.json",
                  R"({"objects": [{"prefab": "prefabs/Block", "name": "B", "params": {"floors": 7}}]})");
    SceneLoadResult r = load("scenes/Town");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(engine.find("B/Inner")->getComponent<Probe>()->count, 6);

    auto prefab = Resources::load<Prefab>("prefabs/Tower");
    ASSERT_NE(prefab, nullptr);
    // This call gives no params, so storeys stays 3 and rows is 2.
    SceneLoadResult made = SceneLoader(engine).instantiate(*prefab);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.roots.at(0)->getComponent<Probe>()->count, 2);
}

TEST_F(PrefabParamsTest, MistakesNameTheFileAndThePathAndBuildNothing) {
    writeTower();
    struct Case {
        const char* scene;
        const char* message;
    };
    // The file named is the one where the fault comes to light: an unknown parameter is reported
    // at the scene's params, but the text "tall" is accepted there and fails in the prefab, where
    // rows tries to subtract 1 from it.
    const Case cases[] = {
        {R"({"objects": [{"prefab": "prefabs/Tower", "params": {"storys": 2}}]})",
         "content/scenes/T.json: objects[0].params.storys: content/prefabs/Tower.json has no parameter \"storys\" "
         "(it takes storeys, height, label, roof, rows)"},
        {R"({"objects": [{"prefab": "prefabs/Tower", "params": {"storeys": "tall"}}]})",
         "content/prefabs/Tower.json: objects[0].parameters.rows: in expression \"storeys - 1\": parameter \"storeys\" "
         "is "
         "not a number (parameters here: height, label, roof, storeys)"},
        {R"({"objects": [{"prefab": "prefabs/Plain", "params": {"a": 1}}]})",
         "content/scenes/T.json: objects[0].params: content/prefabs/Plain.json takes no parameters"},
    };
    content.write("prefabs/Plain.json", R"({"name": "Plain"})");
    for (const Case& c : cases) {
        content.write("scenes/T.json", c.scene);
        SceneLoadResult r = load("scenes/T");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.message);
        EXPECT_TRUE(engine.roots().empty()) << c.scene;
    }

    content.write("prefabs/Bad.json", R"({"name": "Bad", "parameters": {"n": 2},
        "children": [{"$repeat": "n", "item": {"name": "C", "position": [0, "=n * (i + ", 0]}}]})");
    content.write("scenes/T.json", R"({"objects": [{"prefab": "prefabs/Bad"}]})");
    SceneLoadResult r = load("scenes/T");
    // rfind with position 0 matches only at the start, so the text after the quoted expression is
    // left open. The path goes down to position[1], the y value that holds the unfinished
    // expression.
    EXPECT_EQ(r.error.rfind("content/prefabs/Bad.json: children[0].item.position[1]: in expression \"n * (i + \"", 0),
              0u)
        << r.error;
}

TEST(PrefabParamsExpression, EvaluatesArithmeticComparisonsAndFunctions) {
    struct Case {
        const char* text;
        double value;
    };
    // Comparisons and logic give 1 or 0 as numbers. 1 == 1 && 0 != 0 depends on comparing before
    // combining, and round(2.5) has to be 3 for its row to reach 4.
    const Case cases[] = {{"1 + 2 * 3", 7},
                          {"(1 + 2) * 3", 9},
                          {"-2 + 5", 3},
                          {"7 % 3", 1},
                          {"2 < 3", 1},
                          {"2 >= 3", 0},
                          {"1 == 1 && 0 != 0", 0},
                          {"0 || !0", 1},
                          {"1 > 0 ? 4 : 5", 4},
                          {"min(2, 3) + max(2, 3)", 5},
                          {"floor(2.7) + ceil(2.1)", 5},
                          {"round(2.5) + abs(-1)", 4},
                          {"sqrt(16)", 4}};
    for (const Case& c : cases) {
        double v = -99;
        std::string error;
        EXPECT_TRUE(prefab_params::evaluate(c.text, v, error)) << c.text << ": " << error;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // The five fail in different ways: a missing operand, a division by zero, an unknown function,
    // an open bracket and a second number after a complete expression. Division by zero is an
    // error here, not infinity.
    for (const char* bad : {"1 +", "2 / 0", "foo(1)", "(1", "1 2"}) {
        double v = 0;
        std::string error;
        EXPECT_FALSE(prefab_params::evaluate(bad, v, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PrefabParamsTest, WireAddsBindingsToEveryMatchingEventBelowAndPlusAddsToOne) {
    content.write("prefabs/Guard.json", R"({"name": "Guard", "components": [
        {"type": "Trigger", "onFire": [{"target": ".#Counter", "method": "Bump"}]}, {"type": "Counter"}]})");
    content.write("scenes/Yard.json", R"({"objects": [
        {"name": "Boss", "components": [{"type": "Counter"}]},
        {"name": "Guards", "wire": {"Trigger.onFire": [{"target": "Boss#Counter", "method": "Add", "argument": 10}]},
         "children": [
            {"prefab": "prefabs/Guard", "name": "A"},
            {"name": "Post", "active": false, "children": [{"prefab": "prefabs/Guard", "name": "B"}]},
            {"prefab": "prefabs/Guard", "name": "C", "components": [{"type": "Trigger", "onFire+": [{"target": "Boss", "method": "Bump"}]}]}
         ]},
        {"prefab": "prefabs/Guard", "name": "Outside"}
    ]})");
    SceneLoadResult r = load("scenes/Yard");
    ASSERT_TRUE(r.ok) << r.error;
    // Post is inactive, so its guard is reached through transforms from Guards, as a path lookup
    // from the engine skips inactive objects.
    auto guard = [&](const char* path) { return &engine.find("Guards")->transform().find(path)->gameObject(); };
    for (GameObject* g : {guard("A"), guard("Post/B"), guard("C"), engine.find("Outside")})
        g->getComponent<Trigger>()->onFire.invoke();

    // Outside fires as well but has no Guards above it, so it adds nothing to Boss: 10 + 10 + 10 +
    // 1 = 31.
    EXPECT_EQ(engine.find("Boss")->getComponent<Counter>()->total, 31)
        << "A, B (inactive) and C add 10; C's own + adds 1";
    for (GameObject* g : {guard("A"), guard("Post/B"), guard("C"), engine.find("Outside")})
        EXPECT_EQ(g->getComponent<Counter>()->total, 1) << g->name() << ": the prefab's own binding stays";

    // The binding list is empty, yet the event name is still checked.
    content.write("scenes/T.json", R"({"objects": [{"name": "G", "wire": {"Trigger.onBlast": []}}]})");
    SceneLoadResult bad = load("scenes/T");
    EXPECT_EQ(bad.error,
              "content/scenes/T.json: objects[0].wire[\"Trigger.onBlast\"]: Trigger has no scene event \"onBlast\"");
    content.write("scenes/T.json", R"({"objects": [{"name": "G", "components": [{"type": "Probe", "speed+": 1}]}]})");
    EXPECT_EQ(load("scenes/T").error,
              "content/scenes/T.json: objects[0].components[0].speed+: only scene events can be added to with \"+\"; "
              "speed is not one");
}

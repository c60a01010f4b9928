/*
 * Checks that a data asset loads by name into a typed object, is shared by later loads, and
 * reports a bad value with its file and field. Each test writes its JSON into a ContentDir first
 * and then loads it, directly through Resources or by way of a scene. In the scene case the loader
 * puts the scene file and the path of the referring field in front of the asset's own message.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.hpp"
#include "platform/scene/SceneLoader.hpp"

using namespace platform;
using namespace scenetest;

TEST(DataAsset, LoadsThroughResourcesAndNamesFileAndPathOnError) {
    registerTestComponents();
    ContentDir content;
    content.write("data/Tuning.json", R"({"speed": 2.5, "lives": 5, "title": "Night"})");
    content.write("data/BadTuning.json", R"({"speed": 2.5, "lives": 1.5})");

    std::string error;
    auto t = Resources::load<Tuning>("Tuning", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->speed, 2.5f);
    EXPECT_EQ(t->lives, 5);
    EXPECT_EQ(t->title, "Night");
    EXPECT_EQ(Resources::load<Tuning>("Tuning"), t) << "cached";

    // The value 1.5 for lives is refused, not rounded, because the field takes whole numbers.
    EXPECT_FALSE(Resources::load<Tuning>("BadTuning", error));
    EXPECT_EQ(error, "content/data/BadTuning.json: lives: expected a whole number, found a number");

    // Named from a scene, the message says where in the scene and what is wrong in the data file.
    content.write("scenes/Tuned.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Tuned", "tuning": "Tuning"}]},
                                                        {"name": "B", "components": [{"type": "Tuned", "tuning": "BadTuning"}]}]})");
    Engine engine;
    SceneLoadResult r = SceneLoader(engine).load("scenes/Tuned");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "content/scenes/Tuned.json: objects[1].components[0].tuning: "
              "content/data/BadTuning.json: lives: expected a whole number, found a number");
    content.write("scenes/Tuned.json",
                  R"({"objects": [{"name": "A", "components": [{"type": "Tuned", "tuning": "Tuning"}]}]})");
    r = SceneLoader(engine).load("scenes/Tuned");
    ASSERT_TRUE(r.ok) << r.error;
    // Compares pointers, so the scene's component must hold the very object the direct load
    // returned; an equal copy would fail.
    EXPECT_EQ(r.roots[0]->getComponent<Tuned>()->tuning, t);
}

TEST(DataAsset, NamesThatClimbOutOfTheContentFolderAreRefused) {
    ContentDir content;
    content.write("data/Tuning.json", R"({"speed": 1})");
    std::string error;
    EXPECT_FALSE(Resources::load<Tuning>("../" + content.root().filename().string() + "/data/Tuning", error));
    Engine engine;
    content.write("scenes/Escape.json", R"({"objects": [{"include": "../../etc/passwd"}]})");
    SceneLoadResult r = SceneLoader(engine).load("scenes/Escape");
    EXPECT_FALSE(r.ok);
    // A path that climbs out is reported in the same words as a missing include. The rest of the
    // message is left unchecked.
    EXPECT_NE(r.error.find("objects[0].include: no such file"), std::string::npos) << r.error;
}

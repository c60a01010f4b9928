// longshot --dump-scene: the game's own scenes and prefabs, built from the shipped content.
#include <gtest/gtest.h>

#include <string>

#include "app/SceneDumpTool.hpp"

namespace {

TEST(SceneDumpTool, APrefabShowsWhatItsParametersBuild) {
    std::string out, error;
    ASSERT_TRUE(longshot::dumpScene("prefabs/ui/Button", out, error)) << error;
    EXPECT_EQ(out.rfind("Button\n", 0), 0u) << out.substr(0, 200);
    EXPECT_NE(out.find("Button/Label\n"), std::string::npos);
    EXPECT_NE(out.find("    text: \"BUTTON\"\n"), std::string::npos) << "the parameter's default";
    EXPECT_NE(out.find("    sizeDelta: [360, 130]\n"), std::string::npos);
    EXPECT_NE(out.find("    interactable: true\n"), std::string::npos) << "a field no file sets";
}

// The gameplay scene as a mission sees it, with every level built and the HUD's wiring named.
TEST(SceneDumpTool, TheGameplaySceneComesWithEveryLevelBuilt) {
    std::string out, error;
    ASSERT_TRUE(longshot::dumpScene("GamePlayScene", out, error)) << error;
    EXPECT_EQ(out.find("content deferred"), std::string::npos) << "a level left unbuilt";
    EXPECT_NE(out.find("\nLevels/Level1/FirePosition\n"), std::string::npos);
    EXPECT_NE(out.find("\nLevels/Level34/FirePosition\n"), std::string::npos);
    EXPECT_NE(out.find("    onDown: [UI/HUD#GamePlayUIManager.ButtonDown(object \"UI/HUD/FireButton\")]\n"),
              std::string::npos);
}

TEST(SceneDumpTool, AnUnknownNameIsRefusedWithTheName) {
    std::string out, error;
    EXPECT_FALSE(longshot::dumpScene("NoSuchScene", out, error));
    EXPECT_NE(error.find("\"NoSuchScene\""), std::string::npos) << error;
}

}  // namespace

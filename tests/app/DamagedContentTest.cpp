// Content the game cannot run without, damaged in a copy of the content folder: the loading
// screen shows what is wrong and names the file instead of hanging or opening a mission that
// cannot fire.
#include <filesystem>
#include <string>

#include "../game/MissionTest_Support.hpp"
#include "economy/WeaponList.hpp"
#include "frontend/LoadingScene.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace {

struct DamagedContent : missiontest::MissionFixture {
    std::filesystem::path content;

    // A copy of the content with `file` cut to half its length.
    void damage(const std::string& file) {
        content = std::filesystem::path(dir) / "content";
        std::filesystem::remove_all(content);
        std::filesystem::copy(LONGSHOT_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
        const auto path = content / file;
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        Resources::setContentRoot(content.string());
        Sniper::WeaponList::setInstance(nullptr);
        LevelData::setInstance(nullptr);
        LoadingScene::clearContentError();
    }
    void TearDown() override {
        Resources::setContentRoot(LONGSHOT_CONTENT_DIR);
        Sniper::WeaponList::setInstance(nullptr);
        LevelData::setInstance(nullptr);
        LoadingScene::clearContentError();
        MissionFixture::TearDown();
    }
};

}  // namespace

TEST_F(DamagedContent, TheLoadingScreenNamesTheBrokenFileAndStays) {
    // Assets stay cached by name for the whole process, so each case damages a file that no
    // earlier case has read whole: the mission's level is built last in the load, after the
    // scene's own sounds.
    const char* const files[] = {
        "data/Weapons.json",                    // read before the mission opens
        "scenes/GamePlayScene.json",            // the scene itself
        "prefabs/characters/CivilianMan.json",  // a prefab the scene places
        "prefabs/levels/Level3.json",           // a level this mission does not play
        "audio/voice/KillConfirmed.wav",        // a sound it plays
        "anim/characters/DeathSlow.json",       // a clip its people play
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        damage(file);
        newEngine();
        // On the way into a mission, as after PLAY in the menu.
        SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
        ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
        engine->runFor(5.0);
        EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
        EXPECT_NE(LoadingScene::contentError().find(std::filesystem::path(file).filename().string()), std::string::npos)
            << LoadingScene::contentError();
        GameObject* panel = find("UI/ErrorPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeInHierarchy());
        auto* message = find("UI/ErrorPanel/Message")->getComponent<Text>();
        EXPECT_NE(message->text.find("The game cannot start"), std::string::npos);
        EXPECT_NE(message->text.find(std::filesystem::path(file).stem().string()), std::string::npos) << message->text;
    }
}

TEST_F(DamagedContent, SoundContentOpensTheMission) {
    newEngine();
    SessionManager::loadingSceneIndex = SessionManager::SceneNameEnum::GamePlayScene;
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    engine->runFor(5.0);
    EXPECT_EQ(scenes().activeSceneName(), "GamePlayScene");
    EXPECT_TRUE(LoadingScene::contentError().empty()) << LoadingScene::contentError();
}

// A fresh install opens the menu, which offers the weapons: a broken weapon list stops it there.
TEST_F(DamagedContent, ABrokenWeaponListStopsTheMenuFromOpening) {
    damage("data/Weapons.json");
    newEngine();
    ASSERT_TRUE(scenes().loadSceneNow("LoadingScene").ok);
    engine->runFor(5.0);
    EXPECT_EQ(scenes().activeSceneName(), "LoadingScene");
    EXPECT_NE(LoadingScene::contentError().find("Weapons.json"), std::string::npos) << LoadingScene::contentError();
}

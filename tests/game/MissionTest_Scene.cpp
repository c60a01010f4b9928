#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "mission/ObjectiveScreen.hpp"
#include "MissionTest_Support.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using namespace missiontest;

TEST_F(MissionFixture, GameplaySceneOpensTheStoredLevelAtItsFiringPosition) {
    StoredSettings::setInt("CURRENT_LEVEL_SELECTED_", 2);
    loadGameplay();
    auto* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(SessionManager::currentLevelNumber, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(find("Levels/Level" + std::to_string(i + 1))->activeSelf(), i == 2) << "level " << i + 1;
    ASSERT_TRUE(gm->currentLevelScript);
    const Vec3 fire = find("Levels/Level3/FirePosition")->transform().position();
    const Vec3 rig = find("PlayerRig")->transform().position();
    EXPECT_NEAR(rig.x, fire.x, 1e-4);
    EXPECT_NEAR(rig.y, fire.y, 1e-4);
    EXPECT_NEAR(rig.z, fire.z, 1e-4);
    // Before the start button: briefing and header up, HUD and weapon camera down.
    EXPECT_TRUE(find("UI/ObjectiveScreen")->activeSelf());
    EXPECT_TRUE(find("UI/Header")->activeSelf());
    EXPECT_FALSE(find("UI/HUD")->activeSelf());
    EXPECT_FALSE(find("PlayerRig/CameraRig/WeaponCamera")->activeSelf());
    EXPECT_FALSE(gm->currentLevelScript->started());
    const std::string objective = LevelData::Instance()->levelAtGlobal(2)->objective;
    std::string shown = find("UI/ObjectiveScreen/Briefing/Objective")->getComponent<Text>()->text;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, objective);
    EXPECT_TRUE(logged("User_Started_3"));
    EXPECT_TRUE(PlayerVitals::OnHit.hasSubscribers());
    EXPECT_TRUE(gm->fpsPlayerScript->skipDeath);
}

TEST_F(MissionFixture, LoadingSceneLoads) {
    auto r = scenes().loadSceneNow("LoadingScene");
    ASSERT_TRUE(r.ok) << r.error;
}

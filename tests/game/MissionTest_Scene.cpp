/*
 * Loads scenes from the game's content and checks the object tree that results, mostly through
 * GamePlayManager::instance and objects found by path. The stored selection decides which level
 * opens, so a test that wants a particular one writes the setting before loadGameplay; a fresh
 * install gets the first level. The last test also activates a second level and holds its death
 * wiring to the same check as the played one.
 */
#include "MissionTest_Support.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "mission/ObjectiveScreen.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;
using namespace missiontest;

TEST_F(MissionFixture, GameplaySceneOpensTheStoredLevelAtItsFiringPosition) {
    // The stored index counts from zero: 2 opens Levels/Level3, and the analytics event checked
    // below is named with 3.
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
    // Line breaks in the label stand where the catalogue text has spaces, so they are turned back
    // before the two are compared.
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

// The gameplay scene builds only the level its mission plays; any other level stays an empty
// line until something activates it, and then gets the scene's wiring like the played one.
TEST_F(MissionFixture, OnlyTheMissionsLevelIsBuiltAndAnotherIsWiredOnceWhenActivated) {
    loadGameplay();  // a fresh install plays the first level
    auto* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    // Guards the fixed indexes 0 and 1 below, which would read past the end of a shorter array.
    ASSERT_GE(gm->levelsArr.size(), 2u);
    GameObject* played = gm->levelsArr[0].get();
    GameObject* other = gm->levelsArr[1].get();
    ASSERT_TRUE(played && other);
    EXPECT_EQ(gm->currentLevelScript.get(), played->getComponent<LevelScript>());
    EXPECT_GT(played->transform().childCount(), 0u);
    EXPECT_TRUE(other->components().empty()) << "a level the mission does not play is not built";
    EXPECT_EQ(other->transform().childCount(), 0u);
    for (size_t i = 2; i < gm->levelsArr.size(); ++i)
        if (GameObject* g = gm->levelsArr[i].get()) {
            EXPECT_TRUE(g->components().empty()) << g->name();
        }

    auto deathsWired = [&](GameObject& level) {
        auto damages = level.getComponentsInChildren<ScriptedCharacterDamage>(true);
        EXPECT_FALSE(damages.empty()) << level.name();
        for (auto* d : damages) {
            // Each matching binding adds 1 and the sum must be exactly 1: with none the controller
            // would not hear of the death through this event, with two it would hear of it twice.
            int toController = 0;
            for (const auto& b : d->OnDie.bindings)
                toController += b.target.get() == gm && b.method == "ScriptedCharacterDamage_onDie";
            EXPECT_EQ(toController, 1) << level.name() << "/" << d->gameObject().name();
        }
    };
    deathsWired(*played);
    // Activation is what builds this level: its component list was empty above, and the
    // LevelScript lookup that follows has to succeed.
    other->setActive(true);
    ASSERT_NE(other->getComponent<LevelScript>(), nullptr);
    deathsWired(*other);
}

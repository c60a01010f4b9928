// A level number the scene has no level object for (below zero, or past the list) starts no
// level and reads nothing outside the list.
#include <gtest/gtest.h>

#include "MissionTest_Support.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/core/GameObject.hpp"

using namespace platform;

namespace {
struct LevelIndex : missiontest::MissionFixture {};
}  // namespace

TEST_F(LevelIndex, ANumberOutsideTheLevelListStartsNothing) {
    for (int n : {-1, -40, 2, 9}) {
        SCOPED_TRACE(n);
        GameObject& host = engine->createObject("GamePlay");
        host.setActive(false);
        GameObject& level0 = engine->createObject("Level0");
        GameObject& level1 = engine->createObject("Level1");
        level0.setActive(false);
        level1.setActive(false);
        auto& gm = host.addComponent<GamePlayManager>();
        gm.levelsArr = {Ref<GameObject>(&level0), Ref<GameObject>(&level1)};
        host.setActive(true);                    // awake reads the stored selection
        SessionManager::currentLevelNumber = n;  // a number the scene has no level for
        engine->run(2);                          // start
        EXPECT_FALSE(level0.activeSelf());
        EXPECT_FALSE(level1.activeSelf());
        engine->destroyImmediate(host);
        engine->destroyImmediate(level0);
        engine->destroyImmediate(level1);
    }
}

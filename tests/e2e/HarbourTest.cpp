// The harbour chapter played through the on-screen controls: its guards shoot back and hit the
// player on the roof, the revive brings him back, and the level is still won; its second wave
// comes running once the gate guards are down.
#include <algorithm>

#include "BotTest_Support.hpp"
#include "characters/AI.hpp"
#include "mission/LevelScript.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/nav/NavAgent.hpp"

using namespace platform;

namespace {

struct Harbour : bottest::BotFixture {
    bool onScreen(const std::string& path) const {
        GameObject* g = find(path);
        return g && g->activeInHierarchy();
    }
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            bot->frame();
        }
        return done();
    }
    // Shoots whatever the bot would until a result screen opens or `seconds` pass.
    void clearLevel(double seconds) {
        const double until = Time::time() + seconds;
        while (!bot->result().finished && Time::time() < until) {
            bot->takeRevive();
            const std::vector<GameObject*> targets = bot->requiredTargets();
            if (targets.empty()) {
                bot->frame();
                continue;
            }
            bot->shootAt(targets.front(), bot->partFor(targets.front()), 5.0);
            runUntil([&] { return bot->result().finished; }, 0.5);
        }
    }
};

TEST_F(Harbour, TheHuntersShootThePlayerDownOnHisRoofAndTheLevelIsStillWonAfterTheRevive) {
    openLevel(1, 4);
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(bot->pressStart());
    PlayerVitals* vitals = gm->fpsPlayerScript.get();
    ASSERT_NE(vitals, nullptr);
    const float full = vitals->maximumHitPoints;

    // Alerted from the start, the hunters fire at the roof; their shots land on the player.
    ASSERT_TRUE(runUntil([&] { return vitals->hitPoints < full; }, 60.0)) << "no enemy shot reached the player";
    ASSERT_TRUE(runUntil([&] { return onScreen("UI/ReviveDialog"); }, 180.0)) << "health " << vitals->hitPoints;
    ASSERT_TRUE(bot->takeRevive());
    ASSERT_TRUE(runUntil([&] { return !gm->PreDeathCheckInProgress && Time::timeScale() == 1.0f; }, 10.0));
    EXPECT_FLOAT_EQ(vitals->hitPoints, full);

    clearLevel(120.0);
    const longshot::BotResult r = bot->result();
    EXPECT_TRUE(r.won) << longshot::describeResult(1, 4, r);
    EXPECT_EQ(r.kills, 4);
}

TEST_F(Harbour, TheSecondWaveRunsOutOfTheWarehouseWhenBothGateGuardsAreDown) {
    openLevel(1, 5);
    ASSERT_TRUE(bot->pressStart());
    LevelScript* level = GamePlayManager::instance->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    Transform* wave = level->transform().find("People/Wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_FALSE(wave->gameObject().activeSelf());
    for (const char* name : {"GateGuardA", "GateGuardB"}) {
        GameObject* guard = bot->character(name);
        ASSERT_NE(guard, nullptr) << name;
        ASSERT_TRUE(bot->shootAt(guard, longshot::LevelBot::Part::Head)) << name;
        ASSERT_TRUE(runUntil([&] { return bot->character(name) == nullptr; }, 3.0)) << name << " did not fall";
        if (std::string(name) == "GateGuardA") {
            EXPECT_FALSE(wave->gameObject().activeSelf()) << "the wave came early";
        }
    }
    ASSERT_TRUE(runUntil([&] { return wave->gameObject().activeSelf(); }, 2.0));
    // They come out on the mesh and open fire on the roof.
    std::vector<AI*> wavers = wave->gameObject().getComponentsInChildren<AI>();
    ASSERT_EQ(wavers.size(), 3u);
    for (AI* ai : wavers) {
        ASSERT_NE(ai->agent.get(), nullptr);
        EXPECT_TRUE(ai->agent->isOnNavMesh()) << ai->gameObject().name();
    }
    EXPECT_TRUE(runUntil(
        [&] { return std::any_of(wavers.begin(), wavers.end(), [](AI* ai) { return ai->shootingStarted; }); }, 20.0))
        << "the wave never fired";

    clearLevel(120.0);
    EXPECT_TRUE(bot->result().won) << longshot::describeResult(1, 5, bot->result());
}

}  // namespace

// Two levels of the old town played through the on-screen controls: the courier in the cable
// car, who runs to the back of the cabin once a shot goes wide and rides on to the top station,
// and the café robbers, who hold their fire for the first seconds after they burst in.
#include <algorithm>
#include <cmath>

#include "BotTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/nav/NavAgent.hpp"

using namespace platform;

namespace {

struct OldTown : bottest::BotFixture {
    template <class F>
    bool runUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (done()) return true;
            bot->frame();
        }
        return done();
    }
    Transform* levelChild(const std::string& path) const {
        LevelScript* level = GamePlayManager::instance ? GamePlayManager::instance->currentLevelScript.get() : nullptr;
        return level ? level->transform().find(path) : nullptr;
    }
};

TEST_F(OldTown, AWideShotSendsTheCourierToTheBackOfTheCabinAndHeRidesOnToTheTopStation) {
    openLevel(3, 3);
    ASSERT_TRUE(bot->pressStart());
    Transform* cabin = levelChild("Cabin");
    Transform* courierAt = levelChild("Cabin/Courier");
    ASSERT_NE(cabin, nullptr);
    ASSERT_NE(courierAt, nullptr);
    auto* courier = courierAt->gameObject().getComponent<CharacterBehaviour>();
    ASSERT_NE(courier, nullptr);
    const Vec3 startLocal = courierAt->localPosition();
    const Vec3 cabinFrom = cabin->position();

    // A shot into the houses behind the square: a miss, and two seconds later the alert.
    ASSERT_TRUE(bot->lookAt(Vec3(-8.0f, 6.0f, 98.0f)));
    // The rifle may still be coming up after the objective screen: press again, as a player would.
    bool fired = false;
    for (int attempt = 0; attempt < 3 && !fired; ++attempt) fired = bot->fireNow();
    ASSERT_TRUE(fired);
    ASSERT_TRUE(runUntil([&] { return courier->isAlerted; }, 4.0)) << "the level never alerted the courier";
    EXPECT_GT(length(cabin->position() - cabinFrom), 1.0f) << "the cabin is not moving";

    // He runs for the far end of the cabin and stays inside it while it travels.
    const double deadline = Time::time() + 6.0;
    bool reachedBack = false;
    while (Time::time() < deadline) {
        bot->frame();
        const Vec3 local = cabin->inverseTransformPoint(courierAt->position());
        ASSERT_LT(std::fabs(local.x), 1.4f) << "he left the cabin through its side";
        ASSERT_LT(std::fabs(local.z), 2.9f) << "he left the cabin through its end";
        ASSERT_NEAR(local.y, 0.02f, 0.25f) << "he is off the cabin floor";
        if (local.z < startLocal.z - 3.0f) reachedBack = true;
    }
    EXPECT_TRUE(reachedBack) << "the courier did not run to the back of the cabin";
    EXPECT_EQ(courier->_currentAnimstate, CharacterAnimEnum::Suitcase_idle) << "he runs on the spot at the back";

    // Nobody stops him: the cabin reaches the top station and he is gone.
    ASSERT_GT(secondsToResult(60.0), 0.0) << "no result after the cabin's ride";
    const longshot::BotResult r = bot->result();
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failText, SingleSceneTemplate::Constants::LevelFailHintTexts(
                              SingleSceneTemplate::Constants::LevelFailHintEnum::CRIMINAL_ESCAPED));
    EXPECT_EQ(r.kills, 0);
}

TEST_F(OldTown, TheRobbersHoldTheirFireForFourSecondsAfterTheyBurstInThenShootAtTheRoof) {
    openLevel(3, 4);
    Transform* gang = levelChild("Robbers");
    ASSERT_NE(gang, nullptr);
    EXPECT_FALSE(gang->gameObject().activeSelf()) << "the robbers are there before the mission starts";
    ASSERT_TRUE(bot->pressStart());
    ASSERT_TRUE(gang->gameObject().activeInHierarchy());
    const double burstIn = Time::time();
    std::vector<AI*> robbers = gang->gameObject().getComponentsInChildren<AI>();
    robbers.erase(std::remove_if(robbers.begin(), robbers.end(), [](AI* ai) { return ai->gameObject().layer() == 23; }),
                  robbers.end());
    ASSERT_EQ(robbers.size(), 3u);
    for (AI* ai : robbers) {
        ASSERT_NE(ai->agent.get(), nullptr);
        EXPECT_TRUE(ai->agent->isOnNavMesh()) << ai->gameObject().name() << " stands off the square's mesh";
        EXPECT_EQ(ai->shootRange, 0.0f) << ai->gameObject().name() << " is dangerous from the start";
    }
    PlayerVitals* vitals = GamePlayManager::instance->fpsPlayerScript.get();
    ASSERT_NE(vitals, nullptr);
    const float full = vitals->maximumHitPoints;
    auto anyShooting = [&] {
        return std::any_of(robbers.begin(), robbers.end(), [](AI* ai) { return ai->shootingStarted; });
    };

    ASSERT_TRUE(runUntil([&] { return anyShooting() || vitals->hitPoints < full; }, 30.0)) << "the robbers never fired";
    EXPECT_GE(Time::time() - burstIn, 4.0) << "a robber fired in his first four seconds";
    for (AI* ai : robbers) EXPECT_EQ(ai->shootRange, 1000.0f) << ai->gameObject().name();
}

}  // namespace

// Losing a mission the way a player does: every shot here is aimed and fired through the look
// pad, the zoom slider and the fire button.
#include "BotTest_Support.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/ScriptedCharacterDamage.hpp"

using namespace platform;
using longshot::LevelBot;

namespace {

struct BotFailures : bottest::BotFixture {};

}  // namespace

TEST_F(BotFailures, ShootingAPasserbyFailsAsAnInnocentKill) {
    openLevelPastTraining(0);
    ASSERT_TRUE(bot->pressStart());
    GameObject* passerby = bot->character("Reader");
    ASSERT_NE(passerby, nullptr);
    ASSERT_TRUE(bot->shootAt(passerby, LevelBot::Part::Body));
    ASSERT_GE(secondsToResult(10.0), 0.0);
    const auto r = bot->result();
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failText, "You KILLED an Innocent Bystander");
    EXPECT_EQ(r.kills, 0);
}

TEST_F(BotFailures, BodyShotOnTheBomberFailsWithTheHeadshotMessageAfterFiveSeconds) {
    openLevel(4);
    ASSERT_TRUE(bot->pressStart());
    GameObject* bomber = bot->character("Bomber");
    ASSERT_NE(bomber, nullptr);
    ASSERT_TRUE(bomber->getComponent<CharacterBehaviour>()->HeadshotKill);
    ASSERT_TRUE(bot->shootAt(bomber, LevelBot::Part::Body));
    // The shot lands with the press; the body falls at once but the verdict waits.
    bot->frame();
    ASSERT_TRUE(bomber->getComponent<ScriptedCharacterDamage>()->isDead());
    const double seconds = secondsToResult(8.0);
    EXPECT_NEAR(seconds, 5.0, 0.2);
    const auto r = bot->result();
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failText, "You Failed the Mission, NO HEADSHOT. Traitor has survived");
    EXPECT_EQ(r.kills, 0);
}

TEST_F(BotFailures, HeadShotOnTheBomberWins) {
    openLevel(4);
    ASSERT_TRUE(bot->pressStart());
    ASSERT_TRUE(bot->shootAt(bot->character("Bomber"), LevelBot::Part::Head));
    // The winning head shot flies under the bullet camera, in slow motion, before the verdict.
    ASSERT_GE(secondsToResult(20.0), 0.0);
    EXPECT_TRUE(bot->result().won);
}

TEST_F(BotFailures, CourierLeftAloneFinishesHisJob) {
    openLevel(1);
    ASSERT_TRUE(bot->pressStart());
    ASSERT_GE(secondsToResult(90.0), 0.0);
    const auto r = bot->result();
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failText, "Too Slow. The Terrorist has Succeeded");
}

TEST_F(BotFailures, CourierAlertedByAMissRunsAndEscapes) {
    openLevel(1);
    ASSERT_TRUE(bot->pressStart());
    // A shot into the wall of the far block: a miss that alerts the street two seconds later.
    ASSERT_TRUE(bot->lookAt(Vec3(-14.0f, 8.0f, 128.0f)));
    ASSERT_TRUE(bot->fireNow());
    GameObject* courier = bot->character("Courier");
    ASSERT_NE(courier, nullptr);
    bot->frame();
    engine->runFor(4.0);
    EXPECT_TRUE(courier->getComponent<CharacterBehaviour>()->isAlerted);
    ASSERT_GE(secondsToResult(40.0), 0.0);
    const auto r = bot->result();
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.failText, "Too Slow. The Criminal has Escaped");
}

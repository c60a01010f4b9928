// Hearing and sight: the three-way state that one perception test leaves behind.
#include "AITest_Support.hpp"

using namespace platform;

namespace {

// One row holds the inputs to a single CanSeeTarget call and the four flags expected afterwards.
struct PerceptionCase {
    const char* name;
    int faction;
    bool playerAttacked;
    // Sets both heardPlayer and pursueTarget before the call, so a row can show pursuit ending
    // once the player is seen.
    bool heardBefore;
    Vec3 playerAt;          // the enemy stands at the origin facing +z
    float secondsSinceHit;  // 100 for never
    // When false, the target is the crate instead of the player.
    bool targetIsPlayer;
    float listenRange;
    // expected
    bool heard, pursue, visible, behind;
};

struct Perception : aitest::AIFixture {};

// Hearing is settled before sight. A first hearing sets heardPlayer and pursueTarget and ends the
// pass, so even a player 5 m in front is not marked visible. With heardPlayer already set, the
// same call goes on to sight, which sets targetVisible and clears pursueTarget.
TEST_F(Perception, HearingThenSightAsTheTableSays) {
    // clang-format off
    const PerceptionCase cases[] = {
        {"hostile hears the player for the first time", 2, false, false, {0, 0, 20}, 100, true, 30, true, true, false, false},
        {"hearing comes before sight, whatever the range", 2, false, false, {0, 0, 5}, 100, true, 30, true, true, false, false},
        {"a calm side-1 character does not hear but sees in front", 1, false, false, {0, 0, 20}, 100, true, 30, false, false, true, false},
        {"a hurt side-1 character hears", 1, true, false, {0, 0, 20}, 100, true, 30, true, true, false, false},
        {"heard already: seen in front, pursuit over", 2, false, true, {0, 0, 20}, 100, true, 30, true, false, true, false},
        {"heard already: seen even behind", 2, false, true, {0, 0, -10}, 100, true, 30, true, false, true, false},
        {"calm character: a player behind is not seen", 1, false, false, {0, 0, -10}, 100, true, 30, false, false, false, true},
        {"just hit: the behind test does not apply", 1, false, false, {0, 0, -10}, 3, true, 30, false, false, true, false},
        {"out of sight range", 1, false, false, {0, 0, 40}, 100, true, 30, false, false, false, false},
        {"another character as target is never seen", 1, false, false, {0, 0, 10}, 100, false, 30, false, false, false, false},
        {"after the alert every hostile hears from afar", 2, false, false, {0, 0, 500}, 100, true, 1000, true, true, false, false},
    };
    // clang-format on
    runFor(1.0);  // so that a timeout of 0 lies in the past
    // One inactive enemy serves all the rows. Its own updates do not run, so the flags change only
    // through the explicit call.
    AI& ai = enemy("Guard", {.at = Vec3(0.0f), .yaw = 0.0f, .faction = 1, .active = false});
    GameObject& crate = engine->createObject("Crate");
    // Ahead of the enemy, inside the sight range and at the same spot as the player in that row,
    // so neither distance nor angle can explain why the target is not seen.
    crate.transform().setPosition(Vec3(0, 0, 10));
    for (const PerceptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        player->transform().setPosition(c.playerAt);
        ai.playerTransform = Ref<Transform>(&player->transform());
        ai.target = c.targetIsPlayer ? ai.playerTransform : Ref<Transform>(&crate.transform());
        ai.factionNum = c.faction;
        ai.playerAttacked = c.playerAttacked;
        ai.heardPlayer = c.heardBefore;
        ai.pursueTarget = c.heardBefore;  // a heard player is pursued until seen
        ai.huntPlayer = false;
        ai.listenRange = c.listenRange;
        // Sight range stays at 30 in all rows: a player at 20 is inside it and one at 40 is not.
        // Hearing has its own range, so the last row can hear at 500 with listenRange 1000.
        ai.attackRange = ai.attackRangeAmt = 30.0f;
        ai.timeout = 0.0f;
        // Turns an age into a time stamp. With the clock near 1, an age of 3 gives about -2 and an
        // age of 100 about -99.
        ai.attackedTime = Time::time() - c.secondsSinceHit;
        // Both answers are cleared because the previous row's results are still in the shared
        // enemy.
        ai.targetVisible = false;
        ai.playerIsBehind = false;
        ai.CanSeeTarget();
        EXPECT_EQ(ai.heardPlayer, c.heard);
        EXPECT_EQ(ai.pursueTarget, c.pursue);
        EXPECT_EQ(ai.targetVisible, c.visible);
        EXPECT_EQ(ai.playerIsBehind, c.behind);
    }
}

TEST_F(Perception, FirstHearingLeavesTheLastSightAnswerAsItWas) {
    AI& ai = enemy("Guard", {.active = false});
    ai.playerTransform = ai.target = Ref<Transform>(&player->transform());
    ai.attackRangeAmt = 30.0f;
    // Starts true on purpose. The table starts this flag at false, where an untouched value and a
    // cleared one look alike.
    ai.targetVisible = true;
    ai.CanSeeTarget();
    EXPECT_TRUE(ai.heardPlayer);
    EXPECT_TRUE(ai.targetVisible) << "unchanged this pass";
}

TEST_F(Perception, TargetPointDistanceAndDirectionAreStored) {
    // Side 1 and unhurt, so hearing does not end the pass and the call reaches the sight test.
    AI& ai = enemy("Guard", {.faction = 1, .active = false});
    ai.playerTransform = ai.target = Ref<Transform>(&player->transform());
    // Equal heights keep the line of sight level, so the distance is exactly 12 and the direction
    // is pure +z. The 0.45 set by enemy() would tilt it and give about 12.0001, at the very edge
    // of the tolerance.
    ai.targetEyeHeight = 0.4f;  // same as the brain's own eyes
    ai.attackRangeAmt = 30.0f;
    player->transform().setPosition(Vec3(0, 0, 12));
    ai.CanSeeTarget();
    EXPECT_TRUE(ai.targetVisible);
    EXPECT_NEAR(ai.targetDistance, 12.0f, 1e-4f);
    EXPECT_NEAR(ai.targetDirection.z, 1.0f, 1e-4f);
    EXPECT_NEAR(ai.targetPos.y, 0.4f, 1e-4f);
}

}  // namespace

// The enemy's gun: where it aims, what a shot hits and hurts, bursts, and when it is heard.
#include "AITest_Support.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/LeanColliderDamage.hpp"
#include "platform/render/MeshRenderer.hpp"

using namespace platform;

namespace {

// Holds the gun to its rules by calling aimPoint and Fire directly on enemies whose brain routines
// are stopped. A test takes a gunman, writes the AI fields the gun reads (target, last seen point,
// eye height), and reads the result from the player's vitals, the victim or the sound source.
// Setting inaccuracy to 0 takes chance out of where a shot goes, while the damage of a hit stays
// random. The muzzle flash has its own fixture at the end, which prepares the enemy by hand.
struct Attack : aitest::AIFixture {
    // A gunman that only shoots when told: its brain keeps still.
    AI& gunman(const Vec3& at, float yaw = 0.0f) {
        // Created inactive, so that the fields below are in place before activation runs the
        // set-up.
        AI& ai = enemy("Gunman", {.at = at, .yaw = yaw, .active = false});
        ai.standWatch = true;
        ai.factionNum = 1;
        ai.attackRange = 0.0f;  // never notices on its own
        ai.gameObject().setActive(true);
        // Has to follow the activation, which is what starts the routines; stopped any earlier,
        // they would start afterwards and the brain would act during the test.
        ai.stopAllRoutines();
        return ai;
    }
    NPCAttack& gun(AI& ai) { return *ai.NPCAttackComponent; }
    // Stands in for the brain's sensing. The point is a snapshot 1 m above the player's origin, so
    // call this again if the player moves.
    void aimAtPlayer(AI& ai) {
        ai.target = ai.playerTransform;
        ai.lastVisibleTargetPosition = player->transform().position() + Vec3(0, 1.0f, 0);
    }
    void TearDown() override {
        // The pointer is static and outlives the test, so it is cleared here to keep one test's
        // manager out of the next.
        GamePlayManager::instance = nullptr;
        AIFixture::TearDown();
    }
};

// With L = (0, 1, 10), a standing player and an eye height of 1.2, the expected point is (0, 2.2,
// 10). At 2 m neither the eye height nor the 0.5 scatter may show.
TEST_F(Attack, AimPointByDistanceTargetAndStance) {
    struct Case {
        const char* name;
        float distance;
        bool otherCharacter = false;
        bool crouched = false;
        float inaccuracy = 0.0f;
        float raise = 0.0f;  // expected rise above L (before scatter)
        // True when all 50 draws must give the same point; false checks them against the
        // inaccuracy instead.
        bool exact = false;
    };
    const Case cases[] = {
        {.name = "point blank: exactly on the last seen point", .distance = 2.0f, .inaccuracy = 0.5f, .exact = true},
        {.name = "standing player: raised by the eye height", .distance = 10.0f, .raise = 1.2f, .exact = true},
        {.name = "crouched player: not raised", .distance = 10.0f, .crouched = true, .exact = true},
        {.name = "another character: not raised", .distance = 10.0f, .otherCharacter = true, .exact = true},
        {.name = "scatter stays within the inaccuracy", .distance = 10.0f, .inaccuracy = 0.5f, .raise = 1.2f},
    };
    AI& ai = gunman(Vec3(0, 0, 0));
    AI& other = enemy("Other", {.at = Vec3(0, 0, -10), .active = false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 L(0.0f, 1.0f, c.distance);
        ai.lastVisibleTargetPosition = L;
        ai.targetEyeHeight = 1.2f;
        // Written for both kinds of case because one gunman serves them all; an empty reference
        // means the target is the player.
        ai.TargetAIComponent = c.otherCharacter ? Ref<AI>(&other) : Ref<AI>();
        player->getComponent<PlayerMover>()->crouched = c.crouched;
        gun(ai).inaccuracy = c.inaccuracy;
        // Scatter is random, so a single draw could fall within the bounds by luck.
        for (int i = 0; i < 50; ++i) {
            const Vec3 p = gun(ai).aimPoint();
            const Vec3 want = L + Vec3(0, c.raise, 0);
            if (c.exact) {
                ASSERT_NEAR(glm::length(p - want), 0.0f, 1e-4f);
            } else {
                // The limit holds per axis, so the allowed region is a box: at 0.5 a corner is
                // about 0.87 m from the wanted point.
                ASSERT_LE(std::abs(p.x - want.x), c.inaccuracy + 1e-4f);
                ASSERT_LE(std::abs(p.y - want.y), c.inaccuracy + 1e-4f);
                ASSERT_LE(std::abs(p.z - want.z), c.inaccuracy + 1e-4f);
            }
        }
    }
}

// The loss is random, between 10 and 20 for a damage of 10, so twenty shots are checked one by
// one.
TEST_F(Attack, AShotHurtsThePlayerBetweenDamageAndTwiceIt) {
    AI& ai = gunman(Vec3(0, 0, 0));
    aimAtPlayer(ai);
    gun(ai).inaccuracy = 0.0f;
    gun(ai).damage = 10.0f;
    for (int i = 0; i < 20; ++i) {
        const float before = vitals->hitPoints;
        vitals->invulnerable = false;
        gun(ai).Fire();
        const float dealt = before - vitals->hitPoints;
        ASSERT_GE(dealt, 10.0f);
        ASSERT_LE(dealt, 20.0f);
        EXPECT_EQ(vitals->lastAttacker.get(), &ai.transform());
        EXPECT_FALSE(vitals->lastHitMelee);
        // Without the refill, 100 hit points would be gone after five to ten shots and the later
        // losses could not be measured.
        vitals->RestoreHealth();
        runFor(0.2);
    }
}

TEST_F(Attack, AWallBetweenTakesTheShotEvenWhenMadeAfterThePlayer) {
    AI& ai = gunman(Vec3(0, 0, 0));
    aimAtPlayer(ai);
    gun(ai).inaccuracy = 0.0f;
    GameObject& wall = engine->createObject("Wall");
    // Centred at 1 m and 3 m tall, the wall covers heights from -0.5 to 2.5 m across the line of
    // fire.
    wall.transform().setPosition(Vec3(0, 1, 10));
    wall.addComponent<BoxCollider>().setSize(Vec3(6, 3, 0.4f));
    BreakableProp& prop = wall.addComponent<BreakableProp>();
    prop.hitPoints = 1000.0f;
    for (int i = 0; i < 10; ++i) {
        gun(ai).Fire();
        runFor(0.2);
    }
    EXPECT_FLOAT_EQ(vitals->hitPoints, 100.0f);
    // The bound is 1000 - 100 + 1 = 901, so ten shots must take more than 99 points together. It
    // rests on the damage the gunman comes with, which this test does not set.
    EXPECT_LT(prop.hitPoints, 1000.0f - 10.0f * 10.0f + 1.0f) << "the wall took every shot";
    EXPECT_TRUE(gun(ai).hitObject);
}

TEST_F(Attack, TheShooterNeverHitsItselfAndALeanColliderIsToldToo) {
    AI& ai = gunman(Vec3(0, 0, 0));
    aimAtPlayer(ai);
    gun(ai).inaccuracy = 0.0f;
    // A child of the shooter with its own collider, half a metre ahead, like a limb held in front
    // of the gun.
    GameObject& arm = engine->createObject("Arm", &ai.transform());
    arm.transform().setLocalPosition(Vec3(0, 0.4f, 0.5f));
    arm.addComponent<BoxCollider>().setSize(Vec3(0.3f));
    LeanColliderDamage& lean = player->addComponent<LeanColliderDamage>();
    gun(ai).Fire();
    EXPECT_LT(vitals->hitPoints, 100.0f);
    EXPECT_EQ(lean.hits, 1);
    // One roll serves both: if the player loses 14 points, the lean component must have been told
    // 14.
    EXPECT_FLOAT_EQ(lean.damageTaken, 100.0f - vitals->hitPoints);
}

TEST_F(Attack, AShotOnAnotherEnemyIsANonPlayerHit) {
    AI& ai = gunman(Vec3(0, 0, 0));
    AI& victim = enemy("Victim", {.at = Vec3(0, 0, 10), .faction = 2});
    ai.target = Ref<Transform>(&victim.transform());
    // Marks the target as another character, so no eye height is added and the shot goes to 0.4 m
    // above the victim's origin.
    ai.TargetAIComponent = Ref<AI>(&victim);
    ai.lastVisibleTargetPosition = victim.transform().position() + Vec3(0, 0.4f, 0);
    gun(ai).inaccuracy = 0.0f;
    CharacterDamage& d = *victim.CharacterDamageComponent;
    d.hitPoints = 60.0f;  // already below the alert threshold of its 100
    d.initialHitPoints = 100.0f;
    gun(ai).Fire();
    EXPECT_LT(d.hitPoints, 60.0f);
    EXPECT_EQ(victim.target.get(), &ai.transform()) << "it turns on the shooter of the other side";
    EXPECT_FALSE(victim.playerAttacked);
}

TEST_F(Attack, BurstsFireTheFixedPlusARandomNumberOfShots) {
    AI& ai = gunman(Vec3(0, 0, 0));
    aimAtPlayer(ai);
    NPCAttack& g = gun(ai);
    g.inaccuracy = 0.0f;
    g.burstShots = 3;
    // No random extra, so the burst must be exactly three shots.
    g.randomShots = 0;
    g.fireRate = 0.05f;
    g.damage = 1.0f;
    // Far more than the burst can take: three shots at a damage of 1 cost at most 6 points.
    vitals->hitPoints = 1000.0f;
    vitals->maximumHitPoints = 1000.0f;
    int shots = 0;
    float last = vitals->hitPoints;
    g.Fire();
    for (int i = 0; i < 60; ++i) {
        // Counts one shot for a frame that shows a loss. Shots 0.05 s apart are about three frames
        // from one another at 60 frames a second, so two do not fall into one count.
        if (vitals->hitPoints < last) ++shots, last = vitals->hitPoints;
        engine->run(1);
    }
    // The last frame of the loop runs after its check, so a loss in it is picked up here.
    if (vitals->hitPoints < last) ++shots;
    EXPECT_EQ(g.shotsFired, 0) << "the burst is over";
    EXPECT_TRUE(g.doneShooting);
    EXPECT_EQ(shots, 3);
}

TEST_F(Attack, ShotsAreHeardAtOneLoudnessSilentWithTheSoundOffAndDuringTheFinishingBullet) {
    GameObject& gmObject = engine->createObject("GamePlay");
    // Switched off before the manager is added, so that it serves for its flag without running a
    // mission.
    gmObject.setActive(false);
    GamePlayManager& gm = gmObject.addComponent<GamePlayManager>();
    GamePlayManager::instance = Ref<GamePlayManager>(&gm);
    AI& ai = gunman(Vec3(0, 0, 0));
    aimAtPlayer(ai);
    NPCAttack& g = gun(ai);
    // Half a second long, so it is still sounding when isPlaying is read right after the shot.
    g.firesnd = tone("shot", 0.5f);
    AudioSource& src = *g.aSource;

    struct Case {
        const char* name;
        float volume;
        bool lastBullet = false;
        bool heard = false;
    };
    const Case cases[] = {
        {.name = "normal", .volume = 0.4f, .heard = true},
        {.name = "sound off", .volume = 0.0f},
        {.name = "finishing bullet in flight", .volume = 1.0f, .lastBullet = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0.5 s clip of the case before would otherwise still be playing after the 0.2 s wait
        // and pass for a sound of this shot.
        src.stop();
        // A source at volume 0 stands for the sound being off; the clip must then not be started
        // at all.
        src.volume = c.volume;
        gm.isLastBulletFired = c.lastBullet;
        vitals->RestoreHealth();
        g.inaccuracy = 0.0f;
        runFor(0.2);
        g.Fire();
        EXPECT_EQ(src.isPlaying(), c.heard);
        EXPECT_LT(vitals->hitPoints, 100.0f) << "heard or not, the shot hurts";
        EXPECT_GE(src.pitch, g.fireFxRandPitch);
        EXPECT_LE(src.pitch, 1.0f);
    }
}

}  // namespace

namespace {

struct AttackFlash : aitest::AIFixture {};

// A fire rate of 0.3 gives a flash of 0.1 s: still lit one frame after the shot, about 0.017 s,
// and dark 0.2 s later.
TEST_F(AttackFlash, TheMuzzleFlashShowsForAThirdOfTheFireRateAfterEachShot) {
    AI& ai = enemy("Gunman", {.active = false});
    ai.standWatch = true;
    ai.factionNum = 1;
    ai.attackRange = 0.0f;
    GameObject& flash = engine->createObject("Flash", &ai.transform());
    MeshRenderer& mesh = flash.addComponent<MeshRenderer>();
    // Hidden to begin with, so that a lit flash can only come from the shot.
    mesh.setEnabled(false);
    // Taken from the object itself, as the enemy has not been activated yet.
    NPCAttack& gun = *ai.gameObject().getComponent<NPCAttack>();
    gun.muzzleFlash = Ref<MeshRenderer>(&mesh);
    gun.fireRate = 0.3f;
    ai.gameObject().setActive(true);
    ai.stopAllRoutines();
    runFor(0.5);
    gun.Fire();
    engine->run(1);
    EXPECT_TRUE(mesh.enabled());
    runFor(0.2);
    EXPECT_FALSE(mesh.enabled());
}

}  // namespace

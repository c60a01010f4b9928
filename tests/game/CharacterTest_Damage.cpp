/*
 * Checks what happens to a character when damage reaches it: whether it turns on its attacker,
 * when it dies, what is announced, and what is left behind. Most tests create an enemy, call
 * ApplyDamage directly and read the result at once; frames are run only for what takes time, such
 * as removal, slow motion or a physics push. The fixture's player serves as the attacker and
 * carries the vitals that run the slow motion. One counter collects the announced deaths of a
 * test, so tables that reuse it compare differences.
 */
#include <string>
#include <vector>

#include "CharacterTest_Support.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/RemoveBody.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/scene/Instantiate.hpp"

using namespace platform;
using peopletest::BulletTimeProbe;

namespace {

// The player needs real parts because damage reads them: the capsule's height gives the height an
// enemy aims at, and the vitals carry out the slow motion.
struct DamageTest : peopletest::PeopleFixture {
    GameObject* player = nullptr;
    int died = 0;
    Subscription diedSub;

    void SetUp() override {
        PeopleFixture::SetUp();
        player = &engine->createObject("Player");
        player->addComponent<PlayerVitals>();
        player->addComponent<CapsuleCollider>().setHeight(2.0f);
        diedSub = CharacterDamage::OnCharacterDied.subscribe([this] { ++died; });
    }
    void TearDown() override {
        // The subscription ends before the scene is taken down, so nothing that happens during the
        // cleanup calls back into this fixture.
        diedSub.reset();
        PeopleFixture::TearDown();
    }

    // An enemy with (or without) its brain; the brain goes first so that the damage finds it.
    CharacterDamage& enemy(const std::string& name = "Enemy", bool withAI = true, Transform* parent = nullptr) {
        GameObject& g = engine->createObject(name, parent);
        // Deaths on this layer are announced, unlike those on layer 23.
        g.setLayer(13);
        if (withAI) g.addComponent<AI>();
        return g.addComponent<CharacterDamage>();
    }
    // A player's shot that is not a blast, coming from 20 m behind the origin along +z. Passing a
    // body names the ragdoll part that takes the push.
    void shoot(CharacterDamage& d, float damage, Rigidbody* body = nullptr) {
        d.ApplyDamage(damage, Vec3(0, 0, 1), Vec3(0, 1.6f, -20), &player->transform(), true, false, body, 0.0f);
    }
};

// A player's rifle shot from a known attacker at a calm enemy, unless a row says otherwise.
struct TurnCase {
    const char* name;
    // The default of 10 is well below the threshold, so a row that changes only one condition
    // shows that this condition alone keeps the enemy calm.
    float hitPointsBefore = 10;
    bool isPlayer = true;
    bool isExplosion = false;
    bool withAttacker = true;
    bool alreadyDamaged = false;
    bool huntPlayer = false;
    bool ignoreFriendlyFire = false;
    bool turns = false;
};

TEST_F(DamageTest, HurtEnemyTurnsOnThePlayerOnlyBelowTheThreshold) {
    const TurnCase cases[] = {
        {.name = "untouched enemy keeps calm", .hitPointsBefore = 100},
        {.name = "at exactly 65 % it keeps calm", .hitPointsBefore = 65},
        {.name = "below 65 % it turns", .hitPointsBefore = 60, .turns = true},
        {.name = "blasts never turn it", .isExplosion = true},
        {.name = "no attacker, no target", .withAttacker = false},
        {.name = "friendly fire ignored", .ignoreFriendlyFire = true},
        {.name = "already hunting the player", .huntPlayer = true},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new enemy for each row, so a target or flag set by one row cannot leak into the next.
        CharacterDamage& d = enemy(c.name);
        AI& ai = *d.AIComponent;
        ai.damaged = c.alreadyDamaged;
        ai.huntPlayer = c.huntPlayer;
        ai.ignoreFriendlyFire = c.ignoreFriendlyFire;
        d.hitPoints = c.hitPointsBefore;
        // The hit takes a single point and the share is measured before it lands. At 65 the enemy
        // is not below 65 % and keeps calm, although 64 are left afterwards; at 60 it turns.
        d.ApplyDamage(1.0f, Vec3(0, 0, 1), Vec3(0), c.withAttacker ? &player->transform() : nullptr, c.isPlayer,
                      c.isExplosion);
        EXPECT_EQ(ai.damaged, c.turns);
        EXPECT_EQ(ai.playerAttacked, c.turns);
        if (c.turns) {
            EXPECT_EQ(ai.target.get(), &player->transform());
            EXPECT_FLOAT_EQ(ai.targetEyeHeight, 0.5f);  // a quarter of the player's 2 m capsule
        }
        // The damage counts in full whether or not the enemy reacts to it.
        EXPECT_FLOAT_EQ(d.hitPoints, c.hitPointsBefore - 1.0f);
    }
}

TEST_F(DamageTest, TwoHitsFromFullHealthTurnTheEnemyOnTheSecond) {
    CharacterDamage& d = enemy();
    shoot(d, 40);
    EXPECT_FALSE(d.AIComponent->damaged);  // measured before the hit: 100 / 100
    shoot(d, 10);
    EXPECT_TRUE(d.AIComponent->damaged);  // 60 / 100
}

TEST_F(DamageTest, EnemyFireTurnsOnlyAnEnemyOfAnotherSide) {
    struct Case {
        const char* name;
        bool attackerHasAI;
        int attackerFaction;
        bool turns;
    };
    const Case cases[] = {{"other side", true, 2, true}, {"same side", true, 1, false}, {"no brain", false, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterDamage& d = enemy(std::string("Target ") + c.name);
        // Half health is already below the threshold, so only the attacker decides the outcome.
        // The target keeps its default faction, which the row with faction 1 matches.
        d.hitPoints = 50;
        GameObject& shooter = engine->createObject(std::string("Shooter ") + c.name);
        // An attacker without a brain has no faction to compare, and the enemy stays calm even at
        // half health.
        if (c.attackerHasAI) {
            AI& other = shooter.addComponent<AI>();
            other.factionNum = c.attackerFaction;
            other.eyeHeight = 1.3f;
        }
        d.ApplyDamage(5, Vec3(0), shooter.transform().position(), &shooter.transform(), false, false);
        AI& ai = *d.AIComponent;
        EXPECT_EQ(ai.damaged, c.turns);
        // The flag is reserved for shots by the player; turning on another character leaves it
        // false.
        EXPECT_FALSE(ai.playerAttacked);
        if (c.turns) {
            EXPECT_EQ(ai.target.get(), &shooter.transform());
            EXPECT_EQ(ai.TargetAIComponent.get(), shooter.getComponent<AI>());
            EXPECT_FLOAT_EQ(ai.targetEyeHeight, 1.3f);
        }
    }
}

TEST_F(DamageTest, AHitForTheRemainingHitPointsKills) {
    struct Case {
        float hitPoints, damage;
        bool dies;
    };
    // The rows surround the limit: a hit equal to the remaining points kills, 99.5 out of 100
    // leaves half a point and a living enemy, and 250 against 30 must end at 0 and not at -220.
    const Case cases[] = {{100, 100, true}, {100, 99.5f, false}, {30, 250, true}, {0.5f, 0.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hitPoints) + " hit for " + std::to_string(c.damage));
        CharacterDamage& d = enemy();
        d.hitPoints = c.hitPoints;
        // The counter runs on through all rows, so each one looks only at what it added.
        const int before = died;
        shoot(d, c.damage);
        EXPECT_EQ(d.isDead(), c.dies);
        if (c.dies) {
            EXPECT_FLOAT_EQ(d.hitPoints, 0.0f);
        }
        EXPECT_EQ(died - before, c.dies ? 1 : 0);
    }
}

TEST_F(DamageTest, SeveralLethalHitsInOneFrameDieOnce) {
    CharacterDamage& d = enemy();
    int onDie = 0;
    d.onDie.addListener([&] { ++onDie; });
    shoot(d, 80);
    // The first hit leaves 20 points and this one kills. The blast that follows meets a dead enemy
    // and must not start a second death.
    shoot(d, 80);
    d.ApplyDamage(500, Vec3(0), Vec3(0), nullptr, false, true);  // a blast in the same frame
    // Running some frames gives any delayed part of the death time to happen before the counts are
    // read.
    runFor(0.2);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(onDie, 1);
    EXPECT_FLOAT_EQ(d.hitPoints, 0.0f);
    // Without a corpse model the body stays where it fell.
    EXPECT_NE(engine->find("Enemy"), nullptr);
}

TEST_F(DamageTest, BadDamageValuesAreIgnored) {
    CharacterDamage& d = enemy();
    // NaN compares false with everything and would turn the hit points into NaN if subtracted. The
    // negative value below would heal the enemy to 130.
    shoot(d, std::nanf(""));
    shoot(d, -30);
    EXPECT_FLOAT_EQ(d.hitPoints, 100.0f);
    EXPECT_EQ(died, 0);
}

TEST_F(DamageTest, ADeathOnLayer23IsNotAnnounced) {
    CharacterDamage& d = enemy();
    // The enemy still dies on this layer; only the announcement is left out.
    d.gameObject().setLayer(23);
    shoot(d, 200);
    EXPECT_TRUE(d.isDead());
    EXPECT_EQ(died, 0);
}

TEST_F(DamageTest, WorksWithoutABrain) {
    // Without the brain there is nobody to turn on the attacker, but 50 + 60 still exceeds the 100
    // hit points and the death is announced as usual.
    CharacterDamage& d = enemy("Dummy", false);
    shoot(d, 50);
    shoot(d, 60);
    EXPECT_TRUE(d.isDead());
    EXPECT_EQ(died, 1);
}

TEST_F(DamageTest, SlowMotionOnlyForPlayerKillsByChance) {
    struct Case {
        const char* name;
        float chance;
        bool byPlayer;
        bool slows;
    };
    const Case cases[] = {
        {"certain, player", 1, true, true}, {"certain, enemy fire", 1, false, false}, {"never", 0, true, false}};
    auto* vitals = player->getComponent<PlayerVitals>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterDamage& d = enemy(c.name);
        d.sloMoDeathChance = c.chance;
        d.sloMoDeathTime = 1.25f;
        // Real time is the measure here, because game time itself runs slower while the effect
        // lasts.
        const double from = Time::realtimeSinceStartup();
        for (int i = 0; i < 20; ++i) {  // many draws, so a chance of 0 meets small numbers too
            // Back to one point before each hit, so that 5 damage is lethal again and the chance
            // is drawn anew.
            d.hitPoints = 1;
            d.ApplyDamage(5, Vec3(0), Vec3(0), &player->transform(), c.byPlayer, false);
        }
        ASSERT_EQ(vitals->bulletTimeActive(), c.slows);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.slows ? vitals->bulletTimeScale : 1.0f);
        // Allows at most 10 s of real time and stops as soon as the effect ends, so the next row
        // starts at normal speed.
        for (int i = 0; i < 600 && vitals->bulletTimeActive(); ++i) engine->step(1.0 / 60.0);
        EXPECT_FALSE(vitals->bulletTimeActive());
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        if (c.slows) {
            EXPECT_NEAR(Time::realtimeSinceStartup() - from, 1.25, 0.05) << "the slow motion lasts its real seconds";
        }
    }
}

// The bones are named like those the test gives its enemy, which lets the pose be carried over
// from one to the other. RemoveBody starts disabled, so the corpse stays unless the damage asks
// for its removal, and gravity is off so that the chest's velocity comes from the push.
constexpr const char* kCorpse = R"({
  "name": "Corpse",
  "components": [{"type": "RemoveBody", "enabled": false}],
  "children": [{"name": "Hips", "children": [
    {"name": "Chest", "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
                                      {"type": "Rigidbody", "useGravity": false}]}]}]
})";

TEST_F(DamageTest, CorpseReplacementTakesThePoseAndIsPushedAwayFromTheShooter) {
    CharacterDamage& d = enemy();
    GameObject& g = d.gameObject();
    g.transform().setPosition(Vec3(3, 0, 5));
    g.transform().setRotation(math::euler(0, 90, 0));
    GameObject& hips = engine->createObject("Hips", &g.transform());
    // The prefab's own hips have no rotation, so finding 30 degrees on the corpse proves that the
    // pose was copied.
    hips.transform().setLocalRotation(math::euler(0, 0, 30));
    engine->createObject("Chest", &hips.transform()).transform().setLocalPosition(Vec3(0, 0.3f, 0));
    d.deadReplacement = prefabFromText("Corpse", kCorpse);
    d.removeBody = true;
    d.bodyStayTime = 2.0f;
    // A Ref can be asked later whether the object still exists; the plain reference above is not
    // valid once the character is gone.
    Ref<GameObject> alive(&g);

    // The attack comes from z = -15 and the enemy stands at z = 5, so the push must point along
    // +z.
    d.ApplyDamage(150, Vec3(0, 0, 1), Vec3(3, 0, -15), &player->transform(), true, false);
    ASSERT_TRUE(d.dead);
    Ref<GameObject> dead = d.dead;  // the damage component goes with the character
    GameObject& corpse = *dead;
    EXPECT_EQ(died, 1);
    engine->run(1);
    EXPECT_FALSE(alive) << "the character goes at the end of the frame";
    ASSERT_TRUE(dead);
    EXPECT_NEAR(glm::distance(corpse.transform().position(), Vec3(3, 0, 5)), 0.0f, 1e-4f);
    Transform* cHips = corpse.transform().find("Hips");
    ASSERT_NE(cHips, nullptr);
    EXPECT_LT(math::angle(cHips->localRotation(), math::euler(0, 0, 30)), 0.01f);
    Rigidbody* chest = corpse.transform().find("Hips/Chest")->gameObject().getComponent<Rigidbody>();
    ASSERT_NE(chest, nullptr);
    EXPECT_GT(chest->velocity().z, 5.0f) << "pushed from the shooter towards the body";

    // Removed after its stay time, not before.
    runFor(1.8);
    EXPECT_TRUE(dead);
    runFor(0.4);
    EXPECT_FALSE(dead);
}

TEST_F(DamageTest, NotParentRemovesTheWholeGroup) {
    GameObject& squad = engine->createObject("Squad");
    CharacterDamage& d = enemy("Enemy", true, &squad.transform());
    d.deadReplacement = prefabFromText("Corpse", kCorpse);
    d.notParent = true;
    Ref<GameObject> group(&squad);
    shoot(d, 200);
    // Copied before the frame runs, because the damage component that holds it disappears together
    // with the squad.
    Ref<GameObject> dead = d.dead;
    engine->run(1);
    EXPECT_FALSE(group);
    EXPECT_TRUE(dead) << "the corpse is not part of the group";
}

TEST_F(DamageTest, RagdollFallsPushedByTheHitAndDropsTheGun) {
    GameObject& g = engine->createObject("Gunman");
    g.setLayer(13);
    AI& ai = g.addComponent<AI>();
    Animation& anim = g.addComponent<Animation>();
    ai.AnimationComponent = Ref<Animation>(&anim);
    Rigidbody* parts[2] = {};
    const char* names[2] = {"Chest", "Pelvis"};
    for (int i = 0; i < 2; ++i) {
        GameObject& p = engine->createObject(names[i], &g.transform());
        p.transform().setLocalPosition(Vec3(0, 1.0f + 0.4f * static_cast<float>(i), 0));
        p.addComponent<BoxCollider>().setSize(Vec3(0.3f));
        parts[i] = &p.addComponent<Rigidbody>();
        parts[i]->setUseGravity(false);
    }
    GameObject& gun = engine->createObject("Gun", &g.transform());
    gun.transform().setLocalPosition(Vec3(0.3f, 1.2f, 0));
    // Added last, after the brain, the limbs and the gun are in place, so that the component finds
    // the rigid bodies it needs for a ragdoll.
    CharacterDamage& d = g.addComponent<CharacterDamage>();
    d.gunObj = Ref<GameObject>(&gun);
    d.gunItem = prefabFromText("DroppedGun", R"({"name": "DroppedGun"})");
    ASSERT_TRUE(d.hasRagdoll());

    // One frame lets the component switch the limbs to kinematic before they are checked.
    engine->run(1);
    EXPECT_TRUE(parts[0]->isKinematic() && parts[1]->isKinematic()) << "alive: the animation drives the body";

    // The chest is named as the body that was hit and the direction is +x, so the push should
    // appear there and on that axis.
    d.ApplyDamage(200, Vec3(1, 0, 0), Vec3(-20, 1, 0), &player->transform(), true, false, parts[0], 0.0f);
    EXPECT_TRUE(d.ragdollActive);
    EXPECT_FALSE(ai.enabled());
    EXPECT_FALSE(anim.enabled());
    EXPECT_EQ(died, 1);
    engine->run(1);
    EXPECT_FALSE(parts[0]->isKinematic());
    EXPECT_FALSE(parts[1]->isKinematic());
    EXPECT_FALSE(gun.activeSelf());
    ASSERT_TRUE(d.gunInst);
    // The dropped gun appears where the carried one was, moved 0.35 m along z.
    EXPECT_NEAR(glm::distance(d.gunInst->transform().position(), Vec3(0.3f, 1.2f, 0.35f)), 0.0f, 1e-3f);
    runFor(0.1);
    // The chest's speed after the push matches attackForce itself, within 0.2.
    EXPECT_NEAR(parts[0]->velocity().x, d.attackForce, 0.2f);
    EXPECT_NEAR(parts[1]->velocity().x, 0.0f, 0.2f) << "only the body that was hit is pushed";
    EXPECT_EQ(died, 1);
}

TEST_F(DamageTest, BodyPartPassesTheHitUnchanged) {
    CharacterDamage& d = enemy();
    for (bool head : {true, false}) {
        SCOPED_TRACE(head ? "head" : "arm");
        GameObject& part = engine->createObject(head ? "Head" : "Arm", &d.transform());
        auto& loc = part.addComponent<LocationDamageModified>();
        // A body part reaches the character's damage through its brain, so this link has to be set
        // by hand here.
        loc.AIComponent = d.AIComponent;
        loc.isHeadShot = head;
        const float before = d.hitPoints;
        // Head and arm both take exactly 20, from 100 to 80 and then to 60: the head flag does not
        // multiply the damage.
        loc.ApplyDamage(20, Vec3(0, 0, 1), Vec3(0), &player->transform(), true, false);
        EXPECT_FLOAT_EQ(d.hitPoints, before - 20);
    }
}

TEST_F(DamageTest, BodyPartWithoutItsBrainLogsAndDealsNothing) {
    LogCapture log;
    // The logged error is expected, so it is kept off the console. The console comes back before
    // the checks, and a failing check therefore cannot leave it off for later tests.
    Log::setConsole(false);
    CharacterDamage& d = enemy();
    // The part hangs under a living enemy but has no link to its brain, and it must not go looking
    // for the damage component by itself.
    auto& loc = engine->createObject("LostArm", &d.transform()).addComponent<LocationDamageModified>();
    loc.ApplyDamage(20, Vec3(0), Vec3(0), nullptr, true, false);
    Log::setConsole(true);
    EXPECT_TRUE(log.contains("no reference to its main AI component"));
    EXPECT_FLOAT_EQ(d.hitPoints, 100.0f);
}

}  // namespace

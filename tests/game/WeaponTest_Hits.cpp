// What a shot does to what it hits, and the effects around it.
#include <cmath>

#include "WeaponTest_Support.hpp"
#include "platform/kit/AmmoReadout.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/LineRenderer.hpp"
#include "util/PhysicsLayers.hpp"

namespace weapontest {
namespace {

// A level that hides the ammunition readout says so on the player's vitals; the rifle leaves the
// readout hidden.
struct AmmoShownTest : WeaponFixture, ::testing::WithParamInterface<bool> {
    AmmoReadout* readout = nullptr;
    // The mission side of the switch is the vitals' flag. It takes the test's parameter, so the
    // suite runs once with the readout wanted and once with it unwanted. The readout goes on the
    // weapon's parent object, which owns it; the pointer kept here is only for the test to read.
    void configure(WeaponBehavior& w) override {
        player->getComponent<PlayerVitals>()->showAmmo = GetParam();
        readout = &w.transform().parent()->gameObject().addComponent<AmmoReadout>();
    }
};

TEST_P(AmmoShownTest, TheReadoutShowsOnlyWhenTheVitalsSaySo) {
    engine->run(2);
    EXPECT_EQ(readout->shown(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shown, AmmoShownTest, ::testing::Bool());

using HitTest = WeaponFixture;

// A shot that meets nothing is no miss: the event needs something to have been struck. The wall
// test below is the counterpart, with one miss per shot.
TEST_F(HitTest, ShotIntoEmptySkyRaisesNoMiss) {
    settle();
    log.listen();
    ASSERT_TRUE(shoot());
    EXPECT_EQ(log.count("missed"), 0);
    EXPECT_FALSE(hitMarked());
}

TEST_F(HitTest, EveryShotAtAWallRaisesAMiss) {
    target("Wall", PhysicsLayer::Scenery);
    settle();
    log.listen();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shoot());
        // Waits out the fire interval; without it the next request would be refused and the
        // assertion on the shot would fail.
        engine->runFor(weapon->fireRate + 0.05);
    }
    EXPECT_EQ(log.count("missed"), 3);
    EXPECT_EQ(effects->liveMarks(), 3) << "each shot marks the wall";
}

struct MineCase {
    int layer;
    bool explodes;
};

// Both cases expect a miss: setting off an explosive does not count as hitting a target. On layer
// 0 the mine explodes, on layer 29 the same shot leaves it whole.
class MineHitTest : public WeaponFixture, public ::testing::WithParamInterface<MineCase> {};

TEST_P(MineHitTest, ExplosiveTakesTheShotOnlyOnTheSceneryLayerAndTheShotStillMisses) {
    GameObject& mine = target("Mine", GetParam().layer);
    auto& m = mine.addComponent<LandMine>();
    // With the contact trigger off, the shot alone can account for an explosion.
    m.triggeredByContact = false;
    settle();
    log.listen();
    ASSERT_TRUE(shoot());
    EXPECT_EQ(m.exploded(), GetParam().explodes);
    EXPECT_EQ(log.count("missed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Layers, MineHitTest, ::testing::Values(MineCase{0, true}, MineCase{29, false}));

// A scripted character on layer 15 with a head and a body, whose script may ask for a head shot.
struct ScriptedTarget {
    GameObject* root;
    GameObject* head;
    GameObject* body;
    TestScriptedDamage* damage;
    TestCharacter* character;
};

class BulletTimeTest : public WeaponFixture {
protected:
    // Builds the character 30 units ahead of the eye. The scripts sit on the root and the
    // colliders on its children, so a hit has to look up through the parents to find them. The
    // body box spans 1.1 to 0.1 below the root and the head sphere 0.12 around it, so aiming at
    // either centre meets the intended part. Only the head gets a tag.
    ScriptedTarget person(bool headshotOnly) {
        GameObject& root = engine->createObject("Person");
        root.transform().setPosition(eye() + Vec3(0, 0, 30));
        auto& dmg = root.addComponent<TestScriptedDamage>();
        auto& ch = root.addComponent<TestCharacter>();
        ch.HeadshotKill = headshotOnly;
        GameObject& body = engine->createObject("Body", &root.transform());
        body.setLayer(PhysicsLayer::ScriptedCharacters);
        body.transform().setLocalPosition(Vec3(0, -0.6f, 0));
        body.addComponent<BoxCollider>().setSize(Vec3(0.5f, 1.0f, 0.3f));
        GameObject& head = engine->createObject("Head", &root.transform());
        head.setLayer(PhysicsLayer::ScriptedCharacters);
        head.setTag("Head");
        head.addComponent<SphereCollider>().setRadius(0.12f);
        return {&root, &head, &body, &dmg, &ch};
    }
    // The finishing-shot rule of the mission: a head-shot-only character qualifies only through
    // its head.
    Subscription takeOver() {
        // Returning true takes the shot over, false leaves it to the weapon's ordinary damage. The
        // handler writes to the fixture through its captured pointer, so the subscription must not
        // outlive the test; callers keep it in a local variable.
        return WeaponBehavior::BulletTimeEffect.subscribe([this](ImpactEffects*, WeaponBehavior*, const RaycastHit& hit,
                                                                 GameObject*, float dmg, Vec3, Vec3, Transform*, bool,
                                                                 bool) {
            // Counted before the decision, so a refused offer shows up as well: the body shot
            // below expects one offer and no takeover.
            ++offers;
            offeredDamage = dmg;
            auto* ch = hit.collider->gameObject().getComponentInParent<TestCharacter>();
            // Refuses just one combination, a head-shot-only character struck on a collider not
            // tagged as the head. A target without the character script is accepted.
            return !(ch && ch->HeadshotKill && !hit.collider->compareTag("Head"));
        });
    }
    void aimAt(GameObject& part) { cameraObj->transform().lookAt(part.transform().position()); }
    int offers = 0;
    float offeredDamage = 0.0f;
};

TEST_F(BulletTimeTest, HeadShotOnAHeadShotOnlyCharacterIsTakenOverAndDealsNoDamage) {
    weapon->damage = 40;
    ScriptedTarget p = person(true);
    auto sub = takeOver();
    settle();
    aimAt(*p.head);
    engine->run(1);
    ASSERT_TRUE(shoot());
    EXPECT_EQ(offers, 1);
    EXPECT_TRUE(weapon->isBulletTime);
    EXPECT_FLOAT_EQ(offeredDamage, 40.0f);
    EXPECT_EQ(p.damage->calls, 0) << "the bullet camera carries the damage";
}

// Same character and handler as in the head shot above, but the offer is turned down, so the
// weapon must deal the damage itself, exactly once.
TEST_F(BulletTimeTest, BodyShotOnAHeadShotOnlyCharacterIsAppliedDirectly) {
    weapon->damage = 40;
    ScriptedTarget p = person(true);
    auto sub = takeOver();
    settle();
    aimAt(*p.body);
    engine->run(1);
    ASSERT_TRUE(shoot());
    EXPECT_EQ(offers, 1);
    EXPECT_FALSE(weapon->isBulletTime);
    EXPECT_EQ(p.damage->calls, 1);
    EXPECT_FLOAT_EQ(p.damage->taken, 40.0f);
    EXPECT_TRUE(p.damage->byPlayer);
    EXPECT_NEAR(glm::length(p.damage->lastDir), 1.0f, 1e-4f);
    // The body was built without a tag, so this one was put on by the shot.
    EXPECT_EQ(p.body->tag(), "Flesh");
    EXPECT_TRUE(hitMarked());
}

// Nothing subscribes to the takeover here and the character is not head-shot-only, so the kill
// flag alone is what stops the damage and the hit marker.
TEST_F(BulletTimeTest, CharacterThatCannotBeKilledTakesNothing) {
    ScriptedTarget p = person(false);
    p.character->canBeKilled = false;
    settle();
    aimAt(*p.body);
    engine->run(1);
    ASSERT_TRUE(shoot());
    EXPECT_EQ(p.damage->calls, 0);
    EXPECT_FALSE(hitMarked());
}

TEST_F(HitTest, ManyPelletsShowAtMostThreeFleshImpacts) {
    weapon->projectileCount = 6;
    target("Target", PhysicsLayer::ScriptedDirect, 15.0f, "Flesh");
    settle();
    // The cap is measured as a difference, so impacts shown earlier do not matter. All six pellets
    // still count as hits; only three of them get an effect.
    const int before = effects->impactsShown();
    ASSERT_TRUE(shoot());
    EXPECT_EQ(weapon->hitCount, 6);
    EXPECT_EQ(effects->impactsShown() - before, 3);
}

struct SpreadCase {
    bool selectable;
    bool semi;
    // The spread halves, 0.03 to 0.015, only when the weapon is semi-automatic and its fire mode
    // is selectable; semi-automatic alone keeps the full 0.03.
    float bound;  // per axis, for a base spread of 0.03
};

class SpreadTest : public WeaponFixture, public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(SpreadTest, OffsetsStayWithinTheirBound) {
    const SpreadCase c = GetParam();
    weapon->shotSpread = 0.03f;
    weapon->fireModeSelectable = c.selectable;
    weapon->semiAuto = c.semi;
    settle();
    float widest = 0.0f;
    for (int i = 0; i < 400; ++i) {
        // Brought into the rifle's own axes, the sideways offsets can be read straight from x and
        // y. The forward part stays 1, so the direction is not normalized and the offsets are not
        // scaled down.
        const Vec3 local = rifle->transform().inverseTransformDirection(weapon->SprayDirection());
        ASSERT_NEAR(local.z, 1.0f, 1e-4f);
        EXPECT_LE(std::abs(local.x), c.bound + 1e-6f);
        EXPECT_LE(std::abs(local.y), c.bound + 1e-6f);
        widest = std::max({widest, std::abs(local.x), std::abs(local.y)});
    }
    // The upper bound alone would pass with no spread at all; over 400 draws the widest offset
    // must exceed 80% of the bound, for example 0.012 of 0.015.
    EXPECT_GT(widest, c.bound * 0.8f) << "the spread is used, not ignored";
}

INSTANTIATE_TEST_SUITE_P(Modes, SpreadTest,
                         ::testing::Values(SpreadCase{false, false, 0.03f}, SpreadCase{false, true, 0.03f},
                                           SpreadCase{true, true, 0.015f}));

// Growth stays at 1 until the recoil option is on. It is then 1.2 after four bullets and 2 to the
// power 0.6, about 1.52, after five.
TEST_F(HitTest, SpreadGrowsOverABurstWithRecoilIncrease) {
    EXPECT_FLOAT_EQ(weapon->spreadGrowth(), 1.0f);
    weapon->useRecoilIncrease = true;
    weapon->bulletsJustFired = 4;
    EXPECT_FLOAT_EQ(weapon->spreadGrowth(), 1.2f);
    weapon->bulletsJustFired = 5;
    EXPECT_NEAR(weapon->spreadGrowth(), std::pow(2.0f, 0.6f), 1e-5f);
}

class MuzzleTest : public WeaponFixture {
protected:
    void configure(WeaponBehavior& w) override {
        // The fade rate checked below is the semi-automatic one, so the mode is fixed here along
        // with the flash and the light.
        w.semiAuto = true;
        GameObject& flash = engine->createObject("Flash", &rifle->transform());
        flash.addComponent<MeshRenderer>().mesh = PrimitiveMesh::Quad;
        w.muzzleFlash = Ref<Transform>(&flash.transform());
        GameObject& light = engine->createObject("MuzzleLight", &rifle->transform());
        light.addComponent<Light>().type = LightType::Point;
        w.muzzleLightObj = Ref<GameObject>(&light);
    }
};

TEST_F(MuzzleTest, FlashFadesAtTheSemiAutomaticRateAndTheLightHoldsThenDies) {
    settle();
    auto* flash = weapon->muzzleFlash->gameObject().getComponent<MeshRenderer>();
    EXPECT_FALSE(flash->enabled());
    ASSERT_TRUE(shoot());
    EXPECT_TRUE(flash->enabled());
    EXPECT_GE(weapon->muzzleFlashAlpha(), 0.4f);
    EXPECT_LE(weapon->muzzleFlashAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(weapon->muzzleLightIntensity(), 8.0f);
    // Even the weakest starting flash, 0.4, has 0.4 - 0.09 x 3.5 = 0.085 left at this point, so
    // the renderer must still be on.
    engine->runFor(0.09);
    EXPECT_FLOAT_EQ(weapon->muzzleLightIntensity(), 8.0f) << "held for 0.1 s";
    EXPECT_TRUE(flash->enabled());
    engine->runFor(0.07);  // 0.16 s: 0.5 at 3.5 per second is gone after 0.143 s
    EXPECT_FALSE(flash->enabled());
    EXPECT_FLOAT_EQ(weapon->muzzleFlashAlpha(), 0.0f);
    engine->runFor(0.06);  // 0.22 s: 8 at 100 per second is gone 0.08 s after the hold
    EXPECT_FLOAT_EQ(weapon->muzzleLightIntensity(), 0.0f);
}

TEST_F(HitTest, TracerRunsFromNearTheCameraAndFades) {
    settle();
    ASSERT_TRUE(shoot());
    auto lines = effects->tracerRenderers();
    ASSERT_EQ(lines.size(), 1u);
    // The eye looks along +z, so the line has to begin within half a unit of it and run forward
    // from there.
    EXPECT_LT(glm::length(lines[0]->worldPosition(0) - eye()), 0.5f);
    EXPECT_GT(lines[0]->worldPosition(1).z, lines[0]->worldPosition(0).z);
    engine->runFor(0.3);
    EXPECT_EQ(effects->liveTracers(), 0);
}

TEST_F(HitTest, BulletMarksAreCappedAndFadeAway) {
    effects->maxBulletMarks = 2;
    effects->markLifetime = 3.0f;
    effects->markFadeTime = 1.5f;
    target("Wall", PhysicsLayer::Scenery);
    settle();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(shoot());
        engine->runFor(weapon->fireRate + 0.05);
    }
    // Three shots were fired, but the cap of two holds.
    EXPECT_EQ(effects->liveMarks(), 2);
    engine->runFor(0.8);
    bool fading = false;
    // The marks differ in age, so one that has begun to fade is enough.
    for (auto* r : effects->markRenderers()) fading = fading || r->tint.a < 1.0f;
    EXPECT_TRUE(fading);
    // Even the last mark is now more than 3.8 s old, past its lifetime of 3 s.
    engine->runFor(3.0);
    EXPECT_EQ(effects->liveMarks(), 0);
}

TEST_F(HitTest, ShellsComeFromThePoolAndGoBack) {
    GameObject& shellTemplate = engine->createObject("Shell");
    shellTemplate.addComponent<MeshRenderer>();
    // The template is only a pattern for the pool's copies, so it is switched off itself.
    shellTemplate.setActive(false);
    auto& pool = player->addComponent<ObjectPool>();
    pool.poolObjects = {Ref<GameObject>(&shellTemplate)};
    pool.poolSize = 2;
    pool.lifetime = 1.0f;
    for (int i = 0; i < 3; ++i) ASSERT_NE(pool.spawn(0, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(pool.pooledCount(0), 2) << "the third shell reuses the oldest";
    EXPECT_EQ(pool.activeCount(0), 2);
    engine->runFor(1.2);
    EXPECT_EQ(pool.activeCount(0), 0);
    // The pool has a single entry, so index 3 is out of range and yields null rather than a shell.
    EXPECT_EQ(pool.spawn(3, Vec3(0), Quat(1, 0, 0, 0)), nullptr);
}

}  // namespace
}  // namespace weapontest

// Barrels: how a blast's damage falls off, what cover does, chains of barrels, what each layer's
// receiver takes, and a pooled barrel that comes back whole.
#include <gtest/gtest.h>

#include "SetPieceTest_Support.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Resources.hpp"
#include "projectiles/BreakableWithPerson.hpp"
#include "projectiles/DropHeavyObject.hpp"

using namespace platform;
using namespace setpiecetest;

namespace {

using Explosives = SetPieceFixture;

// Damage 200 at the centre, none at the 7 m edge, linear in between; less than 1 is dropped.
TEST_F(Explosives, BlastDamageFallsOffLinearlyToNothingAtTheRadius) {
    // The expected values follow 200 * (1 - distance / 7), with the distance taken to the probe's
    // position: 3.5 m gives 100. Measured to the near side of its 0.2 m sphere it would be about
    // 105.7, well outside the tolerance.
    struct Case {
        float distance;
        float expected;
        // Unit length, so that direction * distance puts the probe that far from the bomb; 0.7071
        // on two axes comes to 1 within rounding.
        Vec3 direction;
    };
    const Case cases[] = {
        {0.875f, 175.0f, {1, 0, 0}},         {3.5f, 100.0f, {-1, 0, 0}},
        {5.25f, 50.0f, {0, 0, 1}},           {6.97f, 0.0f, {0, 0, -1}},  // 0.86: below 1, dropped
        {7.5f, 0.0f, {0.7071f, 0, 0.7071f}},
    };
    ExplosiveObject& bomb = barrel("Bomb", Vec3(0, 1, 0), PhysicsLayer::Scenery);
    // Refs test false once their object is gone, so the check in the loop below stops the test
    // before it reads a destroyed prop.
    std::vector<Ref<BreakableProp>> probes;
    for (const Case& c : cases) probes.emplace_back(&probe("Probe", Vec3(0, 1, 0) + c.direction * c.distance));
    runFor(0.1);
    bomb.ApplyDamage(100.0f);
    // Half a second outlasts the 0.2 s fuse that runs between the hit and the blast.
    runFor(0.5);
    for (size_t i = 0; i < probes.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        ASSERT_TRUE(probes[i]);
        // Near 10000 hit points a float moves in steps of about 0.001, so 0.01 leaves room for
        // rounding and still tells 0 from the 0.86 a blast would do at 6.97 m if small damage were
        // kept.
        EXPECT_NEAR(taken(*probes[i]), cases[i].expected, 0.01f);
    }
}

// The two probes stand 3.5 m from the bomb on opposite sides, so both would take 100 in the open
// and the wall accounts for the difference.
TEST_F(Explosives, AWallInBetweenProtectsAndLooseBodiesArePushedAway) {
    ExplosiveObject& bomb = barrel("Bomb", Vec3(0, 1, 0), PhysicsLayer::Scenery);
    BreakableProp& hidden = probe("Hidden", Vec3(3.5f, 1, 0));
    GameObject& wall = engine->createObject("Wall");
    wall.transform().setPosition(Vec3(2.0f, 1, 0));
    // The wall fills x from 1.85 to 2.15 and y from -0.5 to 2.5, so it cuts the straight line at
    // height 1 from the bomb to the hidden probe without touching either.
    wall.addComponent<BoxCollider>().setSize(Vec3(0.3f, 3, 3));
    BreakableProp& open = probe("Open", Vec3(-3.5f, 1, 0));
    auto& body = open.gameObject().addComponent<Rigidbody>();
    // With gravity on, the probe would drop about 0.44 m in the 0.3 s before the blast, making the
    // distance 3.53 m and the damage about 99.2 instead of 100.
    body.setUseGravity(false);
    runFor(0.1);
    bomb.ApplyDamage(100.0f);
    runFor(0.3);
    EXPECT_EQ(taken(hidden), 0.0f) << "behind the wall";
    EXPECT_NEAR(taken(open), 100.0f, 0.01f);
    // The open probe is on the negative x side, so a push away from the centre gives a negative x
    // velocity.
    EXPECT_LT(body.velocity().x, -0.5f) << "thrown away from the blast";
}

// A shot barrel sets off a second 4 m away, which sets off a third 4 m further on (8 m from the
// first, out of its reach): each after its own 0.2 s fuse. The two take 86 from a blast 4 m off,
// so they carry 50 hit points.
TEST_F(Explosives, LayerTwentyNineBarrelsSetEachOtherOffInTurn) {
    // The first barrel is hit directly; the other two stay on the default explosives layer, where
    // a blast can set them off. At 4 m a blast does 200 * (1 - 4 / 7), about 85.7, more than the
    // 50 they carry.
    Ref<ExplosiveObject> a(&barrel("A", Vec3(0, 0.5f, 0), PhysicsLayer::Scenery));
    Ref<ExplosiveObject> b(&barrel("B", Vec3(4, 0.5f, 0)));
    Ref<ExplosiveObject> c(&barrel("C", Vec3(8, 0.5f, 0)));
    b->hitPoints = c->hitPoints = 50.0f;
    runFor(0.1);
    int vehicles = 0;
    // The subscription is declared after the counter it writes to, so it is destroyed before the
    // counter is.
    auto sub = ExplosiveObject::OnDetroyAllVehicles.subscribe([&] { ++vehicles; });
    const double from = Time::time();
    // A barrel that does not go off within the 1.5 s keeps -1 and fails its timing check below.
    double at[3] = {-1, -1, -1};
    a->ApplyDamage(100.0f);
    Ref<ExplosiveObject> all[3] = {a, b, c};
    bool blown[3] = {false, false, false};
    while (Time::time() - from < 1.5) {
        // Single frames let each blast be timed to the frame in which it happens.
        engine->run(1);
        // A barrel counts as blown when it reports a blast or when its Ref has gone empty, because
        // one without a sound is removed soon after blasting. The blown flag keeps the first time
        // seen.
        for (int i = 0; i < 3; ++i)
            if (!blown[i] && (!all[i] || all[i]->blasts() > 0)) {
                blown[i] = true;
                at[i] = Time::time() - from;
            }
    }
    // The allowance grows from 0.04 to 0.08 s along the chain, since each fuse starts from the
    // frame of the blast before it and frame rounding adds up.
    EXPECT_NEAR(at[0], 0.2, 0.04);
    EXPECT_NEAR(at[1], 0.4, 0.06);
    EXPECT_NEAR(at[2], 0.6, 0.08);
    EXPECT_EQ(vehicles, 0) << "barrels are not vehicles";
}

// Who takes a blast on each layer, 3.5 m out (100 damage), and how.
TEST_F(Explosives, EachLayerHasItsReceiver) {
    // Picks the component put on the target, and with it the hit points that are read back after
    // the blast.
    enum class Receiver { Prop, Player, AiCharacter, Scripted, Explosive };
    struct Row {
        const char* name;
        int layer;
        Receiver receiver;
        bool exploded;  // what the scripted character's isExploded reads afterwards
        bool flesh;     // the struck collider is tagged "Flesh"
    };
    const Row rows[] = {
        {"scenery prop", PhysicsLayer::Scenery, Receiver::Prop, false, false},
        {"player", PhysicsLayer::Player, Receiver::Player, false, false},
        // The AI's own damage goes through CharacterDamage on its hit-zone layer.
        {"AI enemy", PhysicsLayer::AiHitZones, Receiver::AiCharacter, false, false},
        {"scripted", PhysicsLayer::ScriptedCharacters, Receiver::Scripted, false, false},
        {"explosive", PhysicsLayer::Explosives, Receiver::Explosive, false, false},
        {"scripted direct", PhysicsLayer::ScriptedDirect, Receiver::Scripted, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Ref<ExplosiveObject> bomb(&barrel("Bomb", Vec3(0, 1, 0), PhysicsLayer::Scenery));
        GameObject& who = engine->createObject("Who");
        who.transform().setPosition(Vec3(3.5f, 1, 0));
        GameObject* struck = &who;
        // This local hides the fixture's taken(), which accepts a BreakableProp alone. Each case
        // binds it to its own component by reference, so it must be called before the target is
        // destroyed at the end of the round.
        std::function<float()> taken;
        // Stays null except for scripted characters, which limits the isExploded check to the rows
        // that have the flag.
        CharacterBehaviour* cb = nullptr;
        switch (row.receiver) {
            case Receiver::Prop: {
                who.addComponent<SphereCollider>().setRadius(0.2f);
                auto& p = who.addComponent<BreakableProp>();
                p.hitPoints = kProbeHitPoints;
                taken = [&p] { return kProbeHitPoints - p.hitPoints; };
                break;
            }
            case Receiver::Player: {
                who.addComponent<SphereCollider>().setRadius(0.3f);
                auto& v = who.addComponent<PlayerVitals>();
                v.hitPoints = kProbeHitPoints;
                taken = [&v] { return kProbeHitPoints - v.hitPoints; };
                break;
            }
            case Receiver::AiCharacter: {
                who.addComponent<SphereCollider>().setRadius(0.3f);
                auto& d = who.addComponent<CharacterDamage>();
                d.hitPoints = kProbeHitPoints;
                taken = [&d] { return kProbeHitPoints - d.hitPoints; };
                break;
            }
            case Receiver::Scripted: {
                // The collider is a body part below the character.
                cb = &who.addComponent<CharacterBehaviour>();
                // Starting from the opposite of the expected value proves that the blast writes
                // the flag in both directions: a flag left alone would fail either scripted row.
                cb->isExploded = !row.exploded;
                auto& d = who.addComponent<ScriptedCharacterDamage>();
                d.hitPoints = kProbeHitPoints;
                GameObject& part = engine->createObject("Chest", &who.transform());
                part.addComponent<SphereCollider>().setRadius(0.3f);
                // The character itself has no collider here, so the damage has to find its way
                // from the struck part up to the component on the parent.
                struck = &part;
                taken = [&d] { return kProbeHitPoints - d.hitPoints; };
                break;
            }
            case Receiver::Explosive: {
                who.addComponent<BoxCollider>().setSize(Vec3(0.6f));
                auto& e = who.addComponent<ExplosiveObject>();
                // With 10000 hit points this barrel survives the 100 damage, so its loss can be
                // read without a second blast.
                e.hitPoints = kProbeHitPoints;
                taken = [&e] { return kProbeHitPoints - e.hitPoints; };
                break;
            }
        }
        // Both the collider's object and the root get the layer, so a scripted character and its
        // body part agree; in the other rows the two are the same object.
        struck->setLayer(row.layer);
        who.setLayer(row.layer);
        runFor(0.1);
        bomb->ApplyDamage(100.0f);
        runFor(0.3);
        EXPECT_NEAR(taken(), 100.0f, 0.01f);
        if (cb) {
            EXPECT_EQ(cb->isExploded, row.exploded);
        }
        // No row sets this tag while building its target, so finding it on the struck part means
        // that it was added during the run.
        EXPECT_EQ(struck->compareTag("Flesh"), row.flesh);
        // The target goes before the next round, which builds its own at the same spot; the bomb
        // has no sound and removes itself after its blast.
        engine->destroy(who);
        runFor(0.1);
    }
}

// A barrel hit again while its fuse burns blasts once.
TEST_F(Explosives, AHitDuringTheFuseDoesNotBlastTwice) {
    ExplosiveObject& bomb = barrel("Bomb", Vec3(0, 1, 0), PhysicsLayer::Scenery);
    BreakableProp& near = probe("Near", Vec3(3.5f, 1, 0));
    Ref<ExplosiveObject> ref(&bomb);
    runFor(0.1);
    bomb.ApplyDamage(100.0f);
    // At 0.1 s the 0.2 s fuse is half burnt, so the second hit lands before the blast.
    runFor(0.1);
    // Confirms that the barrel still exists before the plain reference is used again.
    ASSERT_TRUE(ref);
    bomb.ApplyDamage(100.0f);
    // Long enough for a fuse started by the second hit to run out as well, so an extra blast would
    // show as 200 damage.
    runFor(0.5);
    EXPECT_NEAR(taken(near), 100.0f, 0.01f) << "one blast's worth";
}

// With no sound to wait for (no source, or one with no clip), the barrel goes at once.
TEST_F(Explosives, ABarrelWithNothingToPlayIsRemovedRightAfterItsBlast) {
    for (bool withSource : {false, true}) {
        SCOPED_TRACE(withSource ? "source without a clip" : "no source");
        ExplosiveObject& bomb = barrel("Bomb", Vec3(0, 1, 0), PhysicsLayer::Scenery);
        if (withSource) bomb.gameObject().addComponent<AudioSource>().playOnAwake = false;
        Ref<ExplosiveObject> ref(&bomb);
        runFor(0.1);
        bomb.ApplyDamage(150.0f);
        runFor(0.2 + 0.1);
        EXPECT_FALSE(ref) << "removed within a frame or two of its blast";
    }
}

// A pooled barrel waits for its sound, then goes back to the pool whole, ready to be used again.
TEST_F(Explosives, APooledBarrelReturnsWholeOnceItsSoundHasPlayed) {
    GameObject& poolObject = engine->createObject("Pool");
    ObjectPool& pool = poolObject.addComponent<ObjectPool>();
    // Far longer than the test runs, so the return seen at the end comes from the barrel and not
    // from the pool's lifetime.
    pool.lifetime = 1000.0f;
    GameObject& templ = engine->createObject("BarrelTemplate");
    // Switched off before its components are added, so the template itself takes no part in the
    // scene and the spawned copy is the one that is hit.
    templ.setActive(false);
    templ.addComponent<BoxCollider>().setSize(Vec3(0.6f, 0.9f, 0.6f));
    templ.addComponent<MeshRenderer>();
    auto& source = templ.addComponent<AudioSource>();
    source.playOnAwake = false;
    source.clip = Resources::load<AudioClip>("audio/sfx/Explosion");
    ASSERT_TRUE(source.clip);
    auto& e = templ.addComponent<ExplosiveObject>();
    // The barrel carries index 1, while spawn and activeCount below address its template as slot
    // 0.
    e.objectPoolIndex = 1;
    // Both values are set: the hit uses up hitPoints, and the check at the end expects 80 again
    // after the return.
    e.hitPoints = e.initialHitPoints = 80.0f;
    e.pool = &pool;
    pool.poolObjects = {Ref<GameObject>(&templ)};
    runFor(0.1);

    GameObject* copy = pool.spawn(0, Vec3(0, 1, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    auto* barrel = copy->getComponent<ExplosiveObject>();
    ASSERT_NE(barrel, nullptr);
    runFor(0.1);
    barrel->ApplyDamage(100.0f);
    runFor(0.3);
    EXPECT_TRUE(barrel->audioPlayed);
    EXPECT_FALSE(copy->getComponent<MeshRenderer>()->enabled()) << "the barrel is gone from view";
    // Dividing by 0.75 stretches the estimate by a third: a 3 s clip counts as 4 s, and the check
    // at half of it comes 2 s later, still inside the clip.
    const float soundLength = source.clip->length() / 0.75f;
    runFor(soundLength * 0.5f);
    EXPECT_TRUE(copy->activeSelf()) << "still playing its sound";
    // The frame limit makes a barrel that fails to return fail the next check instead of looping
    // forever.
    for (int i = 0; i < 600 && copy->activeSelf(); ++i) engine->run(1);
    EXPECT_FALSE(copy->activeSelf()) << "back in the pool";
    EXPECT_EQ(pool.activeCount(0), 0);
    // The copy is switched off but not destroyed, so the component pointer can still be read for
    // its restored state.
    EXPECT_FLOAT_EQ(barrel->hitPoints, 80.0f);
    EXPECT_FALSE(barrel->detonated);
    EXPECT_FALSE(barrel->audioPlayed);
    EXPECT_TRUE(copy->getComponent<MeshRenderer>()->enabled());
}

}  // namespace

namespace {

// The pane tells who stands behind it on every hit, then breaks as any breakable does.
TEST_F(Explosives, APaneWithSomeoneBehindItReportsThemAndBreaks) {
    GameObject* pane = prefab("prefabs/setpieces/GlassPane", Vec3(0, 1.5f, 10));
    ASSERT_NE(pane, nullptr);
    auto* glass = pane->getComponent<BreakableWithPerson>();
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(pane->layer(), PhysicsLayer::Breakables);
    GameObject& behind = engine->createObject("Behind");
    glass->enemy = &behind.transform();
    std::vector<Transform*> reported;
    auto sub = BreakableWithPerson::OnEnemyHit.subscribe(
        [&](Transform* who, bool, bool, Vec3, Vec3) { reported.push_back(who); });
    // The first hit takes 150 to 50 and the second goes past zero; the two reports checked below
    // show that the breaking hit is reported too.
    glass->ApplyDamage(100.0f);
    EXPECT_FALSE(glass->broken()) << "150 hit points";
    glass->ApplyDamage(100.0f);
    EXPECT_TRUE(glass->broken());
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], &behind.transform());
}

TEST_F(Explosives, AShotHeavyLoadFalls) {
    GameObject* load = prefab("prefabs/setpieces/CraneLoad", Vec3(0, 8, 10));
    ASSERT_NE(load, nullptr);
    // The load is watched for as long as the fall below lasts, so the later drop is due to the
    // call.
    runFor(0.5);
    EXPECT_NEAR(load->transform().position().y, 8.0f, 1e-4f) << "hangs still";
    load->getComponent<DropHeavyObject>()->DropWreckingBall();
    runFor(0.5);
    // Free fall for 0.5 s covers about 1.2 m, from 8 m to roughly 6.8 m, which is just past this
    // limit.
    EXPECT_LT(load->transform().position().y, 7.0f);
}

// Blood stays where it was spilt: it leaves its parent for the grandparent, in place.
TEST_F(Explosives, BloodStaysOnTheGroundWhenTheBodyGoes) {
    GameObject& street = engine->createObject("Street");
    GameObject& body = engine->createObject("Body", &street.transform());
    body.transform().setPosition(Vec3(2, 0, 5));
    GameObject* blood = prefab("prefabs/setpieces/BloodDecal", Vec3(0.0f));
    ASSERT_NE(blood, nullptr);
    // Switched off while it is attached and placed, so that it is activated with its parent and
    // position already set.
    blood->setActive(false);
    blood->transform().setParent(&body.transform(), false);
    blood->transform().setLocalPosition(Vec3(0.5f, 0.01f, 0));
    blood->setActive(true);
    EXPECT_EQ(blood->transform().parent(), &street.transform());
    // The body's (2, 0, 5) plus the local (0.5, 0.01, 0) gives this point, which must survive the
    // change of parent.
    EXPECT_NEAR(glm::length(blood->transform().position() - Vec3(2.5f, 0.01f, 5)), 0.0f, 1e-4f);
    // A decal still attached to the body would be carried along to (10.5, 0.01, 10).
    body.transform().setPosition(Vec3(10, 0, 10));
    EXPECT_NEAR(glm::length(blood->transform().position() - Vec3(2.5f, 0.01f, 5)), 0.0f, 1e-4f);
}

}  // namespace

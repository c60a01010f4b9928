/*
 * Checks what a bullet does when it reaches something: damage, sound, blood or impact effect, and
 * its own retirement. The parameterised test hands over a shot and lets it fly until isTargetHit
 * is set, against a scripted person or an enemy built in place. The BulletTouch tests look at
 * single steps, partly by calling the trigger, collision and hit handlers directly. The order they
 * hold the bullet to is trigger first, then the return to normal time, then the damage, which is
 * dealt once however many contacts follow.
 */
#include "BulletTest_Support.hpp"
#include "util/PhysicsLayers.hpp"

using namespace bullettest;

namespace {

// The two scripted targets are colliders of the same person, while the enemy carries a different
// damage component.
enum class Target { ScriptedHead, ScriptedBody, EnemyChest };

struct ArrivalCase {
    const char* name;
    Target target;
    // Whether the head sound is expected instead of the body sound.
    bool headShot;
};

struct BulletArrival : BulletFixture, ::testing::WithParamInterface<ArrivalCase> {};

// Whatever the bullet reaches, it deals the shot's damage once with the right feedback, and the
// character's colliders leave the shot for good.
TEST_P(BulletArrival, DeliversTheHitWithItsSoundAndRetiresTheColliders) {
    const ArrivalCase& c = GetParam();
    Person p;
    CharacterDamage* enemy = nullptr;
    CapsuleCollider* aimed = nullptr;
    if (c.target == Target::EnemyChest) {
        GameObject& root = engine->createObject("Enemy");
        root.setLayer(PhysicsLayer::AiHitZones);
        root.transform().setPosition(Vec3(0, 0, kTargetDistance));
        // The damage component sits on the root and the collider on its child, so a hit on the
        // chest has to find its way up to the parent.
        enemy = &root.addComponent<CharacterDamage>();
        GameObject& chest = engine->createObject("Chest", &root.transform());
        chest.setLayer(PhysicsLayer::AiHitZones);
        chest.transform().setLocalPosition(Vec3(0, 1.55f, 0));
        aimed = &chest.addComponent<CapsuleCollider>();
        aimed->setRadius(0.2f);
        aimed->setHeight(0.5f);
    } else {
        p = person();
        aimed = c.target == Target::ScriptedHead ? p.headCollider : p.bodyCollider;
    }
    // Counted from before the hand-over, so a second arrival during the flight or the short run
    // after it would show.
    int collisions = 0;
    bullet->OnBulletCollision_Event.addListener([&] { ++collisions; });

    handOver(hitOn(*aimed));
    // 40 seconds is only an upper limit; the wait ends in the step that sets the flag.
    ASSERT_TRUE(runUntil([&] { return bullet->isTargetHit; }, 40.0));
    runFor(0.05);

    EXPECT_EQ(collisions, 1);
    EXPECT_EQ(playing(sounds->headShot), c.headShot);
    // The two sounds exclude each other: a head shot must not play the body sound as well, nor the
    // other way round.
    EXPECT_EQ(playing(sounds->bodyShot), !c.headShot);
    EXPECT_TRUE(bullet->BloodSplatter->activeSelf());
    EXPECT_FALSE(bullet->Dummy->gameObject().activeSelf());
    EXPECT_FALSE(bullet->bulletMesh->activeSelf());
    EXPECT_FALSE(bullet->bulletTailObject->activeSelf());
    // A kinematic body is no longer moved by forces or collisions, so the spent bullet stays where
    // it arrived.
    EXPECT_TRUE(bulletObj->getComponent<Rigidbody>()->isKinematic());

    if (enemy) {
        EXPECT_LE(enemy->hitPoints, 0.0f);
        EXPECT_TRUE(bullet->targetCharacter_npc);
    } else {
        auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
        EXPECT_LE(damage->hitPoints, 0.0f);
        EXPECT_EQ(damage->hitHeadShot, c.headShot);
        EXPECT_EQ(bullet->head.get(), p.headObj);
        EXPECT_EQ(bullet->body.get(), p.root);
        // Off the hit layers and with colliders disabled, the person can no longer be struck by
        // this shot.
        for (auto* g : {p.headObj, p.root}) EXPECT_EQ(g->layer(), 0) << g->name();
        EXPECT_FALSE(p.headCollider->enabled());
        EXPECT_FALSE(p.bodyCollider->enabled());
    }

    // The bullet's pieces go 3 s after arrival.
    ASSERT_FALSE(bullet->renderers.empty());
    EXPECT_TRUE(runUntil([&] { return !bullet->bulletMesh; }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(Targets, BulletArrival,
                         ::testing::Values(ArrivalCase{"ScriptedHead", Target::ScriptedHead, true},
                                           ArrivalCase{"ScriptedBody", Target::ScriptedBody, false},
                                           ArrivalCase{"EnemyChest", Target::EnemyChest, false}),
                         [](const auto& info) { return std::string(info.param.name); });

using BulletTouch = BulletFixture;

TEST_F(BulletTouch, HeadTriggerRaisesTimeScaleNormalBeforeTheDamage) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    handOver(hitOn(*p.headCollider));
    // Stores the health at the moment of each raise. Reading it after the run could not tell which
    // came first, the event or the damage.
    std::vector<float> hpAtRaise;
    Subscription s = Bullet::OnTimeScaleNormal.subscribe([&] { hpAtRaise.push_back(damage->hitPoints); });

    ASSERT_TRUE(runUntil([&] { return !hpAtRaise.empty(); }, 40.0));
    // Still the full 100, so the event came before the hit was dealt.
    EXPECT_EQ(hpAtRaise.front(), 100.0f);
    EXPECT_TRUE(killEars->enabled()) << "the kill sounds need ears while the main listener is off";
    ASSERT_TRUE(runUntil([&] { return bullet->isTargetHit; }, 5.0));
    EXPECT_LE(damage->hitPoints, 0.0f);
    EXPECT_EQ(bullet->target.get(), p.headCollider);
}

TEST_F(BulletTouch, TriggerThenCollisionDamagesOnce) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    // 30 damage leaves the person alive at 70, so a repeated hit would show as 40. A deadly shot
    // could hide it.
    handOver(hitOn(*p.headCollider), 30.0f);
    // Called by hand, so the arrival starts without waiting for the flight.
    bullet->onTriggerEnter(*p.headCollider);
    runFor(0.3);
    ASSERT_TRUE(bullet->isDestroyMe);
    EXPECT_FLOAT_EQ(damage->hitPoints, 70.0f);

    // Two late contacts are tried: the head that was already hit, and a body tagged as flesh.
    // Neither may change the health or queue the bullet for destruction.
    Collision second;
    second.collider = Ref<Collider>(p.headCollider);
    bullet->onCollisionEnter(second);
    Collision flesh;
    p.bodyCollider->gameObject().setTag("Flesh");
    flesh.collider = Ref<Collider>(p.bodyCollider);
    bullet->onCollisionEnter(flesh);
    runFor(0.2);
    EXPECT_FLOAT_EQ(damage->hitPoints, 70.0f);
    EXPECT_FALSE(bulletObj->destroyQueued()) << "after arrival a collision neither destroys nor hits again";
}

TEST_F(BulletTouch, OwnCollidersAndUntaggedTriggersDoNotCountAsArrival) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    handOver(hitOn(*p.headCollider));
    // The bullet carries a collider of its own, and touching it must not make the bullet its own
    // target.
    auto* own = bulletObj->transform().find("HitZone")->gameObject().getComponent<Collider>();
    bullet->onTriggerEnter(*own);
    EXPECT_EQ(bullet->target.get(), nullptr);
    bullet->onTriggerEnter(*p.bodyCollider);  // untagged body: no arrival from the trigger
    // Long enough for a wrongly started arrival to finish, yet shorter than the real flight to the
    // head, which would set the flag rightly.
    runFor(0.3);
    EXPECT_FALSE(bullet->isTargetHit);
    EXPECT_EQ(damage->hitPoints, 100.0f);
}

TEST_F(BulletTouch, TargetWithoutDamageStillGetsSoundAndImpact) {
    GameObject& drone = engine->createObject("Drone");
    drone.setLayer(PhysicsLayer::Drones);
    drone.transform().setPosition(Vec3(0, 1.7f, kTargetDistance));
    auto& box = drone.addComponent<CapsuleCollider>();
    box.setRadius(0.3f);
    handOver(hitOn(box));
    // Taken just before the hit, so the check counts only the impact this call adds.
    const int before = effects->impactsShown();
    // Skips flight and trigger. With no damage component on the drone, both character flags must
    // stay false while sound and impact still happen.
    bullet->TargetHit(&box);
    EXPECT_TRUE(playing(sounds->bodyShot));
    EXPECT_EQ(effects->impactsShown(), before + 1);
    EXPECT_FALSE(bullet->targetCharacter_npc);
    EXPECT_FALSE(bullet->targetCharacter);
}

}  // namespace

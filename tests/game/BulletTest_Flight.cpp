/*
 * Follows the finishing shot through an undisturbed flight and checks what the prefab, the clip
 * and the kill camera each contribute. A test puts up a person, turns a ray against the head into
 * a hit, hands it to the bullet, and then steps the engine in frames of 1/60 real second until a
 * condition holds. The clip's events set the time scale and start the bullet's movement, while the
 * sequence watches the distance to the head and takes the time scale over for the crawl. The
 * person must exist before the hit is computed, and the hand-over must come before the first step.
 */
#include "BulletTest_Support.hpp"

using namespace bullettest;

namespace {

using BulletFlight = BulletFixture;

TEST_F(BulletFlight, PrefabLinksEveryPartTheBulletUses) {
    EXPECT_TRUE(bullet->cam_);
    EXPECT_TRUE(bullet->bulletMesh);
    EXPECT_TRUE(bullet->bulletCylinder);
    EXPECT_TRUE(bullet->bulletTailObject);
    EXPECT_TRUE(bullet->endPart_Particle);
    EXPECT_TRUE(bullet->middlePart_Particle);
    EXPECT_TRUE(bullet->Dummy);
    EXPECT_TRUE(bullet->BloodSplatter);
    EXPECT_TRUE(bullet->glassObject);
    EXPECT_TRUE(bullet->trailCopyTemplate);
    EXPECT_NE(bulletObj->transform().find("RealCamera"), nullptr);
    // The weapon's eject sequence turns its rig by the bullet's first child.
    ASSERT_GT(bulletObj->transform().childCount(), 0u);
    EXPECT_EQ(bulletObj->transform().child(0)->name(), "Model");

    std::string error;
    auto eject = Resources::load<Prefab>("prefabs/projectiles/BulletEject", error);
    ASSERT_NE(eject, nullptr) << error;
    SceneLoader loader(*engine);
    auto r = loader.instantiate(*eject);
    ASSERT_TRUE(r.ok) << r.error;
    // The eject prefab is saved inactive, so instantiating it shows nothing until something
    // activates its root.
    EXPECT_FALSE(r.roots.front()->activeSelf());
}

// The whole flight: the bullet leaves the muzzle with its camera, slows near the head, the kill
// camera cuts in, the head shot lands, and normal time (and the old physics step) come back.
TEST_F(BulletFlight, FliesToTheHeadInSlowMotionWithItsCameraAndKillsOnArrival) {
    Person p = person();
    auto* damage = p.root->getComponent<ScriptedCharacterDamage>();
    const RaycastHit h = hitOn(*p.headCollider);
    handOver(h);
    Transform* cam = bullet->cam_.get();
    ASSERT_NE(cam, nullptr);

    engine->step(kDt);
    EXPECT_TRUE(gm->isLastBulletFired);
    EXPECT_FALSE(mainCam->getComponent<Camera>()->enabled());
    EXPECT_FALSE(mainCam->getComponent<AudioListener>()->enabled());
    EXPECT_TRUE(cam->gameObject().activeInHierarchy());

    float last = distanceToHead(p);
    float lowestScale = 1.0f;
    bool cameraFollowed = true, closedIn = true;
    // Runs once per frame from runUntil and gathers evidence on the way. The scale is noted only
    // while the crawl has not begun, so lowestScale reflects what the clip set and not the crawl's
    // 0.08. The distance may grow by 1 mm between frames to absorb rounding.
    auto slowed = [&] {
        const float d = distanceToHead(p);
        closedIn = closedIn && d <= last + 1e-3f;
        last = d;
        cameraFollowed = cameraFollowed && glm::distance(cam->position(), bulletObj->transform().position()) < 1e-4f;
        if (sequence->isSlowed()) return true;
        lowestScale = std::min(lowestScale, Time::timeScale());
        return false;
    };
    ASSERT_TRUE(runUntil(slowed, 60.0));
    EXPECT_TRUE(cameraFollowed);
    EXPECT_TRUE(closedIn);
    // The clip slows the scene while the bullet flies; the crawl starts 3 m out.
    EXPECT_LT(lowestScale, 1.0f);
    EXPECT_GT(lowestScale, 0.08f);
    EXPECT_LE(distanceToHead(p), 3.0f + 0.5f);
    // The lower bound shows that the crawl began before arrival and not at the moment of impact.
    EXPECT_GT(distanceToHead(p), 0.5f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.08f);
    // In the crawl the physics step is 0.08 * 0.08 = 0.0064, whatever step was in force before.
    EXPECT_NEAR(Time::fixedDeltaTime(), 0.0064f, 1e-6f);
    EXPECT_EQ(damage->hitPoints, 100.0f) << "nothing lands before the bullet does";

    // These are real seconds: at a scale of 0.08, 1.05 s moves the game on by only about 0.084 s,
    // so the bullet is still on its way when the kill camera cuts in.
    runFor(1.05);
    EXPECT_TRUE(deathCam->activeSelf());
    EXPECT_TRUE(deathCam->getComponent<Shake>()->enabled());
    EXPECT_EQ(Device::vibrationCount(), 1);

    ASSERT_TRUE(runUntil([&] { return !sequence->isRunning(); }, 10.0));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), kStepBefore);
    EXPECT_EQ(finished, std::vector<bool>{true});

    // The end of the sequence and the landing of the shot are waited for separately, because
    // normal time may return before the bullet has arrived.
    ASSERT_TRUE(runUntil([&] { return bullet->isTargetHit; }, 10.0));
    EXPECT_LE(damage->hitPoints, 0.0f);
    EXPECT_TRUE(damage->hitHeadShot);
    EXPECT_TRUE(playing(sounds->headShot));
    EXPECT_FALSE(playing(sounds->bodyShot));
    EXPECT_LT(glm::distance(bulletObj->transform().position(), h.point), 0.2f);
}

TEST_F(BulletFlight, ClipEventsArriveInTimelineOrderAndDriveTheBullet) {
    // The probe sits on the bullet's own object, so the clip's events reach both, and it writes
    // them to the fixture's events list.
    bulletObj->addComponent<ClipEventProbe>();
    Person p = person();
    handOver(hitOn(*p.headCollider));

    runFor(0.05);
    EXPECT_FALSE(bullet->endPart_Particle->activeSelf());
    ASSERT_TRUE(runUntil([&] { return events.size() >= 7; }, 20.0));
    // std::to_string prints a float with six decimals, hence 0.500000. The whole list is compared,
    // so an extra or repeated event fails as well.
    const std::vector<std::string> expected = {
        "SetTimeScale 0.500000",      "DropBulletPart 0",           "DropBulletPart 1",   "SetTimeScale 0.750000",
        "OnAnimationCompleteEvent 1", "OnAnimationCompleteEvent 2", "TravelTowardsEnemy",
    };
    EXPECT_EQ(events, expected);
    runFor(0.1);

    EXPECT_TRUE(bullet->endPart_Particle->activeSelf());
    EXPECT_TRUE(bullet->middlePart_Particle->activeSelf());
    EXPECT_TRUE(bullet->startBulletMovement);
    EXPECT_TRUE(bullet->startBulletScale);
    EXPECT_TRUE(bullet->bulletTailObject->activeSelf()) << "the trail shows once the movement starts";
    EXPECT_TRUE(bullet->bulletMesh->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.75f);
}

TEST_F(BulletFlight, SlowMotionSoundWaitsForScaledTime) {
    Person p = person();
    handOver(hitOn(*p.headCollider));
    // The clip runs the scene at half speed for its first 0.9 s, then three quarters: 1.2 s of
    // game time is about 2.2 s of real time.
    runFor(1.9);
    // After 1.9 s of real time the game has run about 0.9 + 0.1 * 0.75 = 0.975 s, short of 1.2 s.
    // Half a second later it is at about 1.35 s, and the sound must have started.
    EXPECT_FALSE(playing(sounds->slowMo));
    runFor(0.5);
    EXPECT_TRUE(playing(sounds->slowMo));
}

struct MemoryCase {
    int megabytes;
    bool rich;
};

struct BulletMemory : BulletFixture, ::testing::WithParamInterface<MemoryCase> {
    // SetUp reads this before it builds the stage, so the bullet already sees the row's memory
    // size when it is created.
    int memoryMB() const override { return GetParam().megabytes; }
};

TEST_P(BulletMemory, TrailCopiesAndGlassOnlyWithMemoryToSpare) {
    Person p = person();
    handOver(hitOn(*p.headCollider));
    engine->step(kDt);
    int copies = 0;
    for (int i = 0; i < Bullet::kTrailCopies; ++i) {
        // Looking up each possible name and skipping the missing ones lets the same loop serve
        // both kinds of device: the count ends at kTrailCopies or at 0.
        Transform* c = bullet->Dummy->find("gholu" + std::to_string(i) + "_");
        if (!c) continue;
        ++copies;
        EXPECT_NEAR(c->localPosition().z, 0.005f, 1e-6f);
        EXPECT_TRUE(c->gameObject().activeSelf());
    }
    EXPECT_EQ(copies, GetParam().rich ? Bullet::kTrailCopies : 0);
    EXPECT_EQ(bullet->glassObject->activeSelf(), GetParam().rich);
}

// 3071 and 3072 sit on either side of the limit of 3 * 1024 MB, which itself counts as enough.
INSTANTIATE_TEST_SUITE_P(Devices, BulletMemory,
                         ::testing::Values(MemoryCase{2048, false}, MemoryCase{3071, false}, MemoryCase{3072, true},
                                           MemoryCase{8192, true}),
                         [](const auto& info) { return std::to_string(info.param.megabytes) + "MB"; });

TEST_F(BulletFlight, BadTimeScaleFromAClipIsIgnored) {
    LogCapture log;
    // Starting from 0.5 tells an ignored call apart from one that falls back to the normal scale
    // of 1. NaN gets its own call because it compares false with everything, so a plain check for
    // negative values would let it through.
    Time::setTimeScale(0.5f);
    bullet->SetTimeScale(-1.0f);
    bullet->SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(log.contains("ignored"));
}

}  // namespace

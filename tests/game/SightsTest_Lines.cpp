/*
 * Checks what the line-drawing components put into a LineRenderer and when a trigger switches a
 * muzzle flash on. Each test builds its objects in code on the shared fixture, runs a frame or two
 * and reads back vertices or active flags. The two muzzle tests move a kinematic bullet through a
 * trigger box in fixed half-unit steps, so the frames in which the two overlap can be worked out
 * by hand.
 */
#include <string>

#include "SightsTest_Support.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/LineRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "util/PhysicsLayers.hpp"
#include "weapon/LaserBeam.hpp"
#include "weapon/SniperLineDrawing.hpp"
#include "weapon/muzzlescript.hpp"

using namespace platform;

namespace {

struct LinesTest : sightstest::SightsFixture {};

TEST_F(LinesTest, DecorativeLaserRunsToTheFirstSolidThingAndSparksThere) {
    struct Case {
        const char* name;
        float wallAt;  // distance of the wall's face ahead; 0: no wall
        // The hit distance rounded to the nearest whole number, plus 2: 3.2 gives 3 + 2 = 5 and
        // 10.7 gives 11 + 2 = 13.
        size_t vertices;
    };
    const Case cases[] = {
        {"near wall", 3.2f, 5},   // 3 + 2
        {"far wall", 10.7f, 13},  // 11 + 2
        {"open air", 0.0f, 50},   // maxLength
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& emitter = engine->createObject("Laser");
        // Pitched and turned, so that the direction has a part on all three axes and a mistake on
        // one of them shows.
        emitter.transform().setPositionAndRotation({1, 2, 0}, math::euler(-10, 20, 0));
        LineRenderer& line = emitter.addComponent<LineRenderer>();
        GameObject& sparks = engine->createObject("Sparks", &emitter.transform());
        ParticleSystem& fx = sparks.addComponent<ParticleSystem>();
        // Kept from starting by itself, so that sparks playing at the end can only be the work of
        // the beam.
        fx.playOnAwake = false;
        LaserBeam& beam = emitter.addComponent<LaserBeam>();
        // This is the largest sideways offset the vertex checks below accept.
        beam.noise = 0.1f;

        const Vec3 origin = emitter.transform().position(), ahead = emitter.transform().forward();
        // A trigger on the way is looked through.
        GameObject& zone = wall("Zone", origin + ahead * 1.5f, {0.6f, 0.6f, 0.6f});
        zone.getComponent<BoxCollider>()->setIsTrigger(true);
        GameObject* target = nullptr;
        if (c.wallAt > 0) {
            // The wall is 1 unit thick, so its centre lies half a unit behind the face. Giving it
            // the emitter's rotation sets the face square to the beam and puts the hit exactly at
            // wallAt.
            target = &wall("Wall", origin + ahead * (c.wallAt + 0.5f), {4, 4, 1});
            target->transform().setRotation(emitter.transform().rotation());
        }
        engine->run(2);

        ASSERT_EQ(line.positionCount(), c.vertices);
        EXPECT_EQ(line.startColor, beam.color);
        EXPECT_EQ(line.endColor, beam.color);
        EXPECT_FLOAT_EQ(line.startWidth, beam.laserWidth);
        EXPECT_LT(glm::length(line.positions[0] - origin), 1e-5f);
        // Vertex i lies i units along the beam. Noise may move it in x and z but not in y, and
        // vertex 0 stays on the origin.
        for (size_t i = 1; i < line.positionCount(); ++i) {
            const Vec3 along = origin + ahead * static_cast<float>(i);
            EXPECT_LE(std::fabs(line.positions[i].x - along.x), 0.1f + 1e-4f);
            EXPECT_LE(std::fabs(line.positions[i].z - along.z), 0.1f + 1e-4f);
            // The beam climbs with its direction instead of dropping to the ground.
            EXPECT_NEAR(line.positions[i].y, along.y, 1e-4f);
        }
        EXPECT_EQ(fx.isPlaying(), c.wallAt > 0);
        if (c.wallAt > 0) {
            EXPECT_LT(glm::length(sparks.transform().position() - (origin + ahead * c.wallAt)), 0.01f);
        }

        // The sparks are a child and go with the emitter. The zone and the wall stand alone and
        // would block the next case if they stayed.
        engine->destroyImmediate(emitter);
        engine->destroyImmediate(zone);
        if (target) engine->destroyImmediate(*target);
    }
}

TEST_F(LinesTest, SightLineFollowsBothEnds) {
    GameObject& a = engine->createObject("Shooter");
    GameObject& b = engine->createObject("Target");
    GameObject& holder = engine->createObject("Line");
    holder.transform().setPosition({5, 0, 0});
    LineRenderer& line = holder.addComponent<LineRenderer>();
    // With local positions and a holder at x = 5, end points written without conversion would
    // appear 5 units off. The checks therefore read world positions.
    line.useWorldSpace = false;
    SniperLineDrawing& drawing = holder.addComponent<SniperLineDrawing>();
    drawing.line = &line;
    drawing.gameObject1 = &a;
    engine->run(1);
    EXPECT_EQ(line.positionCount(), 0u) << "one end missing: nothing drawn";

    drawing.gameObject2 = &b;
    a.transform().setPosition({0, 1, 0});
    b.transform().setPosition({0, 1, 30});
    engine->run(1);
    ASSERT_EQ(line.positionCount(), 2u);
    EXPECT_LT(glm::length(line.worldPosition(0) - Vec3(0, 1, 0)), 1e-4f);
    EXPECT_LT(glm::length(line.worldPosition(1) - Vec3(0, 1, 30)), 1e-4f);

    // Moves one end after the line was drawn, to show that the ends are read again on later
    // frames.
    b.transform().setPosition({2, 0, 12});
    engine->run(1);
    EXPECT_LT(glm::length(line.worldPosition(1) - Vec3(2, 0, 12)), 1e-4f);
}

TEST_F(LinesTest, CutSceneMuzzleFlashLightsWhileTheBulletPasses) {
    GameObject& gate = wall("MuzzleGate", {0, 0, 0}, {1, 1, 1});
    gate.getComponent<BoxCollider>()->setIsTrigger(true);
    GameObject& flash = engine->createObject("Flash");
    flash.setActive(false);
    gate.addComponent<muzzlescript>().Muzzle = &flash;

    // Flies one bullet through the gate and returns one character per frame, '#' while the flash
    // is on. The 13 steps run from z = -3 to z = 3.
    auto fly = [&](const std::string& tag) {
        GameObject& bullet = engine->createObject("Bullet");
        bullet.setTag(tag);
        bullet.transform().setPosition({0, 0, -3});
        bullet.addComponent<SphereCollider>().setRadius(0.1f);
        // Kinematic, because the test sets the position itself and physics must not move the body
        // as well.
        bullet.addComponent<Rigidbody>().setIsKinematic(true);
        std::string trace;
        for (int i = 0; i <= 12; ++i) {
            bullet.transform().setPosition({0, 0, -3.0f + 0.5f * static_cast<float>(i)});
            engine->run(1);
            trace += flash.activeSelf() ? '#' : '.';
        }
        engine->destroyImmediate(bullet);
        return trace;
    };
    // Inside the gate (|z| < 0.6) from z = -0.5 to 0.5.
    EXPECT_EQ(fly("cutbullet"), ".....###.....");
    EXPECT_EQ(fly("Untagged"), ".............");
}

// The eject cut-scene stands at the rifle's muzzle, where the finishing shot's bullet sets off:
// a live body flying through the cut-scene's trigger neither hears it nor lights the flash.
TEST_F(LinesTest, TheCutSceneLayerTouchesNothingOfTheLiveScene) {
    // Listens on the bullet's side, so the test sees contact from both partners and not just
    // through the flash.
    struct Ears : Behaviour {
        int heard = 0;
        void onTriggerEnter(Collider&) override { ++heard; }
    };
    GameObject& gate = wall("MuzzleGate", {0, 0, 0}, {1, 1, 1}, PhysicsLayer::CutScene);
    gate.getComponent<BoxCollider>()->setIsTrigger(true);
    GameObject& flash = engine->createObject("Flash");
    flash.setActive(false);
    gate.addComponent<muzzlescript>().Muzzle = &flash;

    // Both flights carry the tag that lights the flash, so the layer alone decides the outcome.
    // The result pairs the number of trigger entries with whether the flash was ever on.
    auto fly = [&](int layer) {
        GameObject& bullet = engine->createObject("Bullet");
        bullet.setTag("cutbullet");
        bullet.setLayer(layer);
        bullet.transform().setPosition({0, 0, -3});
        bullet.addComponent<SphereCollider>().setRadius(0.1f);
        bullet.addComponent<Rigidbody>().setIsKinematic(true);
        Ears& ears = bullet.addComponent<Ears>();
        bool lit = false;
        for (int i = 0; i <= 12; ++i) {
            bullet.transform().setPosition({0, 0, -3.0f + 0.5f * static_cast<float>(i)});
            engine->run(1);
            lit = lit || flash.activeSelf();
        }
        // Copied out first, because the component dies with the bullet.
        const int heard = ears.heard;
        engine->destroyImmediate(bullet);
        return std::make_pair(heard, lit);
    };
    EXPECT_EQ(fly(PhysicsLayer::Scenery), std::make_pair(0, false)) << "a live body went through unseen";
    EXPECT_EQ(fly(PhysicsLayer::CutScene), std::make_pair(1, true)) << "the cut-scene's own bullet lights it";
}

}  // namespace

/*
 * Checks how a camera maps world points to the screen and back, how the main camera is chosen, and
 * how a particle burst ends. The camera tests share a fixture with one camera at (0, 2, -10)
 * looking along +z; the expected centre (960, 540) is that of a 1920 by 1080 screen.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/render/RenderWorld.hpp"

using namespace platform;

namespace {
struct CameraTest : ::testing::Test {
    Engine engine;
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject& go = engine.createObject("Cam");
        go.transform().setPosition({0, 2, -10});
        cam = &go.addComponent<Camera>();
        cam->fieldOfView = 60;
    }
};
}  // namespace

TEST_F(CameraTest, PointAheadLandsInScreenCentreAndRoundTrips) {
    const Vec3 s = cam->worldToScreenPoint({0, 2, 10});
    EXPECT_NEAR(s.x, 960, 0.5f);
    EXPECT_NEAR(s.y, 540, 0.5f);
    // Screen z is the distance ahead of the camera: 10 - (-10) = 20.
    EXPECT_NEAR(s.z, 20, 1e-3f);
    const Vec3 w = cam->screenToWorldPoint({1500, 200, 35});
    const Vec3 back = cam->worldToScreenPoint(w);
    EXPECT_NEAR(back.x, 1500, 0.05f);
    EXPECT_NEAR(back.y, 200, 0.05f);
    EXPECT_NEAR(back.z, 35, 1e-3f);
}

TEST_F(CameraTest, RightAndUpOnScreenMatchTheWorldFrame) {
    // +x is right and +y up on screen (origin bottom-left).
    EXPECT_GT(cam->worldToScreenPoint({3, 2, 10}).x, 960);
    EXPECT_GT(cam->worldToScreenPoint({0, 5, 10}).y, 540);
    cam->transform().setEulerAngles({0, 90, 0});  // now looking along +x
    EXPECT_NEAR(cam->worldToScreenPoint({10, 2, -10}).x, 960, 0.5f);
}

TEST_F(CameraTest, NarrowerFieldOfViewMagnifies) {
    const float wide = cam->worldToScreenPoint({1, 2, 90}).x - 960;
    cam->setFieldOfView(10);
    const float narrow = cam->worldToScreenPoint({1, 2, 90}).x - 960;
    // Size on screen goes with 1 / tan(half the angle), so going from 60 to 10 degrees magnifies
    // about 6.6 times.
    EXPECT_NEAR(narrow / wide, std::tan(glm::radians(30.0f)) / std::tan(glm::radians(5.0f)), 0.01f);
}

TEST_F(CameraTest, MainCameraPrefersTagThenLowestDepth) {
    GameObject& other = engine.createObject("Weapon");
    auto& weaponCam = other.addComponent<Camera>();
    weaponCam.depth = -5;
    // Neither camera has been tagged by the test yet, so the lower depth wins; the tag then
    // decides main, while allCameras still puts the lowest depth first.
    EXPECT_EQ(Camera::main(), &weaponCam);
    cam->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCameras().front(), &weaponCam);
    other.setActive(false);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(ParticleSystem, BurstsAgeAndDie) {
    Engine engine;
    GameObject& go = engine.createObject("Smoke");
    auto& ps = go.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.burstCount = 20;
    ps.rateOverTime = 0;
    ps.startLifetime = 0.5f;
    // With a rate of 0, the 20 particles come from the burst alone and exist before any frame
    // runs.
    ps.play();
    EXPECT_EQ(ps.particles().size(), 20u);
    engine.runFor(1.2);  // past the 1 s duration and every lifetime
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.isAlive());
}

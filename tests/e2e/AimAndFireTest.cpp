// The player's hands on a real mission: a finger drags the look pad until the view turns onto a
// crate, another drags the zoom slider to the top, a tap on the fire button shoots, and the
// crate takes the hit. Every step is a pointer event into the UI, as on a phone.
#include "BotTest_Support.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/KillCamSequence.hpp"
#include "util/PhysicsLayers.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace {

struct AimAndFire : bottest::BotFixture {
    Vec2 centreOf(const std::string& path) {
        GameObject* g = engine->find(path);
        EXPECT_NE(g, nullptr) << path;
        if (!g) return Vec2(0.0f);
        const auto c = g->getComponent<RectTransform>()->worldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    float degreesOff(const Vec3& point) {
        Camera* cam = Camera::main();
        return math::angle(cam->transform().forward(), point - cam->transform().position());
    }
    // One finger on the look pad, moved a little each frame until the middle of the view is
    // within `within` degrees of `point` (gain: pixels per radian of error, step: most pixels
    // a frame); then the finger lifts and the view settles, and the aim is checked again.
    void lookAt(const Vec3& point, float within, float gain, float step) {
        Camera* cam = Camera::main();
        auto& es = engine->system<EventSystem>();
        for (int round = 0; round < 8; ++round) {
            Vec2 finger(900.0f, 500.0f);
            es.pointerDown(7, finger);
            bot->frame();
            for (int i = 0; i < 900 && degreesOff(point) > within * 0.5f; ++i) {
                const Vec3 local = cam->transform().inverseTransformDirection(point - cam->transform().position());
                finger += Vec2(std::clamp(std::atan2(local.x, local.z) * gain, -step, step),
                               std::clamp(std::atan2(local.y, local.z) * gain, -step, step));
                es.pointerMove(7, finger);
                bot->frame();
            }
            es.pointerUp(7, finger);
            for (int i = 0; i < 30; ++i) bot->frame();
            if (degreesOff(point) <= within) return;
        }
    }
    void zoomAllTheWay() {
        auto& es = engine->system<EventSystem>();
        Vec2 handle = centreOf("UI/HUD/Zoom/Handle");
        es.pointerDown(8, handle);
        bot->frame();
        for (int i = 0; i < 40; ++i) {
            handle += Vec2(0.0f, 30.0f);
            es.pointerMove(8, handle);
            bot->frame();
        }
        es.pointerUp(8, handle);
        for (int i = 0; i < 90; ++i) bot->frame();
    }
    void tapFire() {
        auto& es = engine->system<EventSystem>();
        const Vec2 fire = centreOf("UI/HUD/FireButton");
        es.pointerDown(9, fire);
        bot->frame();
        es.pointerUp(9, fire);
        for (int i = 0; i < 10; ++i) bot->frame();
    }
    // A head-sized breakable ball `distance` metres out, a little to the right of the view and
    // up in the clear air above the street.
    Ref<BreakableProp> head(const std::string& name, float distance, float right) {
        Camera* cam = Camera::main();
        const Vec3 eye = cam->transform().position();
        Vec3 ahead = cam->transform().forward();
        ahead.y = 0;
        ahead = glm::normalize(ahead);
        const Vec3 side = glm::normalize(glm::cross(Vec3(0, 1, 0), ahead));
        GameObject& ball = engine->createObject(name);
        ball.setLayer(PhysicsLayer::Breakables);
        ball.transform().setPosition(eye + ahead * distance + side * right - Vec3(0, 8.0f, 0));
        ball.addComponent<SphereCollider>().setRadius(0.12f);
        auto& prop = ball.addComponent<BreakableProp>();
        prop.hitPoints = 1.0f;
        return Ref<BreakableProp>(&prop);
    }
};

}  // namespace

TEST_F(AimAndFire, DragTheLookPadZoomAndTapFireHitsACrate) {
    openLevelPastTraining(0);
    ASSERT_TRUE(bot->pressStart());
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);

    // A crate 30 m away above the street, well to the right of where the view starts, in clear view.
    const Vec3 eye = cam->transform().position();
    Vec3 ahead = cam->transform().forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), ahead));
    const Vec3 cratePos = eye + ahead * 30.0f + right * 12.0f - Vec3(0, 1.5f, 0);
    GameObject& crate = engine->createObject("TestCrate");
    crate.setLayer(PhysicsLayer::Breakables);
    crate.transform().setPosition(cratePos);
    crate.addComponent<BoxCollider>().setSize(Vec3(2.5f));
    auto& prop = crate.addComponent<BreakableProp>();
    prop.hitPoints = 1.0f;
    Ref<BreakableProp> propRef(&prop);
    bot->frame();
    const float startOff = degreesOff(cratePos);
    ASSERT_GT(startOff, 15.0f);
    RaycastHit clear;
    ASSERT_TRUE(Physics::raycast(eye, cratePos - eye, clear, 500.0f));
    ASSERT_EQ(&clear.collider->gameObject(), &crate) << "nothing stands between the rooftop and the crate";

    // Look: one finger on the pad, moved a little each frame towards the crate.
    auto& es = engine->system<EventSystem>();
    Vec2 finger(900.0f, 500.0f);
    es.pointerDown(7, finger);
    bot->frame();
    for (int i = 0; i < 600 && degreesOff(cratePos) > 0.4f; ++i) {
        const Vec3 local = cam->transform().inverseTransformDirection(cratePos - cam->transform().position());
        const float yawErr = std::atan2(local.x, local.z), pitchErr = std::atan2(local.y, local.z);
        finger += Vec2(std::clamp(yawErr * 400.0f, -25.0f, 25.0f), std::clamp(pitchErr * 400.0f, -25.0f, 25.0f));
        es.pointerMove(7, finger);
        bot->frame();
    }
    es.pointerUp(7, finger);
    bot->frame();
    EXPECT_LT(degreesOff(cratePos), 1.0f) << "the look pad turned the view onto the crate";

    // Zoom: drag the slider's handle all the way up.
    const float fovBefore = cam->fieldOfView;
    Vec2 handle = centreOf("UI/HUD/Zoom/Handle");
    es.pointerDown(8, handle);
    bot->frame();
    for (int i = 0; i < 40; ++i) {
        handle += Vec2(0.0f, 30.0f);
        es.pointerMove(8, handle);
        bot->frame();
    }
    es.pointerUp(8, handle);
    for (int i = 0; i < 90; ++i) bot->frame();
    EXPECT_LT(cam->fieldOfView, fovBefore * 0.5f) << "full zoom narrows the view";

    // Fine aim through the scope, then fire with a tap on the button.
    es.pointerDown(7, finger);
    bot->frame();
    for (int i = 0; i < 600 && degreesOff(cratePos) > 0.05f; ++i) {
        const Vec3 local = cam->transform().inverseTransformDirection(cratePos - cam->transform().position());
        finger += Vec2(std::clamp(std::atan2(local.x, local.z) * 3000.0f, -10.0f, 10.0f),
                       std::clamp(std::atan2(local.y, local.z) * 3000.0f, -10.0f, 10.0f));
        es.pointerMove(7, finger);
        bot->frame();
    }
    es.pointerUp(7, finger);
    for (int i = 0; i < 150; ++i) bot->frame();  // the rifle settles and is ready
    const Vec2 fire = centreOf("UI/HUD/FireButton");
    es.pointerDown(9, fire);
    bot->frame();
    es.pointerUp(9, fire);
    for (int i = 0; i < 10; ++i) bot->frame();
    ASSERT_TRUE(propRef);
    EXPECT_TRUE(propRef->broken()) << "the shot landed on the crate";
}

// At full zoom a head 150 m away under the crosshair is hit, also by the shot right after one
// that kicked the view (the crosshair and the bullet must agree while the kick settles).
TEST_F(AimAndFire, AHeadUnderTheCrosshairAtFullZoomIsHitAt150Metres) {
    openLevelPastTraining(0);
    ASSERT_TRUE(bot->pressStart());
    Ref<BreakableProp> first = head("FirstHead", 150.0f, 4.0f);
    Ref<BreakableProp> second = head("SecondHead", 150.0f, 7.0f);
    bot->frame();
    const Vec3 at1 = first->transform().position(), at2 = second->transform().position();
    RaycastHit clear;
    const Vec3 eye = Camera::main()->transform().position();
    ASSERT_TRUE(Physics::raycast(eye, at1 - eye, clear, 500.0f));
    ASSERT_EQ(&clear.collider->gameObject(), &first->gameObject()) << "nothing stands in the way";

    lookAt(at1, 1.0f, 400.0f, 25.0f);
    zoomAllTheWay();
    // The crosshair's middle on the ball: well inside its 0.046 degree half-width.
    lookAt(at1, 0.012f, 3000.0f, 10.0f);
    for (int i = 0; i < 150; ++i) bot->frame();
    tapFire();
    EXPECT_TRUE(first->broken()) << "the first head was hit";

    // Straight on to the next one while the view still settles from the kick.
    lookAt(at2, 0.012f, 3000.0f, 10.0f);
    const WeaponBehavior* rifle = engine->findObjectOfType<WeaponBehavior>();
    ASSERT_NE(rifle, nullptr);
    while (Time::time() - rifle->shootStartTime < rifle->fireRate + 0.05f) {
        lookAt(at2, 0.012f, 3000.0f, 10.0f);
        bot->frame();
    }
    tapFire();
    EXPECT_TRUE(second->broken()) << "the second head was hit";
}

// On a desktop the wheel and the gamepad's zoom trigger zoom from the first moment of the
// mission, as the slider does, not only once a reload has been through.
TEST_F(AimAndFire, WheelAndTriggerZoomFromTheStart) {
    openLevelPastTraining(0);
    ASSERT_TRUE(bot->pressStart());
    Camera* cam = Camera::main();
    const float unzoomed = cam->fieldOfView;
    auto* slider = engine->findObjectOfType<TaviCustomeSlider::SliderController>();
    ASSERT_NE(slider, nullptr);

    Input::addScroll({0.0f, 1.0f});
    for (int i = 0; i < 60; ++i) bot->frame();
    EXPECT_GT(slider->sliderValue, 0.0f) << "one wheel notch is one zoom step";
    EXPECT_LT(cam->fieldOfView, unzoomed - 1.0f);

    Input::addScroll({0.0f, -1.0f});
    for (int i = 0; i < 60; ++i) bot->frame();
    EXPECT_EQ(slider->sliderValue, 0.0f);
    EXPECT_NEAR(cam->fieldOfView, unzoomed, 0.1f);

    Input::setAxis("Joystick Zoom", 1.0f);
    for (int i = 0; i < 90; ++i) bot->frame();
    EXPECT_FLOAT_EQ(slider->sliderValue, 1.0f) << "the trigger pulled all the way is full zoom";
    EXPECT_LT(cam->fieldOfView, unzoomed * 0.5f);
    Input::setAxis("Joystick Zoom", 0.0f);
    bot->frame();
}

// The finishing shot of the first level: the kill camera shows the victim whole (head and feet
// in view, the body near the middle), and Space once the hit has landed ends the slow motion at
// once, with time and the physics step as the sequence leaves them at its end.
TEST_F(AimAndFire, KillCameraFramesTheVictimWholeAndATapSkipsIt) {
    openLevelPastTraining(0);
    ASSERT_TRUE(bot->pressStart());
    auto* sequence = engine->findObjectOfType<KillCamSequence>();
    ASSERT_NE(sequence, nullptr);
    const float stepBefore = Time::fixedDeltaTime();
    GameObject* victim = nullptr;
    for (int round = 0; round < 12 && !sequence->isRunning(); ++round) {
        auto targets = bot->requiredTargets();
        if (targets.empty()) break;
        victim = targets.front();
        bot->shootAt(victim, longshot::LevelBot::Part::Head);
        for (int i = 0; i < 30 && !sequence->isRunning(); ++i) bot->frame();
    }
    ASSERT_TRUE(sequence->isRunning()) << "the last kill went to the bullet camera";
    // The drawn rifle plays the round's eject over the bullet's start, then hands over to the
    // bullet camera.
    GameObject* eject = engine->find("PlayerRig/CharPos/BulletEject");
    GameObject* ejectCam = engine->find("PlayerRig/CharPos/BulletEject/EjectCamera");
    ASSERT_NE(eject, nullptr);
    ASSERT_NE(ejectCam, nullptr);
    for (int i = 0; i < 30 && !eject->activeSelf(); ++i) bot->frame();
    EXPECT_TRUE(eject->activeSelf()) << "the eject shows as the bullet sets off";
    EXPECT_TRUE(ejectCam->activeInHierarchy());
    // The eject camera looks the way the shot went (the flying bullet itself faces back).
    Vec3 shot = victim->transform().position() - engine->find("PlayerRig")->transform().position();
    Vec3 look = ejectCam->transform().forward();
    shot.y = look.y = 0.0f;
    EXPECT_LT(math::angle(look, shot), 30.0f) << "the eject camera faces down range";
    const float ejectFrom = Time::time();
    for (int i = 0; i < 4000 && ejectCam->activeSelf(); ++i) bot->frame();
    EXPECT_FALSE(ejectCam->activeSelf()) << "the eject camera gives way";
    EXPECT_NEAR(Time::time() - ejectFrom, 3.1f, 0.25f) << "after 3.1 s of game time";
    EXPECT_TRUE(engine->find("BulletRig/BulletCam")->activeSelf());
    for (int i = 0; i < 4000 && !sequence->killCamShowing(); ++i) bot->frame();
    ASSERT_TRUE(sequence->killCamShowing());

    // Head and feet inside the kill camera's view, the middle of the body near its middle.
    Camera* killCam = engine->find("KillCamera")->getComponent<Camera>();
    ASSERT_NE(killCam, nullptr);
    Vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* r : victim->getComponentsInChildren<MeshRenderer>()) {
        Vec3 a, b;
        r->worldBounds(a, b);
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    ASSERT_GT(hi.y - lo.y, 1.2f) << "a standing person";
    const Vec3 mid = (lo + hi) * 0.5f;
    const Vec3 top = killCam->worldToViewportPoint(Vec3(mid.x, hi.y, mid.z));
    const Vec3 feet = killCam->worldToViewportPoint(Vec3(mid.x, lo.y, mid.z));
    const Vec3 centre = killCam->worldToViewportPoint(mid);
    EXPECT_GT(feet.z, 0.0f);
    EXPECT_LT(top.y, 1.0f) << "the head is in view";
    EXPECT_GT(feet.y, 0.0f) << "the feet are in view";
    EXPECT_NEAR(centre.y, 0.5f, 0.15f);
    EXPECT_NEAR(centre.x, 0.5f, 0.2f);

    Ref<Bullet> bullet(engine->findObjectOfType<Bullet>(true));
    for (int i = 0; i < 2000 && bullet && !bullet->isTargetHit && sequence->isRunning(); ++i) bot->frame();
    ASSERT_TRUE(sequence->isRunning()) << "still in the kill camera once the hit has landed";
    Input::setKey("space", true);
    bot->frame();
    Input::setKey("space", false);
    bot->frame();
    EXPECT_FALSE(sequence->isRunning()) << "Space skipped to the end";
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), stepBefore);
    EXPECT_TRUE(bot->waitForResult(20.0));
}

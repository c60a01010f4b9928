// The player's hands on a real mission: a finger drags the look pad until the view turns onto a
// crate, another drags the zoom slider to the top, a tap on the fire button shoots, and the
// crate takes the hit. Every step is a pointer event into the UI, as on a phone.
#include "BotTest_Support.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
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
};

}  // namespace

TEST_F(AimAndFire, DragTheLookPadZoomAndTapFireHitsACrate) {
    openLevel(0);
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
    crate.setLayer(1);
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

// The set-piece range played through the player's hands: a finger on the look pad, the zoom
// slider dragged up, a tap on the fire button. A shot barrel sets off its neighbours; a shot
// tyre stops the car and wins; the drone, the level's one required kill, goes to the bullet camera
// and blows up when the slow bullet lands.
#include <functional>

#include "BotTest_Support.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace {

struct SetPieceRange : bottest::BotFixture {
    WeaponBehavior* rifle = nullptr;

    void openRange() {
        longshot::prepareSelection(0, 0);
        auto r = scenes().loadSceneNow("tests/SetPieceRange");
        ASSERT_TRUE(r.ok) << r.error;
        engine->run(2);
        bot = std::make_unique<longshot::LevelBot>(*engine);
        ASSERT_TRUE(bot->pressStart());
        rifle = engine->findObjectOfType<WeaponBehavior>();
        ASSERT_NE(rifle, nullptr);
    }
    GameObject* range(const std::string& path) { return find("Levels/Range/" + path); }

    Vec2 centreOf(const std::string& path) {
        GameObject* g = find(path);
        EXPECT_NE(g, nullptr) << path;
        if (!g) return Vec2(0.0f);
        const auto c = g->getComponent<RectTransform>()->worldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    float degreesOff(const Vec3& point) {
        Camera* cam = Camera::main();
        return math::angle(cam->transform().forward(), point - cam->transform().position());
    }
    // Both the crosshair's line and the rifle's own land on `target` (or something below it).
    bool onTarget(GameObject& target) {
        Camera* cam = Camera::main();
        for (const Vec3& d : {cam->transform().forward(), rifle->transform().forward()}) {
            RaycastHit hit;
            if (!Physics::raycast(cam->transform().position(), d, hit, rifle->range, rifle->bulletMask)) return false;
            GameObject& got = hit.collider->gameObject();
            if (&got != &target && !got.transform().isChildOf(target.transform())) return false;
        }
        return true;
    }
    bool rifleReady() { return Time::time() - rifle->shootStartTime > rifle->fireRate + 0.1 && rifle->bulletsLeft > 0; }

    // One finger on the look pad keeps the middle of the view on `where()`, which may move; with
    // `fire`, a second finger taps the fire button once the aim lies on `target`. True when a shot
    // went (with `fire`) or the view came within `within` degrees (without).
    bool track(const std::function<Vec3()>& where, GameObject* target, float within, float gain, float step, int frames,
               bool fire) {
        Camera* cam = Camera::main();
        auto& es = engine->system<EventSystem>();
        Vec2 finger(900.0f, 500.0f);
        es.pointerDown(7, finger);
        bot->frame();
        bool done = false;
        for (int i = 0; i < frames && !done; ++i) {
            const Vec3 point = where();
            const Vec3 local = cam->transform().inverseTransformDirection(point - cam->transform().position());
            finger += Vec2(std::clamp(std::atan2(local.x, local.z) * gain, -step, step),
                           std::clamp(std::atan2(local.y, local.z) * gain, -step, step));
            if (std::fabs(finger.x - 900.0f) > 500.0f || std::fabs(finger.y - 500.0f) > 300.0f) {
                // Out of room on the pad: lift and put the finger down again in the middle.
                es.pointerUp(7, finger);
                bot->frame();
                finger = Vec2(900.0f, 500.0f);
                es.pointerDown(7, finger);
            }
            es.pointerMove(7, finger);
            bot->frame();
            if (fire) {
                if (target && rifleReady() && onTarget(*target)) {
                    const int before = rifle->bulletsLeft;
                    const Vec2 button = centreOf("UI/HUD/FireButton");
                    es.pointerDown(9, button);
                    bot->frame();
                    es.pointerUp(9, button);
                    bot->frame();
                    done = rifle->bulletsLeft < before;
                }
            } else {
                done = degreesOff(point) < within;
            }
        }
        es.pointerUp(7, finger);
        bot->frame();
        return done;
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
    // Turn onto the target unzoomed, bring the scope up, then aim finely and shoot.
    bool shoot(GameObject& target, const std::function<Vec3()>& where) {
        track(where, nullptr, 1.0f, 400.0f, 25.0f, 900, false);
        zoomAllTheWay();
        return track(where, &target, 0.0f, 3000.0f, 10.0f, 1800, true);
    }
};

}  // namespace

TEST_F(SetPieceRange, AShotBarrelSetsOffTheChain) {
    openRange();
    Ref<ExplosiveObject> fuse(range("BarrelChain/Fuse")->getComponent<ExplosiveObject>());
    Ref<ExplosiveObject> second(range("BarrelChain/Second")->getComponent<ExplosiveObject>());
    Ref<ExplosiveObject> third(range("BarrelChain/Third")->getComponent<ExplosiveObject>());
    ASSERT_TRUE(fuse && second && third);
    ASSERT_EQ(second->gameObject().layer(), 29) << "only a blast sets these off";
    GameObject& target = fuse->gameObject();
    const Vec3 at = target.transform().position();
    ASSERT_TRUE(shoot(target, [at] { return at; }));
    Ref<ExplosiveObject> all[3] = {fuse, second, third};
    bool blown[3] = {false, false, false};
    for (int i = 0; i < 120; ++i) {
        bot->frame();
        for (int k = 0; k < 3; ++k)
            if (!all[k] || all[k]->blasts() > 0) blown[k] = true;
    }
    EXPECT_TRUE(blown[0]) << "the shot barrel";
    EXPECT_TRUE(blown[1]) << "its neighbour";
    EXPECT_TRUE(blown[2]) << "and the next";
}

TEST_F(SetPieceRange, AShotTyreStopsTheCarAndWins) {
    openRange();
    GameObject* jeep = range("Jeep");
    ASSERT_NE(jeep, nullptr);
    auto* drive = jeep->getComponent<PathFollower>();
    ASSERT_TRUE(drive->isMoving());
    // The tyre on the side that faces the rooftop.
    const Vec3 eye = Camera::main()->transform().position();
    GameObject* tyre = nullptr;
    for (const char* name : {"Wheel0", "Wheel1", "Wheel2", "Wheel3"}) {
        GameObject& w = jeep->transform().find(name)->gameObject();
        if (!tyre || glm::length(w.transform().position() - eye) < glm::length(tyre->transform().position() - eye))
            tyre = &w;
    }
    Ref<GameObject> aim(tyre);
    ASSERT_TRUE(shoot(*tyre, [aim] { return aim ? aim->transform().position() : Vec3(0.0f); }));
    bot->frame();
    EXPECT_FALSE(drive->isMoving()) << "the car stopped";
    EXPECT_FALSE(jeep->getComponent<SimpleVehicle>()->isActive);
    ASSERT_TRUE(bot->waitForResult(6.0));
    EXPECT_TRUE(bot->result().won) << "the crash wins";
}

TEST_F(SetPieceRange, TheDroneAsTheLastKillGoesToTheBulletCameraAndCompletesTheLevel) {
    openRange();
    GameObject* droneObject = range("Drone");
    ASSERT_NE(droneObject, nullptr);
    Ref<GameObject> drone(droneObject);
    Ref<ExplosiveObject> charge(droneObject->getComponent<ExplosiveObject>());
    int destroyed = 0;
    auto sub = ExplosiveObject::OnDroneDestroyed.subscribe([&] { ++destroyed; });
    ASSERT_TRUE(shoot(*droneObject, [drone] { return drone ? drone->transform().position() : Vec3(0.0f); }));
    GamePlayManager* gm = GamePlayManager::instance.get();
    ASSERT_NE(gm, nullptr);
    for (int i = 0; i < 60 && !gm->isLastBulletFired; ++i) bot->frame();
    EXPECT_TRUE(gm->isLastBulletFired) << "the bullet camera took the shot";
    ASSERT_TRUE(bot->waitForResult(60.0)) << "the mission ends";
    EXPECT_EQ(destroyed, 1) << "the slow bullet blew the drone up";
    EXPECT_TRUE(bot->result().won) << bot->result().failText;
}

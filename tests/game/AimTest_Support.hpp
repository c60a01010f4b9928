#pragma once
// A firing position built in code around the real aim controls: a 1920x1080 HUD canvas with the
// AimControls and ScopeOverlay prefabs, and a player rig (vitals, input, sights, a view rig with
// the look pad and look controller, the main camera, the weapon camera and one weapon with its
// zoom extension). Tests drive it with pointer events through the event system.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/FreshInstall.hpp"
#include "audio/GameSounds.hpp"
#include "economy/Constants.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/kit/KitCamera.hpp"
#include "platform/kit/KitComponents.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/SmoothMouseLook.hpp"
#include "weapon/TouchScriptNavy.hpp"
#include "weapon/WeaponAimComponents.hpp"
#include "weapon/WeaponBehaviourExtention.hpp"

namespace aimtest {

using namespace platform;
using TaviCustomeSlider::SliderController;

inline void registerOnce() {
    static const bool done = [] {
        registerEngineComponents(Registry::instance());
        registerKitComponents(Registry::instance());
        registerKitCameraComponents(Registry::instance());
        registerWeaponAimComponents(Registry::instance());
        return true;
    }();
    (void)done;
}

// Yaw of a rotation in degrees, -180..180.
inline float yawOf(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}
// Pitch in degrees, positive looking down.
inline float pitchOf(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    return -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * math::kRad2Deg;
}

struct AimFixture : ::testing::Test {
    std::optional<testsupport::FreshInstall> fresh;
    std::string dir;
    std::unique_ptr<Engine> engine;
    EventSystem* events = nullptr;

    GameObject* canvas = nullptr;
    GameObject* controls = nullptr;
    GameObject* overlay = nullptr;
    GameObject* player = nullptr;
    GameObject* viewRig = nullptr;
    GameObject* mainCamera = nullptr;
    GameObject* weaponCamera = nullptr;
    GameObject* weapon = nullptr;

    PlayerVitals* vitals = nullptr;
    PlayerSights* sights = nullptr;
    InputControl* input = nullptr;
    SmoothMouseLook* look = nullptr;
    TouchScriptNavy* pad = nullptr;
    SliderController* slider = nullptr;
    WeaponBehaviourExtention* lens = nullptr;

    // Stored maximum zoom of the selected weapon; a test may change it before build().
    int maxZoom = 6;

    void SetUp() override {
        fresh.emplace("aim");
        dir = fresh->dir();
        registerOnce();
        Screen::setSize(1920, 1080);
        GameSounds::registerAll();
        engine = std::make_unique<Engine>();
        events = &engine->system<EventSystem>();
    }

    void TearDown() override {
        engine.reset();
        fresh.reset();
    }

    GameObject* load(const std::string& name, Transform* parent) {
        SceneLoader loader(*engine);
        loader.setParent(parent);
        SceneLoadResult r = loader.load(name);
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok && !r.roots.empty() ? r.roots[0].get() : nullptr;
    }

    // The rig first (the controls find the player by tag as they wake), then the HUD.
    void build() {
        SessionManager::currentSelectedGunIndex = 1;
        Sniper::Constants::SetWeaponMaxZoom(0, maxZoom);

        player = &engine->createObject("Player");
        player->setTag("Player");
        vitals = &player->addComponent<PlayerVitals>();
        input = &player->addComponent<InputControl>();
        sights = &player->addComponent<PlayerSights>();
        sights->defaultFov = 60.0f;

        viewRig = &engine->createObject("ViewRig", &player->transform());
        viewRig->transform().setLocalPosition({0, 1.6f, 0});
        look = &viewRig->addComponent<SmoothMouseLook>();
        pad = &viewRig->addComponent<TouchScriptNavy>();

        mainCamera = &engine->createObject("MainCamera", &viewRig->transform());
        mainCamera->setTag("MainCamera");
        auto& cam = mainCamera->addComponent<Camera>();
        cam.fieldOfView = 60.0f;
        mainCamera->addComponent<CameraRig>();

        weaponCamera = &engine->createObject("WeaponCamera", &viewRig->transform());
        weaponCamera->addComponent<Camera>().depth = 1.0f;
        sights->weaponCameraObj = Ref<GameObject>(weaponCamera);

        weapon = &engine->createObject("Rifle", &mainCamera->transform());
        lens = &weapon->addComponent<WeaponBehaviourExtention>();
        lens->zoomFOVUPGArr = {8.0f};
        lens->touchScriptNavy = Ref<TouchScriptNavy>(pad);

        canvas = &engine->createObject("HUD");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
        canvas->addComponent<CanvasScaler>();
        overlay = load("prefabs/ui/ScopeOverlay", &canvas->transform());
        controls = load("prefabs/ui/AimControls", &canvas->transform());
        ASSERT_TRUE(overlay && controls);
        overlay->setActive(false);
        lens->zoomScopeImage = Ref<GameObject>(overlay);
        slider = engine->findObjectOfType<SliderController>();
        ASSERT_NE(slider, nullptr);
        frame();
    }

    void frame() { engine->step(1.0 / 60.0); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // Screen centre of a HUD object.
    Vec2 centreOf(const std::string& path) {
        GameObject* o = controls->transform().find(path) ? &controls->transform().find(path)->gameObject() : nullptr;
        EXPECT_NE(o, nullptr) << path;
        if (!o) return Vec2(0.0f);
        auto c = o->getComponent<RectTransform>()->worldCorners();
        return (Vec2(c[0]) + Vec2(c[2])) * 0.5f;
    }

    // A finger that goes down at `from`, crosses the drag threshold along the drag's direction
    // (the engine starts a drag only beyond it), then moves by `total` in `stepsCount` frames and
    // lifts when `lift` is set. Returns where it ended.
    Vec2 drag(int finger, Vec2 from, Vec2 total, int stepsCount = 4, bool lift = true) {
        events->pointerDown(finger, from);
        frame();
        const float len = glm::length(total);
        const Vec2 dirv = len > 0 ? total / len : Vec2(0, 1);
        Vec2 p = from + dirv * (events->dragThreshold + 1.0f);
        events->pointerMove(finger, p);
        frame();
        const int n = std::max(1, stepsCount);
        for (int i = 0; i < n; ++i) {
            p += total / static_cast<float>(n);
            events->pointerMove(finger, p);
            frame();
        }
        if (lift) {
            events->pointerUp(finger, p);
            frame();
        }
        return p;
    }

    // Moves the zoom handle by `dy` canvas units with a finger on the slider.
    void slide(float dy, int stepsCount = 1) { drag(5, centreOf("ZoomSlider"), Vec2(0, dy), stepsCount); }

    // Drags the look pad in the middle of the screen.
    void lookDrag(Vec2 total, int stepsCount = 4) { drag(1, {960, 600}, total, stepsCount); }

    float viewYaw() const { return yawOf(viewRig->transform().rotation()); }
    float viewPitch() const { return pitchOf(viewRig->transform().rotation()); }
};

}  // namespace aimtest

// The weapon screen's turntable: a drag on its area turns the weapon models while the store
// camera is at its normal view; at an upgrade's view the drag is off and the models rest.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/CameraTweener.hpp"
#include "frontend/TouchRotate.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"

using namespace platform;

namespace {

// Every step is a sixtieth of a second, which keeps the runs repeatable.
constexpr double kDt = 1.0 / 60.0;

struct Turntable : ::testing::Test {
    Engine engine;
    EventSystem& events = engine.system<EventSystem>();
    GameObject* models = nullptr;
    DragRotate* drag = nullptr;
    TouchRotate* rest = nullptr;
    Sniper::CameraTweener* camera = nullptr;

    void SetUp() override {
        Screen::reset();
        Input::reset();
        GameObject& cam = engine.createObject("StoreCamera");
        cam.setActive(false);
        camera = &cam.addComponent<Sniper::CameraTweener>();
        models = &engine.createObject("Weapons");
        // The same yaw as idleRotation below, so turned() reads 0 until something moves the
        // models.
        models->transform().setLocalEulerAngles(Vec3(0, 30, 0));

        GameObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        canvas.addComponent<CanvasScaler>();
        GameObject& pad = engine.createObject("TurnArea", &canvas.transform());
        auto& rt = pad.addComponent<RectTransform>();
        // Anchors at opposite corners with no extra size stretch the pad over the whole canvas, so
        // the press at (900, 540) lands on it. The image added next is fully transparent but still
        // gives the pointer something to hit.
        rt.anchorMin = Vec2(0.0f);
        rt.anchorMax = Vec2(1.0f);
        rt.sizeDelta = Vec2(0.0f);
        pad.addComponent<Image>().color = Color(0, 0, 0, 0);
        drag = &pad.addComponent<DragRotate>();
        drag->target = Ref<Transform>(&models->transform());

        rest = &models->addComponent<TouchRotate>();
        rest->mouseOrbit = Ref<Behaviour>(drag);
        rest->storeCamera = Ref<Sniper::CameraTweener>(camera);
        rest->idleRotation = Vec3(0, 30, 0);
        engine.step(kDt);
    }
    void TearDown() override {
        Screen::reset();
        Input::reset();
    }
    // Presses, moves in ten equal parts with a step after each, then releases. For 200 pixels that
    // is 20 a step, so the drag is seen as movement over several frames and not as one jump.
    void dragAcross(float pixels) {
        const Vec2 from(900, 540);
        events.pointerDown(0, from);
        engine.step(kDt);
        for (int i = 1; i <= 10; ++i) {
            events.pointerMove(0, from + Vec2(pixels * i / 10.0f, 0.0f));
            engine.step(kDt);
        }
        events.pointerUp(0, from + Vec2(pixels, 0.0f));
        engine.step(kDt);
    }
    // A turn to the left past zero can read as 350 instead of -10. turned() folds that back: 350 -
    // 30 = 320, and the remainder by 360 is -40.
    float yaw() const { return models->transform().localEulerAngles().y; }
    // Degrees turned from the resting 30, either way.
    float turned() const { return std::remainder(yaw() - 30.0f, 360.0f); }
};

}  // namespace

TEST_F(Turntable, ADragTurnsTheModelsAtTheNormalView) {
    dragAcross(200.0f);
    EXPECT_TRUE(drag->enabled());
    // 200 px at 0.2 degrees a pixel, less whatever the drag threshold kept back; right turns the
    // front to the right.
    EXPECT_LT(turned(), -30.0f);
    // The full 200 pixels give 40 degrees, so -41 leaves one degree of slack. The bound of -30
    // above allows for at most 50 pixels lost to the threshold.
    EXPECT_GT(turned(), -41.0f);
}

TEST_F(Turntable, AtAnUpgradesViewTheDragIsOffAndTheModelsRest) {
    dragAcross(200.0f);
    // The models are already turned away from rest here, so the check proves that they go back to
    // 30 within one step, not merely that they stop turning.
    camera->currentPositionType = Sniper::CameraPositionType::BodyCamera;
    engine.step(kDt);
    EXPECT_FALSE(drag->enabled());
    EXPECT_NEAR(turned(), 0.0f, 0.01f);
    dragAcross(200.0f);
    EXPECT_NEAR(turned(), 0.0f, 0.01f) << "no turning while the camera shows a part";

    camera->currentPositionType = Sniper::CameraPositionType::NormalCamera;
    engine.step(kDt);
    EXPECT_TRUE(drag->enabled());
    // A drag to the left gives a positive angle. It starts from rest again, so the earlier drag
    // adds nothing to it.
    dragAcross(-200.0f);
    EXPECT_GT(turned(), 30.0f);
}

TEST_F(Turntable, WhileTheModelsAreHiddenNothingChanges) {
    camera->currentPositionType = Sniper::CameraPositionType::ScopeCamera;
    // TouchRotate sits on the models' own object, so hiding them stops it as well, and the drag
    // keeps the state it had before the camera moved.
    models->setActive(false);
    engine.step(kDt);
    EXPECT_TRUE(drag->enabled());
}

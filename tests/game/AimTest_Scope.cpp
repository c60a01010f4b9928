/*
 * Checks what zooming does to the picture: the slider's value sets the lens's field of view, swaps
 * the rifle camera for the scope overlay and marks the input as zooming. The main camera eases
 * towards the new field of view, so tests run extra frames before reading it. A reload hides
 * slider and scope, and its end brings the scope back only if zooming is still held. Most reloads
 * are announced by hand through reload(); the last test lets a real weapon raise the same event.
 */
#include "AimTest_Support.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace aimtest;

namespace {

struct ScopeTest : AimFixture {
    // Depends on the prefab's child order: the visual part must stay the slider's first child.
    // Hiding it leaves the slider component itself readable.
    GameObject* sliderVisual() { return &slider->transform().child(0)->gameObject(); }
    float fov() { return mainCamera->getComponent<Camera>()->fieldOfView; }
    // The weapon announces its timed reload; the zoom side only hears the event.
    void reload(bool startOrEnd) {
        // Both signals are needed without a real weapon: the flag tells the sights, the event
        // tells the zoom side.
        sights->reloading = startOrEnd;
        WeaponBehavior::onReloadingWeapon.raise(startOrEnd);
        frame();
    }
};

}  // namespace

TEST_F(ScopeTest, ZoomingShowsTheOverlayInsteadOfTheRifleAndNarrowsTheView) {
    build();
    EXPECT_FLOAT_EQ(lens->defaultZoom, 45.0f);
    // The lens runs from 45 degrees down to the 8 that build() sets, a span of 37. Half the travel
    // gives 45 - 18.5 = 26.5.
    EXPECT_FLOAT_EQ(lens->zoomDiff, 45.0f - 8.0f);

    slide(320.0f, 4);  // half way
    EXPECT_TRUE(lens->isZoom);
    EXPECT_TRUE(input->zooming_now);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FALSE(weaponCamera->activeSelf());
    EXPECT_NEAR(lens->zoomFOV, 45.0f - 37.0f * 0.5f, 1e-3f);
    frames(120);
    EXPECT_NEAR(fov(), lens->zoomFOV, 0.05f);

    // 320 + 600 passes the 640 unit travel, so the value stops at 1 and the view at 8 degrees.
    slide(600.0f, 6);
    frames(120);
    EXPECT_NEAR(fov(), 8.0f, 0.05f);

    // Back to the bottom: rifle model again, breathing over, full field of view.
    slide(-900.0f, 6);
    EXPECT_FALSE(lens->isZoom);
    EXPECT_FALSE(input->zooming_now);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(weaponCamera->activeSelf());
    frames(120);
    // At the bottom the view returns to the sights' default of 60, not to the lens's 45.
    EXPECT_NEAR(fov(), 60.0f, 0.05f);
    EXPECT_FALSE(sights->zoomed());
}

TEST_F(ScopeTest, ReloadHidesScopeAndSliderAndRestoresThemWhileTheZoomIsHeld) {
    build();
    slide(400.0f, 4);
    frames(60);
    // 400 / 640 = 0.625, so the lens stands at 45 - 37 * 0.625 = 21.875 degrees. Both numbers must
    // come through the reload unchanged.
    const float value = slider->sliderValue;
    const float zoomFov = lens->zoomFOV;
    ASSERT_TRUE(overlay->activeSelf());

    reload(true);
    EXPECT_FALSE(sliderVisual()->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(weaponCamera->activeSelf());
    EXPECT_FALSE(sights->zoomed());
    frames(120);
    EXPECT_NEAR(fov(), 60.0f, 0.05f);  // the kit zooms out for the reload
    // The slider takes no drags while hidden.
    slide(-400.0f, 4);
    EXPECT_FLOAT_EQ(slider->sliderValue, value);

    reload(false);
    EXPECT_TRUE(sliderVisual()->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FALSE(weaponCamera->activeSelf());
    EXPECT_FLOAT_EQ(slider->sliderValue, value);
    EXPECT_FLOAT_EQ(lens->zoomFOV, zoomFov);
    // The overlay is back after one frame, but the camera still has to ease in from 60 degrees.
    frames(120);
    EXPECT_TRUE(sights->zoomed());
    EXPECT_NEAR(fov(), zoomFov, 0.05f);
}

TEST_F(ScopeTest, ReloadEndingAfterTheZoomWasLetGoKeepsTheRifleView) {
    build();
    slide(400.0f, 4);
    reload(true);
    // The slider's value is left raised, so this flag alone decides that the scope stays away.
    input->zooming_now = false;  // the zoom button came up during the reload
    reload(false);
    EXPECT_TRUE(sliderVisual()->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(weaponCamera->activeSelf());
}

TEST_F(ScopeTest, WithoutAnOverlayTheViewStillZooms) {
    build();
    lens->zoomScopeImage = nullptr;
    weaponCamera->setActive(true);
    slide(600.0f, 6);
    EXPECT_TRUE(weaponCamera->activeSelf());  // no overlay: nothing is swapped
    // The look pad still gets its full zoom divisor, 5 + 45 * 1.
    EXPECT_NEAR(pad->ZoomedTouchDrag, 50.0f, 1e-3f);
    frames(120);
    EXPECT_NEAR(fov(), 8.0f, 0.05f);
    reload(true);
    EXPECT_FALSE(sliderVisual()->activeSelf());
    EXPECT_TRUE(weaponCamera->activeSelf());
}

TEST_F(ScopeTest, WithoutLookPadTheZoomStillWorks) {
    build();
    lens->touchScriptNavy = nullptr;
    slide(600.0f, 6);
    EXPECT_TRUE(lens->isZoom);
    EXPECT_NEAR(lens->zoomFOV, 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(pad->ZoomedTouchDrag, 50.0f);  // untouched
}

TEST_F(ScopeTest, ScopeZoomsInRealTimeDuringSlowMotion) {
    build();
    Time::setTimeScale(0.1f);
    slide(600.0f, 6);
    // One real second is only a tenth of a second of game time here, too little for an ease that
    // ran on scaled time.
    frames(60);
    EXPECT_NEAR(fov(), 8.0f, 0.05f);
}

TEST_F(ScopeTest, RealWeaponReloadHidesTheScopeUntilItEnds) {
    build();
    Sniper::Constants::SetWeaponMagazine(0, 5);
    auto& rifle = weapon->addComponent<WeaponBehavior>();
    frames(160);  // past the raise and the first seconds of the level, when reloads are held back
    rifle.bulletsLeft = 2;
    // 2 rounds left in a magazine of 5, with 20 spare, leaves room for a reload that ends at 5.
    rifle.ammo = 20;
    rifle.reloadTime = 1.0f;
    slide(400.0f, 4);
    ASSERT_TRUE(overlay->activeSelf());

    bool started = false, ended = false;
    // The event carries true at the start and false at the end, so one listener records both. It
    // has to be in place before the key goes down.
    Subscription watch = WeaponBehavior::onReloadingWeapon.subscribe([&](bool on) { (on ? started : ended) = true; });
    Input::setKey("r", true);
    frame();
    Input::setKey("r", false);
    frames(2);
    ASSERT_TRUE(started) << "the weapon did not start a reload";
    EXPECT_FALSE(sliderVisual()->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_TRUE(weaponCamera->activeSelf());

    // Allows 4 seconds for a reload of 1, and stops as soon as the end is announced.
    for (int i = 0; i < 240 && !ended; ++i) frame();
    ASSERT_TRUE(ended) << "the reload did not end";
    EXPECT_TRUE(sliderVisual()->activeSelf());
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_FALSE(weaponCamera->activeSelf());
    EXPECT_EQ(rifle.bulletsLeft, 5);
    frames(120);
    EXPECT_TRUE(sights->zoomed());
}

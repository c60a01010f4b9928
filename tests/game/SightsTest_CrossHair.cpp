/*
 * Turns a camera towards people, walls and empty sky and checks how the crosshair detector reacts:
 * its colour, its warning sound and the event it raises. The fixture puts the detector on the
 * player camera and lends it an image and a short sound, and each lookAt call turns the camera,
 * runs one frame and counts a warning that started. Detection carries over from one look to the
 * next, so the order of the looks is part of what is tested. The last test replaces aiming with a
 * hit marker set on the player's vitals.
 */
#include <string>
#include <vector>

#include "SightsTest_Support.hpp"
#include "characters/CommonCharacterBehaviour.hpp"
#include "mission/GamePlayManager.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/ui/Image.hpp"
#include "weapon/ChangeCrossHair.hpp"

using namespace platform;

namespace {

// The plain pointers refer to components that live in the engine's scene, so they are valid
// between SetUp and TearDown and are filled in anew for each test.
struct CrossHairTest : sightstest::SightsFixture {
    Camera* cam = nullptr;
    ChangeCrossHair* detector = nullptr;
    Image* crosshair = nullptr;
    AudioSource* warning = nullptr;
    int warnings = 0;

    void SetUp() override {
        // The base runs first because it provides the engine that everything below is created in.
        sightstest::SightsFixture::SetUp();
        // The mission controller only lends its warning sound here.
        GameObject& gmObject = engine->createObject("GamePlay");
        gmObject.setActive(false);
        GamePlayManager& gm = gmObject.addComponent<GamePlayManager>();
        // The instance is set by hand because the controller's object is inactive.
        GamePlayManager::instance = Ref<GamePlayManager>(&gm);
        GameObject& sound = engine->createObject("EnemyInBound");
        warning = &sound.addComponent<AudioSource>();
        warning->playOnAwake = false;
        // 4000 samples at 8000 per second last half a second, so a sound started during a frame is
        // still playing when lookAt checks it right after.
        warning->clip = AudioClip::create("beep", 1, 8000, std::vector<float>(4000, 0.1f));
        gm.EnemyInBound = Ref<AudioSource>(warning);

        GameObject& hud = engine->createObject("Crosshair");
        crosshair = &hud.addComponent<Image>();
        crosshair->color = Color(0.95f, 0.94f, 0.91f, 0.8f);

        cam = &playerCamera();
        detector = &cam->gameObject().addComponent<ChangeCrossHair>();
        detector->crossHairImage = Ref<Image>(crosshair);
    }
    void TearDown() override {
        // The static reference is cleared before the base tears down, so it does not carry over
        // into the next test.
        GamePlayManager::instance = nullptr;
        sightstest::SightsFixture::TearDown();
    }

    // A person standing `distance` ahead along `yaw`, with a head collider on `layer`.
    GameObject& person(const std::string& name, float yaw, float distance, int layer) {
        GameObject& root = engine->createObject(name);
        root.setLayer(layer);
        // Yaw 0 points along positive z and positive yaw turns towards positive x: 20 m at yaw 0
        // is (0, 0, 20).
        const float r = glm::radians(yaw);
        root.transform().setPosition({distance * std::sin(r), 0, distance * std::cos(r)});
        // The behaviour sits on the root while the collider is on the head, so the detector has to
        // go from the struck head to the person.
        root.addComponent<CommonCharacterBehaviour>();
        GameObject& head = engine->createObject("Head", &root.transform());
        head.setLayer(layer);
        head.transform().setLocalPosition({0, 1.7f, 0});
        head.addComponent<SphereCollider>().setRadius(0.12f);
        return root;
    }

    // Turns the camera to `yaw` and runs one frame; counts a warning that started.
    void lookAt(float yaw) {
        cam->transform().setEulerAngles({0, yaw, 0});
        engine->run(1);
        if (warning->isPlaying()) {
            ++warnings;
            // Stopped at once, so a sound heard at the next look is a new warning and not the rest
            // of this one.
            warning->stop();
        }
    }
};

TEST_F(CrossHairTest, SweepingOntoAPersonWarnsOnceAndOnlyComingFromScenery) {
    constexpr float kWall = -30, kPerson = 0, kSky = 90;
    // At yaw -30 and 20 m the wall's centre is at about x = -10, z = 17.3, well clear of the
    // person straight ahead.
    const float w = 20 * std::sin(glm::radians(kWall)), d = 20 * std::cos(glm::radians(kWall));
    wall("Wall", {w, 1.7f, d}, {3, 3, 1});
    GameObject& target = person("Gunman", kPerson, 20, 15);
    // Records the events in order; the last entry is compared after each look, including looks in
    // which nothing changes.
    std::vector<std::pair<bool, GameObject*>> seen;
    Subscription sub = ChangeCrossHair::OnCrossHairChanged.subscribe(
        [&](bool onEnemy, GameObject* who) { seen.emplace_back(onEnemy, who); });

    struct Step {
        float yaw;
        bool detected;
        int warnings;
    };
    // The counts are running totals. The look from wall to person takes the total from 0 to 1, and
    // the one after the next wall takes it to 2. Coming back from the sky leaves it at 2, because
    // scenery has to be seen in between.
    const Step steps[] = {
        {kPerson, true, 0},                                          // starting on a person is no news
        {kWall, false, 0},  {kWall, false, 0},  {kPerson, true, 1},  // scenery to person: the warning
        {kPerson, true, 1}, {kPerson, true, 1},                      // staying on him: no repeat
        {kWall, false, 1},  {kPerson, true, 2},                      // off and back on: again
        {kSky, false, 2},   {kPerson, true, 2},                      // empty sky does not re-arm it
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        lookAt(steps[i].yaw);
        EXPECT_EQ(detector->isEnemyDetected, steps[i].detected);
        EXPECT_EQ(warnings, steps[i].warnings);
        EXPECT_EQ(crosshair->color, steps[i].detected ? detector->enemyColor : Color(0.95f, 0.94f, 0.91f, 0.8f));
        // The sights hear about the person himself, not his head collider.
        ASSERT_FALSE(seen.empty());
        // When the aim leaves him, the event carries false but still names the last person, and
        // the detector's obj keeps him too.
        EXPECT_EQ(seen.back(), std::make_pair(steps[i].detected, &target));
        EXPECT_EQ(detector->obj.get(), &target);
    }

    // The bullet camera switches the detector off: the crosshair drops its alert colour.
    lookAt(kPerson);
    // No frame runs before the colour is checked, so switching off must restore it by itself.
    detector->setEnabled(false);
    EXPECT_EQ(crosshair->color, Color(0.95f, 0.94f, 0.91f, 0.8f));
}

TEST_F(CrossHairTest, OnlyTheNearestHitOnAPersonLayerCounts) {
    struct Case {
        const char* name;
        int layer;
        bool wallInFront;
        bool detected;
    };
    const Case cases[] = {
        {"AI enemy", 13, false, true},
        {"scripted character", 15, false, true},
        {"body part without bullet time", 23, false, false},
        {"scenery layer", 0, false, false},
        {"behind a nearer wall", 15, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& p = person("Someone", 0, 30, c.layer);
        // The cover stands at 12 m and the person at 30 m on the same line, so the ray meets the
        // cover first although the person's layer counts.
        GameObject* cover = c.wallInFront ? &wall("Cover", {0, 1.7f, 12}, {2, 2, 0.5f}) : nullptr;
        lookAt(0);
        EXPECT_EQ(detector->isEnemyDetected, c.detected);
        // Removed at once, so neither the person nor the cover is left in the line of sight for
        // the next case.
        engine->destroyImmediate(p);
        if (cover) engine->destroyImmediate(*cover);
        // One look at empty space clears the detection, so a later case that expects none cannot
        // pass or fail on the state left by this one.
        lookAt(90);
    }
}

// Scenery and then sky both give no detection, which is also the starting state, so no event may
// be raised and no person remembered.
TEST_F(CrossHairTest, NothingChangesBeforeAPersonWasEverSeen) {
    wall("Wall", {0, 1.7f, 10}, {3, 3, 1});
    int raised = 0;
    Subscription sub = ChangeCrossHair::OnCrossHairChanged.subscribe([&](bool, GameObject*) { ++raised; });
    lookAt(0);
    lookAt(90);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(detector->obj);
    EXPECT_EQ(crosshair->color, Color(0.95f, 0.94f, 0.91f, 0.8f));
}

}  // namespace

namespace {

// A shot of the player's that lands marks the hit on the vitals; the crosshair shows it in its
// hit colour for the marker's time, then goes back to what it showed.
TEST_F(CrossHairTest, ALandedShotFlashesTheCrosshairForAMoment) {
    GameObject& player = engine->createObject("Vitals");
    auto& vitals = player.addComponent<PlayerVitals>();
    detector->fpsPlayer = Ref<PlayerVitals>(&vitals);
    // Lets the detector settle before its resting colour is taken as the reference for the end.
    engine->run(2);
    const Color normal = crosshair->color;
    vitals.UpdateHitTime();
    // One frame is enough for the detector to notice the marker and change the colour; the marker
    // itself is set directly, without firing a shot.
    engine->run(1);
    EXPECT_TRUE(vitals.hitMarkerShowing());
    EXPECT_FLOAT_EQ(crosshair->color.r, detector->hitColor.r);
    EXPECT_FLOAT_EQ(crosshair->color.g, detector->hitColor.g);
    EXPECT_FLOAT_EQ(crosshair->color.b, detector->hitColor.b);
    // Runs slightly past the marker's time, so the flash is over and the colour must be back to
    // the one recorded above.
    engine->runFor(vitals.hitMarkerTime + 0.05);
    EXPECT_FALSE(vitals.hitMarkerShowing());
    EXPECT_FLOAT_EQ(crosshair->color.g, normal.g);
    EXPECT_FLOAT_EQ(crosshair->color.a, normal.a);
}

}  // namespace

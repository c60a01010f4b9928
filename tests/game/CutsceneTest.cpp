// The first level's cut-scene and the camera tour, on objects built in code.
#include <gtest/gtest.h>

#include "MissionTest_Support.hpp"
#include "mission/LevelScript.hpp"
#include "platform/render/Camera.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"
#include "setpieces/CutsceneTweener.hpp"
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/cutscene.hpp"

using namespace platform;
using namespace missiontest;

namespace {

// Fixture that assembles a level script and its cut-scene from bare objects, then presses the
// start button. Everything the cut-scene has to switch on (cameras, SKIP button, tutorial) starts
// switched off, so finding it on later shows the cut-scene did it. `started` counts runs of
// OnStartGame, which lets a test tell one start from two.
struct Cutscene : MissionFixture {
    GameObject* level = nullptr;
    LevelScript* script = nullptr;
    cutscene* cs = nullptr;
    GameObject* cams[3] = {};
    GameObject* skip = nullptr;
    Level1Tutorial* tutorial = nullptr;
    int started = 0;

    // Passing fewer than three cameras leaves the remaining `cams` entries unassigned, so a test
    // that does so must not read them.
    void build(int cameras = 3) {
        level = &engine->createObject("Level");
        script = &level->addComponent<LevelScript>();
        script->HasCutscene = true;
        script->OnStartGame.addListener([this] { ++started; });
        GameObject& holder = engine->createObject("Cutscene");
        // The holder stays inactive while its cameras, button and bindings are filled in, so the
        // cut-scene does not begin half wired.
        holder.setActive(false);
        cs = &holder.addComponent<cutscene>();
        for (int i = 0; i < cameras; ++i) {
            cams[i] = &engine->createObject("Cam" + std::to_string(i));
            cams[i]->transform().setParent(&holder.transform(), false);
            cams[i]->addComponent<Camera>();
            cams[i]->setActive(false);
            cs->Cutscene_camera.emplace_back(cams[i]);
        }
        skip = &engine->createObject("Skip");
        skip->setActive(false);
        cs->SkipCutscene = Ref<GameObject>(skip);
        GameObject& t = engine->createObject("Tutorial");
        tutorial = &t.addComponent<Level1Tutorial>();
        tutorial->setEnabled(false);
        cs->Tutorial_obj = Ref<GameObject>(&t);
        // The way back to the level: the end of the cut-scene calls startGame on the script by its
        // method name, so renaming that method would break this binding.
        cs->OnCutsceneEnd.bindings.push_back(EventBinding{Ref<Component>(script), "startGame", false, Arg()});
        // The order matters: the engine runs, the start button is pressed, and only then is the
        // holder activated, so the script is already waiting when the cut-scene begins.
        engine->run(1);
        script->OnClick_StartGame();  // waits for the cut-scene
        holder.setActive(true);
    }
};

}  // namespace

// The waits add up to checkpoints at 2.1, 4.1, 7.6, 14.4 and 14.6 s. The last two bracket the end
// at 14.5 s, so lengthening or shortening a shot by more than a tenth of a second fails here.
TEST_F(Cutscene, PlaysItsThreeShotsAndStartsTheLevelAfterFourteenAndAHalfSeconds) {
    build();
    EXPECT_TRUE(cams[0]->activeSelf());
    engine->runFor(2.1);
    EXPECT_TRUE(skip->activeSelf()) << "the SKIP button comes with the second caption";
    engine->runFor(2.0);
    EXPECT_FALSE(cams[0]->activeSelf());
    EXPECT_TRUE(cams[1]->activeSelf());
    engine->runFor(3.5);
    EXPECT_TRUE(cams[2]->activeSelf());
    EXPECT_EQ(started, 0);
    engine->runFor(6.8);
    EXPECT_EQ(started, 0) << "still the last shot at 14.4 s";
    engine->runFor(0.2);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(script->started());
    EXPECT_TRUE(tutorial->enabled()) << "the first-level tutorial follows";
    EXPECT_FALSE(cs->gameObject().activeSelf());
    // Asked through the hierarchy because the cameras are children of the holder: once that is
    // off, the last camera is off too, whatever its own flag says.
    EXPECT_FALSE(cams[2]->activeInHierarchy());
}

// A skip at any point, or twice, or a skip and the end together, start the level once.
TEST_F(Cutscene, SkipDuringEachShotOrTwiceStartsTheLevelOnce) {
    // One moment at the very start, some inside each shot, and one just before the natural end at
    // 14.5 s. Each pass needs a new engine and a zeroed counter, since `started` belongs to the
    // fixture and would carry over.
    for (double at : {0.0, 1.0, 3.0, 5.0, 9.0, 14.4}) {
        SCOPED_TRACE(at);
        newEngine();
        started = 0;
        build();
        engine->runFor(at);
        cs->SkipCutScene();
        cs->SkipCutScene();
        // Longer than the whole cut-scene, so an end still pending after the skip would fire
        // within this wait and push the count to 2.
        engine->runFor(16.0);
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(script->started());
        EXPECT_TRUE(tutorial->enabled());
        EXPECT_FALSE(skip->activeSelf());
        for (GameObject* c : cams) EXPECT_FALSE(c->activeInHierarchy());
    }
}

TEST_F(Cutscene, MissingCamerasAreLeftOutAndTheLevelStillStarts) {
    build(1);
    engine->runFor(15.0);
    EXPECT_EQ(started, 1);
}

namespace {

// Fixture for the camera tour alone, with no level attached. Shots are given as pairs of marker
// transforms, and the tests read the camera's position to tell where in a shot the tour is.
struct Tour : MissionFixture {
    GameObject* cam = nullptr;
    Sniper::CutsceneTweener* tour = nullptr;
    Image* fader = nullptr;
    std::vector<GameObject*> marks;

    Transform* mark(const Vec3& at) {
        GameObject& g = engine->createObject("Mark");
        g.transform().setPosition(at);
        marks.push_back(&g);
        return &g.transform();
    }
    // The tour object is activated last, so it first wakes with its camera, fader and shot list in
    // place and begins playing without a call to Play.
    void build(std::vector<Sniper::TransitionTween> shots) {
        cam = &engine->createObject("TourCamera");
        GameObject& f = engine->createObject("Fader");
        fader = &f.addComponent<Image>();
        f.setActive(false);
        GameObject& g = engine->createObject("Tour");
        g.setActive(false);
        tour = &g.addComponent<Sniper::CutsceneTweener>();
        tour->cameraObject = Ref<Transform>(&cam->transform());
        tour->fader = Ref<Image>(fader);
        tour->CameraTransform = std::move(shots);
        g.setActive(true);
    }
};

}  // namespace

// Timeline for the 1 s shot: it ends at 1 s, stays black until 2 s, fades in until 3 s and then
// plays again. The checks fall at 1.1, 2.1, 3.2 and 3.7 s, one in each phase and one well into the
// replay.
TEST_F(Tour, OneShotReplaysWithAFadeEachTime) {
    Sniper::TransitionTween shot;
    shot.startingTransform = Ref<Transform>(mark({0, 0, 0}));
    shot.endingTransform = Ref<Transform>(mark({10, 0, 0}));
    shot.tweenDuration = 1.0f;
    build({shot});
    EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-3f);
    engine->runFor(1.1);
    EXPECT_NEAR(cam->transform().position().x, 10.0f, 1e-3f);
    EXPECT_TRUE(fader->gameObject().activeSelf()) << "the fade covers the cut";
    engine->runFor(1.0);
    EXPECT_NEAR(cam->transform().position().x, 0.0f, 1e-3f) << "back at the start of the only shot";
    engine->runFor(1.1);
    EXPECT_FALSE(fader->gameObject().activeSelf());
    // With a single shot the next index wraps round to the same one.
    EXPECT_EQ(tour->index, 0);
    engine->runFor(0.5);
    EXPECT_GT(cam->transform().position().x, 1.0f) << "the shot plays again";
}

TEST_F(Tour, AnEmptyTourDoesNothingAndShotsWithMissingTransformsArePassedOver) {
    build({});
    engine->runFor(3.0);
    EXPECT_EQ(cam->transform().position(), Vec3(0.0f));

    newEngine();
    marks.clear();
    Sniper::TransitionTween broken;  // no transforms at all
    Sniper::TransitionTween good;
    good.startingTransform = Ref<Transform>(mark({0, 5, 0}));
    good.endingTransform = Ref<Transform>(mark({0, 5, 8}));
    good.tweenDuration = 1.0f;
    build({broken, good});
    // The tour has already stepped over entry 0 on activation, before any time has passed.
    EXPECT_EQ(tour->index, 1);
    engine->runFor(1.1);
    EXPECT_NEAR(cam->transform().position().z, 8.0f, 1e-3f);
    // This reaches 4.6 s, past the end of the second showing at 4 s, so the tour has had to choose
    // its next shot twice and skipped the broken entry both times.
    engine->runFor(3.5);
    EXPECT_EQ(tour->index, 1) << "the broken shot is never played";
}

namespace {

// A level that opens with a tour: the start button opens it, its end or its SKIP starts the level.
struct LevelTour : Tour {
    LevelScript* script = nullptr;
    GameObject* skip = nullptr;
    int started = 0;

    // Builds its own tour instead of calling build(), which would activate it at once. Here the
    // tour object stays inactive until the start button fires OnGameStartCutScene, whose binding
    // calls Play; OnTourEnd then calls startGame on the script.
    void buildLevel(int shots) {
        GameObject& level = engine->createObject("Level");
        script = &level.addComponent<LevelScript>();
        script->HasCutscene = true;
        script->OnStartGame.addListener([this] { ++started; });
        std::vector<Sniper::TransitionTween> list;
        for (int i = 0; i < shots; ++i) {
            Sniper::TransitionTween s;
            // Shot i runs from z = 10i to 10i + 5, so shot 2 goes from 20 to 25 and no two shots
            // share a position.
            s.startingTransform = Ref<Transform>(mark({0, 0, 10.0f * i}));
            s.endingTransform = Ref<Transform>(mark({0, 0, 10.0f * i + 5}));
            s.tweenDuration = 2.0f;
            list.push_back(s);
        }
        cam = &engine->createObject("TourCamera");
        GameObject& f = engine->createObject("Fader");
        fader = &f.addComponent<Image>();
        f.setActive(false);
        skip = &engine->createObject("Skip");
        skip->setActive(false);
        GameObject& g = engine->createObject("Tour");
        g.setActive(false);
        tour = &g.addComponent<Sniper::CutsceneTweener>();
        tour->cameraObject = Ref<Transform>(&cam->transform());
        tour->fader = Ref<Image>(fader);
        tour->CameraTransform = std::move(list);
        tour->playOnce = true;
        tour->SkipCutscene = Ref<GameObject>(skip);
        tour->OnTourEnd.bindings.push_back(EventBinding{Ref<Component>(script), "startGame", false, Arg()});
        script->OnGameStartCutScene.bindings.push_back(EventBinding{Ref<Component>(tour), "Play", false, Arg()});
        engine->run(1);
        script->OnClick_StartGame();
    }
};

}  // namespace

TEST_F(LevelTour, ShowsEachShotOnceThenStartsTheLevel) {
    buildLevel(3);
    EXPECT_TRUE(tour->gameObject().activeSelf());
    EXPECT_TRUE(skip->activeSelf());
    EXPECT_EQ(started, 0);
    // Three shots of 2 s, each followed by a black second, then a fade of 1 s into the next: the
    // level starts 11 s in, a black second after the last shot.
    engine->runFor(2.5);
    // At 2.5 s the first shot is over and the screen is black; the index already names the shot to
    // come.
    EXPECT_EQ(tour->index, 1);
    engine->runFor(6.0);
    EXPECT_EQ(tour->index, 2);
    EXPECT_EQ(started, 0);
    // 10.9 s in, still inside the closing black second; the next wait crosses 11 s.
    engine->runFor(2.4);
    EXPECT_EQ(started, 0);
    engine->runFor(0.2);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(script->started());
    EXPECT_FALSE(tour->gameObject().activeSelf());
    EXPECT_FALSE(skip->activeSelf());
    EXPECT_FALSE(fader->gameObject().activeSelf());
    engine->runFor(10.0);
    EXPECT_EQ(started, 1) << "the tour does not come round again";
}

// A skip at any point (in a shot, in the black between two, with the end), or twice, starts the
// level once.
TEST_F(LevelTour, SkipDuringEachShotOrTwiceStartsTheLevelOnce) {
    // With shots at 0-2, 4-6 and 8-10 s, these moments hit all three shots, the black after the
    // first two (2.5 and 6.5), a fade-in (3.5) and the last instant before the end at 11 s.
    for (double at : {0.0, 1.0, 2.5, 3.5, 5.0, 6.5, 9.0, 10.98}) {
        SCOPED_TRACE(at);
        newEngine();
        marks.clear();
        started = 0;
        buildLevel(3);
        engine->runFor(at);
        tour->SkipCutScene();
        tour->SkipCutScene();
        engine->runFor(12.0);
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(tour->gameObject().activeSelf());
        EXPECT_FALSE(skip->activeSelf());
        EXPECT_FALSE(fader->gameObject().activeSelf());
        tour->Play();
        engine->runFor(4.0);
        EXPECT_FALSE(tour->gameObject().activeSelf()) << "a finished tour does not open again";
        EXPECT_EQ(started, 1);
    }
}

// One shot of 2 s plus its black second ends at 3 s: the check at 2.1 s finds the camera at the
// end mark and the level waiting, the one at 3.1 s finds it started.
TEST_F(LevelTour, OneShotPlaysOnceAndAnEmptyTourStartsTheLevelAtOnce) {
    buildLevel(1);
    engine->runFor(2.1);
    EXPECT_NEAR(cam->transform().position().z, 5.0f, 1e-3f);
    EXPECT_EQ(started, 0);
    engine->runFor(1.0);
    EXPECT_EQ(started, 1);

    newEngine();
    marks.clear();
    started = 0;
    buildLevel(0);
    engine->run(2);
    EXPECT_EQ(started, 1) << "nothing to show: the level is not held up";
    EXPECT_FALSE(skip->activeSelf());
}

// The task tutorial and the first level's one-time tutorial, on objects built in code.
#include <gtest/gtest.h>

#include "MissionTest_Support.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Input.hpp"
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/TutorialManager.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/SliderController.hpp"

using namespace platform;
using namespace missiontest;

namespace {

// Builds the scene for the task tutorial from plain objects that the engine owns. A test calls
// hud(), then manager(), and enables tm itself, so it can change settings or check the state
// before that.
struct Tutorial : MissionFixture {
    GameObject* lookPad = nullptr;
    GameObject* slider = nullptr;
    GameObject* fire = nullptr;
    GameObject* canvas = nullptr;
    // The index follows the names in manager(): 0 begin, 1 drag, 2 zoom, 3 search, 4 fire.
    // Step::panel and shownPanel() use the same numbers.
    GameObject* panels[5] = {};
    TutorialManager* tm = nullptr;

    GameObject* make(const std::string& name, bool active = true) {
        GameObject& g = engine->createObject(name);
        g.setActive(active);
        return &g;
    }
    // manager() hands the tutorial no reference to the look pad or the slider, so it has to reach
    // them through the GamePlayUIManager set up here.
    void hud() {
        GameObject* h = make("HUD");
        auto& ui = h->addComponent<GamePlayUIManager>();
        lookPad = make("LookPad");
        slider = make("Zoom");
        fire = make("FireButton");
        fire->setTag("FireButton");
        fire->addComponent<Button>();
        ui.touchController = Ref<GameObject>(lookPad);
        ui.sliderController = Ref<GameObject>(slider);
        ui.fireButton = Ref<GameObject>(fire);
    }
    void manager(std::vector<TutorialTask> sequence) {
        canvas = make("TutorialCanvas", false);
        const char* names[] = {"Begin", "Drag", "Zoom", "Search", "Fire"};
        for (int i = 0; i < 5; ++i) panels[i] = make(names[i], false);
        GameObject* level = make("Level", false);
        tm = &level->addComponent<TutorialManager>();
        // Switched off while its object is still inactive. Otherwise activating the level would
        // start the tutorial before its sequence and panels are set.
        tm->setEnabled(false);
        level->setActive(true);
        tm->tutorialSequence = std::move(sequence);
        tm->tutorialCanvas = Ref<GameObject>(canvas);
        tm->beginUI = Ref<GameObject>(panels[0]);
        tm->dragToLookUI = Ref<GameObject>(panels[1]);
        tm->slideToZoomUI = Ref<GameObject>(panels[2]);
        tm->searchForTargetUI = Ref<GameObject>(panels[3]);
        tm->fireTheBulletUI = Ref<GameObject>(panels[4]);
        engine->run(1);
    }
    // Returns the index of the one visible panel, -1 for none and 99 for more than one, so a
    // single comparison also catches overlapping panels. With panels 1 and 3 up, shown goes from
    // -1 to 1 to 99.
    int shownPanel() const {
        int shown = -1;
        for (int i = 0; i < 5; ++i)
            if (panels[i]->activeSelf()) shown = shown == -1 ? i : 99;
        return shown;
    }
};

const std::vector<TutorialTask> kFullSequence = {TutorialTask::BeginMission,  TutorialTask::DragToLookAround,
                                                 TutorialTask::SlideToZoom,   TutorialTask::SearchForTarget,
                                                 TutorialTask::FireTheBullet, TutorialTask::Finished};

}  // namespace

// Each step shows its one panel and enables only the control it teaches; the end gives both
// controls back and hides the canvas.
TEST_F(Tutorial, EachStepShowsItsPanelAndEnablesOnlyItsControl) {
    hud();
    manager(kFullSequence);
    // Enabling alone starts the first task; the loop checks it before anything has been reported.
    tm->setEnabled(true);
    ASSERT_EQ(TutorialManager::instance.get(), tm);
    struct Step {
        // look and zoom are the expected active states of the look pad and the slider during the
        // task.
        TutorialTask task;
        int panel;
        bool look, zoom;
    };
    const Step steps[] = {
        {TutorialTask::BeginMission, 0, true, true},    {TutorialTask::DragToLookAround, 1, true, false},
        {TutorialTask::SlideToZoom, 2, false, true},    {TutorialTask::SearchForTarget, 3, true, false},
        {TutorialTask::FireTheBullet, 4, false, false}, {TutorialTask::Finished, -1, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(s.task));
        EXPECT_EQ(tm->tutorialTask, s.task);
        EXPECT_EQ(shownPanel(), s.panel);
        EXPECT_EQ(lookPad->activeSelf(), s.look);
        EXPECT_EQ(slider->activeSelf(), s.zoom);
        EXPECT_TRUE(fire->activeSelf()) << "the fire button is not the task tutorial's";
        EXPECT_EQ(canvas->activeSelf(), s.task != TutorialTask::Finished);
        // Reporting the task in progress moves on to the next entry, so each later pass checks the
        // state this call led to. No frame is run in between: the switch has to happen inside
        // Report.
        TutorialManager::Report(s.task);
    }
}

// A sequence without its Finished entry still hands both controls back when it runs out.
TEST_F(Tutorial, RunningOutOfStepsRestoresTheControls) {
    hud();
    // This step turns both controls off, so a control that was not handed back would show at once.
    manager({TutorialTask::FireTheBullet});
    tm->setEnabled(true);
    EXPECT_FALSE(lookPad->activeSelf());
    EXPECT_FALSE(slider->activeSelf());
    TutorialManager::Report(TutorialTask::FireTheBullet);
    EXPECT_TRUE(lookPad->activeSelf());
    EXPECT_TRUE(slider->activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
}

TEST_F(Tutorial, OnlyTheTaskInProgressAdvances) {
    hud();
    manager(kFullSequence);
    tm->setEnabled(true);
    // These two reports go from BeginMission through DragToLookAround to SlideToZoom.
    TutorialManager::Report(TutorialTask::BeginMission);
    TutorialManager::Report(TutorialTask::DragToLookAround);
    ASSERT_EQ(tm->tutorialTask, TutorialTask::SlideToZoom);
    TutorialManager::Report(TutorialTask::DragToLookAround);  // a look drag while the slider is taught
    // A task still to come is ignored just like one already done, so a shot fired early cannot
    // skip the steps before it.
    TutorialManager::Report(TutorialTask::FireTheBullet);
    EXPECT_EQ(tm->tutorialTask, TutorialTask::SlideToZoom);
}

TEST_F(Tutorial, WithTutorialModeOffNothingShows) {
    // The mode is stored before the tutorial is enabled. With 0, enabling has to leave the
    // component switched off again, without registering an instance or showing a panel.
    Sniper::Constants::SetTutorialMode(0);
    hud();
    manager(kFullSequence);
    tm->setEnabled(true);
    EXPECT_FALSE(tm->enabled());
    EXPECT_EQ(TutorialManager::instance.get(), nullptr);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(shownPanel(), -1);
}

TEST_F(Tutorial, TheInstanceIsClearedWhenDisabledOrDestroyed) {
    hud();
    manager(kFullSequence);
    tm->setEnabled(true);
    ASSERT_TRUE(TutorialManager::instance);
    tm->setEnabled(false);
    EXPECT_FALSE(TutorialManager::instance);
    // Enabling again has to register the instance once more, which also gives the destruction
    // below something to clear.
    tm->setEnabled(true);
    ASSERT_TRUE(TutorialManager::instance);
    engine->destroy(tm->gameObject());
    // destroy() is deferred, so a frame has to pass before its effect can be checked.
    engine->run(1);
    EXPECT_FALSE(TutorialManager::instance);
    TutorialManager::Report(TutorialTask::DragToLookAround);  // nothing to advance, no crash
}

namespace {

// Puts the first level's tutorial on the same HUD. build() is used in place of manager(), so tm,
// canvas and panels stay null and shownPanel() must not be called here.
struct FirstLevelTutorial : Tutorial {
    Level1Tutorial* l1 = nullptr;
    GameObject *hints = nullptr, *zoomPanel = nullptr, *aimPanel = nullptr, *firePanel = nullptr;

    void build() {
        hud();
        hints = make("Hints", false);
        zoomPanel = make("ZoomPanel", false);
        // The first zoom switches this Image off, and the panel object itself is inactive about a
        // second later, so the panel needs an Image of its own.
        zoomPanel->addComponent<Image>();
        aimPanel = make("AimPanel", false);
        firePanel = make("FirePanel", false);
        // Built switched off, as the scene file has it, so that it runs only when enabled.
        GameObject* g = make("FirstLevelTutorial", false);
        l1 = &g->addComponent<Level1Tutorial>();
        l1->setEnabled(false);
        g->setActive(true);
        l1->tutorialCanvas = Ref<GameObject>(hints);
        l1->ZoomPanel = Ref<GameObject>(zoomPanel);
        l1->AdjustAimPanel = Ref<GameObject>(aimPanel);
        l1->FireButtonPanel = Ref<GameObject>(firePanel);
        engine->run(1);
    }
    // The lock shows in two places: here on the button, and in Level1Tutorial::fireLocked().
    bool fireInteractable() const { return fire->getComponent<Button>()->interactable; }
    // Raises the slider's static event directly, so the "Zoom" object needs no slider component.
    void zoom() { TaviCustomeSlider::SliderController::onSliderValueChange.raise(0.4f); }
    // Uses the HUD's static instance, so hud() must have run in the current engine.
    void pressHud(GameObject* button) { GamePlayUIManager::instance->ButtonDown(button); }
};

}  // namespace

TEST_F(FirstLevelTutorial, FireUnlocksFiveSecondsAfterTheFirstZoom) {
    build();
    l1->setEnabled(true);
    EXPECT_TRUE(hints->activeSelf());
    EXPECT_TRUE(zoomPanel->activeSelf());
    EXPECT_FALSE(fireInteractable());
    EXPECT_TRUE(Level1Tutorial::fireLocked());
    // The five seconds count from the zoom, not from enabling: ten seconds without a zoom unlock
    // nothing.
    engine->runFor(10.0);
    EXPECT_FALSE(fireInteractable()) << "no zoom yet, no fire";
    zoom();
    EXPECT_FALSE(zoomPanel->getComponent<Image>()->enabled());
    // Time since the zoom is 1.05 s here, when the aim panel has replaced the zoom panel, then
    // 4.95 s, still locked, and 5.05 s, unlocked.
    engine->runFor(1.05);
    EXPECT_FALSE(zoomPanel->activeSelf());
    EXPECT_TRUE(aimPanel->activeSelf());
    engine->runFor(3.9);
    EXPECT_FALSE(fireInteractable()) << "4.95 s after the zoom";
    engine->runFor(0.1);
    EXPECT_TRUE(fireInteractable());
    EXPECT_FALSE(Level1Tutorial::fireLocked());
    EXPECT_TRUE(firePanel->activeSelf());
    EXPECT_EQ(Sniper::Constants::GetTutorialMode(), true);
    // The mark is already stored at the unlock, before the fire button is pressed, so it does not
    // depend on the last panel being dismissed.
    EXPECT_EQ(StoredSettings::getInt("onetimegameplaytutorial", 0), 1);
}

// The HUD's fire button is called "FireButton"; a press of any other button leaves the panel up.
TEST_F(FirstLevelTutorial, ThePressOfTheHudsFireButtonEndsIt) {
    build();
    l1->setEnabled(true);
    zoom();
    // Just past the five-second lock, so the fire panel is showing when the buttons are pressed.
    engine->runFor(5.1);
    GameObject* reload = make("ReloadButton");
    pressHud(reload);
    EXPECT_TRUE(firePanel->activeSelf());
    pressHud(fire);
    EXPECT_FALSE(firePanel->activeSelf());
    EXPECT_FALSE(hints->activeSelf());
}

TEST_F(FirstLevelTutorial, RunsOncePerInstall) {
    build();
    l1->setEnabled(true);
    zoom();
    engine->runFor(5.1);
    pressHud(fire);

    // The pointers from the first build() belong to the old engine and must not be used until
    // build() has filled them again.
    newEngine();  // the next mission, same settings
    build();
    l1->setEnabled(true);
    // The stored mark makes enabling show nothing and lock nothing, so fire works from the start.
    EXPECT_FALSE(hints->activeSelf());
    EXPECT_TRUE(fireInteractable());
    EXPECT_FALSE(Level1Tutorial::fireLocked());
}

// The keyboard's trigger obeys the same lock as the button.
TEST_F(FirstLevelTutorial, AKeyboardFireDuringTheLockDoesNothing) {
    build();
    GameObject* player = make("Player");
    player->setTag("Player");
    player->addComponent<PlayerVitals>();
    auto& input = player->addComponent<InputControl>();
    engine->run(1);
    l1->setEnabled(true);
    // The key state is only set here; the frame that follows lets InputControl read it.
    Input::setKey("space", true);
    engine->run(1);
    EXPECT_FALSE(input.fireHold) << "locked";
    // Released during the lock, so that the later press is a new one and not a key held all the
    // way through.
    Input::setKey("space", false);
    engine->run(1);
    zoom();
    engine->runFor(5.1);
    Input::setKey("space", true);
    engine->run(1);
    EXPECT_TRUE(input.fireHold) << "unlocked at the fire step";
    // Input is static, so a key left down would carry over into the next test.
    Input::setKey("space", false);
}

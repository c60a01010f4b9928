/*
 * Walks through a list of tutorial tasks and sets up the screen for the one in progress. Enabling
 * it in tutorial mode publishes it as the shared instance and assigns the first task. From then on
 * controls call the static Report, which passes through to AssignTask and on to arrange. When the
 * list runs out, the Finished arrangement gives the controls back.
 */
#include "setpieces/TutorialManager.hpp"

#include <string>

#include "economy/Constants.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

namespace {

// An unset or vanished reference is skipped, so a scene may leave panels out.
void show(const Ref<GameObject>& r, bool on) {
    if (GameObject* g = r.get()) g->setActive(on);
}

}  // namespace

void TutorialManager::describe(TypeBuilder<TutorialManager>& t) {
    t.LS_FIELD(tutorialSequence)
        .LS_FIELD(tutorialCanvas)
        .LS_FIELD(beginUI)
        .LS_FIELD(dragToLookUI)
        .LS_FIELD(slideToZoomUI)
        .LS_FIELD(searchForTargetUI)
        .LS_FIELD(fireTheBulletUI)
        .method("AssignTask", &TutorialManager::AssignTask);
}

void TutorialManager::onEnable() {
    // Outside tutorial mode the component turns itself off before it becomes the instance, so
    // Report and isRunning find no tutorial through it.
    if (!Sniper::Constants::GetTutorialMode()) {
        setEnabled(false);
        return;
    }
    instance = this;
    AssignTask();
}

void TutorialManager::onDisable() {
    // Cleared only by its owner: if another manager has become the instance since, that one stays
    // in place.
    if (instance.get() == this) instance = nullptr;
}

void TutorialManager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void TutorialManager::AssignTask() {
    // With a list of two, the first two calls assign entries 0 and 1 and leave currentTask at 2.
    // The third call finds 2 >= 2 and finishes; a fourth changes nothing.
    if (currentTask < 0 || currentTask >= static_cast<int>(tutorialSequence.size())) {
        // Out of steps without a Finished entry: the player must not be left without aim.
        if (tutorialTask != TutorialTask::Finished) {
            tutorialTask = TutorialTask::Finished;
            arrange();
        }
        return;
    }
    tutorialTask = tutorialSequence[static_cast<size_t>(currentTask)];
    ++currentTask;
    arrange();
}

void TutorialManager::hidePanels() {
    for (auto* r : {&beginUI, &dragToLookUI, &slideToZoomUI, &searchForTargetUI, &fireTheBulletUI}) show(*r, false);
}

void TutorialManager::setControls(int lookPad, int zoomSlider) {
    GamePlayUIManager* hud = GamePlayUIManager::instance.get();
    if (!hud) return;
    if (lookPad >= 0) show(hud->touchController, lookPad == 1);
    if (zoomSlider >= 0) show(hud->sliderController, zoomSlider == 1);
}

void TutorialManager::arrange() {
    Log::debug("tutorial: task " + std::to_string(static_cast<int>(tutorialTask)));
    // Hiding all five panels first means a case only has to show its own.
    hidePanels();
    switch (tutorialTask) {
        case TutorialTask::BeginMission:
            show(tutorialCanvas, true);
            show(beginUI, true);
            break;
        case TutorialTask::DragToLookAround:
            setControls(1, 0);
            show(dragToLookUI, true);
            break;
        case TutorialTask::SlideToZoom:
            setControls(0, 1);
            show(slideToZoomUI, true);
            break;
        case TutorialTask::SearchForTarget:
            setControls(1, 0);
            show(searchForTargetUI, true);
            break;
        case TutorialTask::FireTheBullet:
            setControls(0, 0);
            show(fireTheBulletUI, true);
            break;
        case TutorialTask::Finished:
            // The fire step left both controls off; the rest of the mission needs them.
            setControls(1, 1);
            show(tutorialCanvas, false);
            break;
    }
}

void TutorialManager::Report(TutorialTask task) {
    TutorialManager* tm = instance.get();
    // A report for another task is ignored, so a control may report on every use. A repeated
    // report advances again only if the next entry is the same task.
    if (tm && tm->tutorialTask == task) tm->AssignTask();
}

bool TutorialManager::isRunning(TutorialTask task) {
    TutorialManager* tm = instance.get();
    return tm && tm->tutorialTask == task;
}

#pragma once
// The task tutorial of a tutorial level: one instruction panel at a time, and only the HUD
// controls the task needs. The controls report each finished task (TutorialManager::Report).
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

enum class TutorialTask {
    BeginMission = 0,
    DragToLookAround = 1,
    SlideToZoom = 2,
    SearchForTarget = 3,
    FireTheBullet = 4,
    Finished = 5
};

// The names a scene file may use in `tutorialSequence`.
inline const std::array<std::pair<std::string_view, TutorialTask>, 6>& enumNames(TutorialTask) {
    static const std::array<std::pair<std::string_view, TutorialTask>, 6> names{{
        {"BeginMission", TutorialTask::BeginMission},
        {"DragToLookAround", TutorialTask::DragToLookAround},
        {"SlideToZoom", TutorialTask::SlideToZoom},
        {"SearchForTarget", TutorialTask::SearchForTarget},
        {"FireTheBullet", TutorialTask::FireTheBullet},
        {"Finished", TutorialTask::Finished},
    }};
    return names;
}

class TutorialManager : public platform::Behaviour {
public:
    static inline platform::Ref<TutorialManager> instance;

    std::vector<TutorialTask> tutorialSequence;
    int currentTask = 0;  // the index of the next task to assign
    TutorialTask tutorialTask = TutorialTask::BeginMission;
    platform::Ref<platform::GameObject> tutorialCanvas;
    platform::Ref<platform::GameObject> beginUI;
    platform::Ref<platform::GameObject> dragToLookUI;
    platform::Ref<platform::GameObject> slideToZoomUI;
    platform::Ref<platform::GameObject> searchForTargetUI;
    platform::Ref<platform::GameObject> fireTheBulletUI;

    void AssignTask();
    // A control finished `task`: the tutorial advances only when that is the task in progress.
    static void Report(TutorialTask task);
    // The running tutorial's task, when one runs.
    static bool isRunning(TutorialTask task);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<TutorialManager>& t);

private:
    void arrange();
    void hidePanels();
    // The look pad and the zoom slider of the HUD.
    static void setControls(int lookPad, int zoomSlider);  // 1 on, 0 off, -1 unchanged
};

#pragma once
// The aim controls report finished tutorial tasks (a look drag, a shot) to the task tutorial
// when one runs on the level.
#include <type_traits>

#if __has_include("setpieces/TutorialManager.hpp")
#include "setpieces/TutorialManager.hpp"
#define AIM_HAS_TUTORIAL 1
#endif

namespace aimtutorial {

enum class Task { DragToLookAround, FireTheBullet };

#ifdef AIM_HAS_TUTORIAL
template <class M = ::TutorialManager>
void reportTo(Task task) {
    if constexpr (requires { M::instance->tutorialTask; M::instance->AssignTask(); }) {
        auto& tm = M::instance;
        if (!tm) return;
        using TaskEnum = std::decay_t<decltype(tm->tutorialTask)>;
        const TaskEnum wanted = task == Task::DragToLookAround ? TaskEnum::DragToLookAround : TaskEnum::FireTheBullet;
        if (tm->tutorialTask == wanted) tm->AssignTask();
    } else {
        (void)task;
    }
}
#endif

// Advances the tutorial when its current task is `task`; nothing without a tutorial.
inline void report(Task task) {
#ifdef AIM_HAS_TUTORIAL
    reportTo(task);
#else
    (void)task;
#endif
}

}  // namespace aimtutorial

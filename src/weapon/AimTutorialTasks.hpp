#pragma once
// The aim controls report finished tutorial tasks (a look drag, a shot); the task tutorial of a
// level listens while it runs.
#include "platform/core/Event.hpp"

namespace aimtutorial {

enum class Task { DragToLookAround, FireTheBullet };

// Raised with each task the player has just done; the tutorial advances when it is the one it
// asked for.
inline platform::Event<Task> OnTaskDone;

inline void report(Task task) {
    if (OnTaskDone.hasSubscribers()) OnTaskDone.raise(task);
}

}  // namespace aimtutorial

#pragma once
// The aim controls report the tutorial tasks the player has just done (a look drag, a zoom to the
// slider's target, the head in the scope, a press of the fire button); the task tutorial advances
// when it is the task in progress.
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/TutorialManager.hpp"

namespace aimtutorial {

inline void report(TutorialTask task) { TutorialManager::Report(task); }

// The first level's tutorial keeps the trigger locked until its fire step.
inline bool fireLocked() { return Level1Tutorial::fireLocked(); }

}  // namespace aimtutorial

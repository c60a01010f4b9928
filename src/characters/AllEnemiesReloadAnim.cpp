/*
 * Stages the reload cut-scene in three timed steps. At start the enemies are halted and
 * cross-faded to their reload clip, after 2.5 seconds shootAgain brings in their shoot clip, and
 * after 4 seconds finish closes the scene. CutSceneRunning on the game manager brackets the whole
 * run, so finish must run for the flag to drop again.
 */
#include "characters/AllEnemiesReloadAnim.hpp"

#include "characters/AI.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/core/Engine.hpp"
#include "platform/path/PathFollower.hpp"

using namespace platform;

namespace {
void crossFadeTo(AI& ai, const std::string& clip) {
    if (Animation* a = ai.AnimationComponent.get()) a->crossFade(clip, AllEnemiesReloadAnim::kCrossFade);
}
}  // namespace

std::vector<Ref<AI>> AllEnemiesReloadAnim::enemies() const {
    // The running level's enemies live under its root object.
    std::vector<Ref<AI>> out;
    // A missing manager or level gives an empty list; start still raises the flag and schedules
    // finish.
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return out;
    for (AI* ai : level->gameObject().getComponentsInChildren<AI>(true)) out.emplace_back(ai);
    return out;
}

void AllEnemiesReloadAnim::start() {
    if (GamePlayManager* gm = GamePlayManager::instance.get()) gm->CutSceneRunning = true;
    std::vector<Ref<AI>> list = enemies();
    for (auto& r : list) {
        AI* ai = r.get();
        if (!ai) continue;
        if (PathFollower* p = ai->getComponent<PathFollower>()) p->pause();
        crossFadeTo(*ai, ai->reloadAnim);
        ai->waypointGroup = nullptr;
        ai->wayPointHolder = nullptr;
        ai->speedAmt = 0.0f;
        ai->SetSpeed(0.0f);
    }
    // The list moves into the routine, so both clips go to the same enemies, and shootAgain tests
    // each reference again after its wait.
    startRoutine(shootAgain(std::move(list)));
    startRoutine(finish());
}

Routine AllEnemiesReloadAnim::shootAgain(std::vector<Ref<AI>> reloading) {
    co_await seconds(kShootAgainAfter);
    for (auto& r : reloading)
        if (AI* ai = r.get()) crossFadeTo(*ai, ai->shootAnim);
}

Routine AllEnemiesReloadAnim::finish() {
    co_await seconds(kCutSceneLength);
    // The manager and level are looked up afresh because either may have changed during the wait.
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr)
        callMethod(*level, "HideEnemyReloadCutScene", Arg::none());
    if (gm) gm->CutSceneRunning = false;
}

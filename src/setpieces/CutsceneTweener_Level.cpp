// The tour a level opens with: its shots once each, the HUD away while they play, a SKIP button,
// and one hand-over to the level whichever comes first, the end or the button.
#include "mission/GamePlayUIManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/tween/Tweens.hpp"
#include "setpieces/CutsceneTweener.hpp"

using namespace platform;

namespace Sniper {

void CutsceneTweener::Play() {
    if (finished_) return;
    if (!gameObject().activeSelf())
        gameObject().setActive(true);
    else if (!enabled())
        setEnabled(true);
}

void CutsceneTweener::SkipCutScene() {
    if (!playOnce) return;
    finish();
}

void CutsceneTweener::beginLevelTour() {
    showHud(false);
    if (GameObject* skip = SkipCutscene.get()) skip->setActive(true);
}

void CutsceneTweener::showHud(bool on) {
    if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) hud->gameObject().setActive(on);
}

Routine CutsceneTweener::endAfterFade() {
    co_await realSeconds(kBlackSeconds);
    finish();
}

void CutsceneTweener::finish() {
    // The last shot's end and the button may come in the same frame: one hand-over only.
    if (finished_) return;
    finished_ = true;
    sequence_.kill();
    if (Transform* cam = cameraObject.get()) Tweens::kill(*cam);
    if (Image* f = fader.get()) {
        Tweens::kill(*f);
        f->gameObject().setActive(false);
    }
    if (GameObject* skip = SkipCutscene.get()) skip->setActive(false);
    showHud(true);
    OnTourEnd.invoke();
    gameObject().setActive(false);
}

}  // namespace Sniper

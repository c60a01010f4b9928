// The bot's way through the first level's opening cut-scene (its SKIP button) and the
// tutorials that follow it, through the same controls a player uses.
#include "app/Bot.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "setpieces/Level1Tutorial.hpp"
#include "setpieces/TutorialManager.hpp"
#include "setpieces/cutscene.hpp"
#include "weapon/SliderController.hpp"

using namespace platform;

namespace longshot {

namespace {
constexpr int kButtonFinger = 3;  // the finger the bot presses buttons with
constexpr int kZoomFinger = 2;
}  // namespace

// Looks the cut-scene up afresh on each call, so no pointer is held over a frame that might remove
// it. A cut-scene that is gone, disabled or finished counts as not running.
bool LevelBot::openingRunning() const {
    cutscene* c = engine_.findObjectOfType<cutscene>();
    return c && c->isActiveAndEnabled() && !c->finished();
}

// Returns at once when nothing is running. Otherwise it taps SKIP whenever the button is there and
// lets a frame pass, until the cut-scene ends or the time is up. It gives no result, so a caller
// that must know asks openingRunning() again.
void LevelBot::playOpening(double timeout) {
    if (!openingRunning()) return;
    Deadline d = deadline("the opening cut-scene to end", timeout);
    Vec2 at;
    while (openingRunning() && !over(d)) {
        cutscene* c = engine_.findObjectOfType<cutscene>();
        GameObject* skip = c ? c->SkipCutscene.get() : nullptr;
        // SKIP may still be hidden; until it is active, rt stays null and the loop just passes
        // frames.
        auto* rt = skip && skip->activeInHierarchy() ? skip->getComponent<RectTransform>() : nullptr;
        if (rt) {
            const auto corners = rt->worldCorners();
            // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the
            // button: (100, 40) and (180, 80) give (140, 60).
            at = Vec2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
            Log::debug("bot: skipping the cut-scene");
            tapDown(kButtonFinger, at);
            // The frame between press and release lets the game see the finger down before it
            // lifts.
            frame();
            tapUp(kButtonFinger, at);
        }
        frame();
    }
}

// Gets past whatever keeps the fire button locked: the task tutorial first, when there is one,
// then the first level's own lock. Both waits are limited, so the button may still be locked on
// return.
void LevelBot::readyToFire() {
    if (TutorialManager::instance) playTutorial(30.0);
    if (!Level1Tutorial::fireLocked()) return;
    if (zoomIn(3.0)) zoomOut(3.0);
    Deadline unlock = deadline("the first level's fire button to unlock", 8.0);
    while (Level1Tutorial::fireLocked() && !over(unlock)) frame();
}

// Gives the cut-scene three frames to come up, skips it, then waits out the fire lock when no task
// tutorial is there to do so.
void LevelBot::passOpening() {
    // The start button shows the HUD and the cut-scene takes the screen in the same frame.
    for (int i = 0; i < 3 && !openingRunning(); ++i) frame();
    if (!openingRunning()) return;
    playOpening(20.0);
    if (TutorialManager::instance) return;  // the task tutorial leads the way from here (play)
    if (!Level1Tutorial::fireLocked()) return;
    Vec2 at;
    // Only the answer of onScreen() matters here. The zoom handle is what zoomOut() takes hold of,
    // so the zoom below has to wait until it is visible.
    Deadline hud = deadline("the HUD after the cut-scene", 3.0);
    while (!onScreen("UI/HUD/Zoom/Handle", at) && !over(hud)) frame();
    if (zoomIn(3.0)) zoomOut(3.0);
    Deadline unlock = deadline("the first level's fire button to unlock", 8.0);
    while (Level1Tutorial::fireLocked() && !over(unlock)) frame();
}

// Drags the zoom handle downwards, 40 units a frame, until the slider reads zero. True means that
// it got there; a missing slider, a hidden handle or a timeout gives false.
bool LevelBot::zoomOut(double timeout) {
    Vec2 at;
    auto* slider = zoomSlider();
    if (!slider || !onScreen("UI/HUD/Zoom/Handle", at)) return false;
    auto& es = engine_.system<EventSystem>();
    es.pointerDown(kZoomFinger, at);
    frame();
    Deadline d = deadline("the scope to zoom out", timeout);
    while (slider->sliderValue > 0.0f && !over(d)) {
        // The slider's value ends the drag, not the finger's position, so the finger may run on
        // past the end of the track.
        at = at - Vec2(0.0f, 40.0f);
        es.pointerMove(kZoomFinger, at);
        frame();
    }
    // Lifted after a timeout too, or the finger would stay down on the slider.
    es.pointerUp(kZoomFinger, at);
    frame();
    return slider->sliderValue <= 0.0f;
}

// Reads the current step anew on each pass and does what it asks for. A step that did not take is
// simply tried again, until the tutorial finishes, the mission ends or the time runs out.
void LevelBot::playTutorial(double timeout) {
    TutorialManager* tm = TutorialManager::instance.get();
    if (!tm) return;
    Deadline d = deadline("the tutorial's steps", timeout);
    Ref<TutorialManager> live(tm);
    // The reference guards against the manager being destroyed during a frame, and the comparison
    // against another one having taken its place.
    while (!over(d) && live && TutorialManager::instance.get() == live.get() &&
           live->tutorialTask != TutorialTask::Finished && !result().finished) {
        const std::vector<GameObject*> targets = requiredTargets();
        GameObject* target = targets.empty() ? nullptr : targets.front();
        switch (live->tutorialTask) {
            case TutorialTask::DragToLookAround:
                // One stroke towards the target is the drag the step asks for.
                if (target) {
                    lookAt(aimPoint(target, Part::Head), 3.0, 3.0f);
                } else {
                    // With nobody to aim at, a fixed point 100 units along the z axis still gives
                    // the step a drag, which endLook() then closes.
                    steer(Vec3(0.0f, 0.0f, 100.0f));
                    frame();
                    endLook();
                }
                frame();
                break;
            case TutorialTask::SlideToZoom:
                // A zoom that fails may not have used up a frame, so one is passed here to keep
                // the clock and the deadline moving.
                if (!zoomIn(3.0)) frame();
                break;
            case TutorialTask::SearchForTarget:
                // The look stroke is left open from pass to pass; the fire step or the end of the
                // method closes it.
                if (target) steer(aimPoint(target, Part::Head));
                frame();
                break;
            case TutorialTask::FireTheBullet: {
                endLook();
                Vec2 at;
                GameObject* fire = find("UI/HUD/FireButton");
                auto* button = fire ? fire->getComponent<Button>() : nullptr;
                // The first level's tutorial keeps the button locked for a few seconds.
                if (button && button->interactable && onScreen("UI/HUD/FireButton", at)) {
                    tapDown(kButtonFinger, at);
                    frame();
                    tapUp(kButtonFinger, at);
                }
                frame();
                break;
            }
            default:
                frame();
                break;
        }
    }
    // Leaving the loop in the middle of a search would otherwise keep the look finger down.
    endLook();
}

}  // namespace longshot

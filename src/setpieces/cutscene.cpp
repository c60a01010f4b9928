/*
 * Plays a timed sequence of camera shots and sounds with the game's interface hidden, then hands
 * over to the level. Enabling the component starts the sequence, and Play is a way to cause that
 * enable. The timed end and the skip button both lead to finish, which restores the interface,
 * starts the tutorial and raises OnCutsceneEnd. The finished_ flag ties these together: once set,
 * it blocks a replay and a second hand-over.
 */
#include "setpieces/cutscene.hpp"

#include "audio/SoundManager.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "setpieces/Level1Tutorial.hpp"

using namespace platform;

namespace {

void show(const Ref<GameObject>& r, bool on) {
    if (GameObject* g = r.get()) g->setActive(on);
}

void showMarkers(bool on) {
    if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) show(hud->HudNavigation_ElementContainer, on);
}

}  // namespace

void cutscene::describe(TypeBuilder<cutscene>& t) {
    t.LS_FIELD(Cutscene_camera)
        .LS_FIELD(Main_Canvas)
        .LS_FIELD(first_parent)
        .LS_FIELD(Second_parent)
        .LS_FIELD(Minimap)
        .LS_FIELD(Tutorial)
        .LS_FIELD(Tutorial_obj)
        .LS_FIELD(SkipCutscene)
        .LS_FIELD(OnCutsceneEnd)
        .method("Play", &cutscene::Play)
        .method("SkipCutScene", &cutscene::SkipCutScene);
}

void cutscene::onEnable() {
    // Enabling the object again later in the level must not replay the cut-scene.
    if (finished_) return;
    if (Cutscene_camera.size() < 3)
        Log::warning("cutscene: '" + gameObject().name() + "' has " + std::to_string(Cutscene_camera.size()) +
                     " of its three cameras; the missing shots show nothing new");
    startRoutine(play());
    showMarkers(false);
    showMainCanvas(false);
    show(Minimap, false);
    show(Tutorial, false);
}

void cutscene::Play() {
    if (finished_) return;
    // Either branch leads to onEnable, which does the real start. When the object is active and
    // the component enabled, nothing happens, so a second Play does not start a second sequence.
    if (!gameObject().activeSelf())
        gameObject().setActive(true);
    else if (!enabled())
        setEnabled(true);
}

void cutscene::showMainCanvas(bool on) {
    // An assigned canvas is used alone; the HUD object is switched only when none is set.
    if (Main_Canvas) {
        show(Main_Canvas, on);
    } else if (GamePlayUIManager* hud = GamePlayUIManager::instance.get()) {
        hud->gameObject().setActive(on);
    }
}

void cutscene::showCamera(size_t i, bool on) {
    // A missing camera only leaves its shot out.
    if (i < Cutscene_camera.size()) show(Cutscene_camera[i], on);
}

// Counted from the start, the skip button appears at 2 s, the second shot at 4 s and the third at
// 7.5 s. The sequence ends at 14.5 s.
Routine cutscene::play() {
    showCamera(0, true);
    SoundManager::PlayFX(FX::dialoge1);
    co_await seconds(kShot0OpenSeconds);
    show(first_parent, false);
    show(SkipCutscene, true);
    show(Second_parent, true);
    co_await seconds(kShot0Seconds);
    show(Second_parent, false);
    showCamera(0, false);
    showCamera(1, true);
    SoundManager::PlayFX(FX::dialoge2);
    co_await seconds(kShot1Seconds);
    showCamera(1, false);
    showCamera(2, true);
    SoundManager::PlayFX(FX::dialoge3);
    co_await seconds(kShot2Seconds);
    finish(true);
}

void cutscene::SkipCutScene() { finish(false); }

void cutscene::finish(bool cameras) {
    // The end and the skip button may both arrive (a tap in the last frame): one hand-over only.
    if (finished_) return;
    // Set before the hand-over, so a listener of OnCutsceneEnd that calls SkipCutScene or Play
    // gets an early return.
    finished_ = true;
    if (cameras) showCamera(2, false);
    show(SkipCutscene, false);
    show(Tutorial, true);
    showMainCanvas(true);
    if (GameObject* t = Tutorial_obj.get())
        if (auto* l1 = t->getComponent<Level1Tutorial>()) l1->setEnabled(true);
    show(Minimap, true);
    showMarkers(true);
    // The cameras go with this object when they are its children; those placed elsewhere are
    // switched off here so that none keeps drawing over the level.
    for (size_t i = 0; i < Cutscene_camera.size(); ++i) showCamera(i, false);
    // Listeners run after the interface is back and the cameras are off, but while this object is
    // still active.
    OnCutsceneEnd.invoke();
    gameObject().setActive(false);
    setEnabled(false);
}

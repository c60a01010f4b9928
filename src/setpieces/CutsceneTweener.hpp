#pragma once
// A camera tour: the camera glides through a list of shots, with a fade to black between them,
// for as long as the tour's object is enabled. A level may open with a tour (`playOnce`): it
// shows each shot once, can be skipped through its button, and hands over to the level once.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/tween/Sequence.hpp"
#include "platform/ui/Image.hpp"
#include "setpieces/TweenManager.hpp"

namespace Sniper {

struct TransitionTween {
    platform::Ref<platform::Transform> startingTransform;
    platform::Ref<platform::Transform> endingTransform;
    float tweenDuration = 3.0f;

    static void describe(platform::TypeBuilder<TransitionTween>& t);
};

class CutsceneTweener : public platform::Behaviour {
public:
    static constexpr float kBlackSeconds = 1.0f;  // real time between the fade-in and the next shot

    platform::Ref<platform::Transform> cameraObject;
    std::vector<TransitionTween> CameraTransform;
    platform::Ref<platform::Image> fader;
    platform::Ref<TweenManager> faderTweenManager;
    int index = 0;
    // A tour before a level: each shot once, with the HUD hidden, then `OnTourEnd`.
    bool playOnce = false;
    platform::Ref<platform::GameObject> SkipCutscene;  // the skip button, shown while the tour runs
    // Raised once when a tour that plays once ends or is skipped: the level starts from it.
    platform::SceneEvent<> OnTourEnd;

    // Opens the tour (the level's start event when it has one).
    void Play();
    void SkipCutScene();
    bool finished() const { return finished_; }

    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<CutsceneTweener>& t);

private:
    // A shot whose transforms are both there, or null.
    const TransitionTween* shot(int i) const;
    void placeAtStart(int i);
    void playShot();
    void shotDone();
    platform::Routine nextShot();
    // The tour before a level (CutsceneTweener_Level.cpp).
    void beginLevelTour();
    platform::Routine endAfterFade();
    void finish();
    void showHud(bool on);

    platform::Sequence sequence_;
    bool finished_ = false;
};

}  // namespace Sniper

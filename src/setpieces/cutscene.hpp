#pragma once
// The first level's opening cut-scene: three camera shots with dialogue, skippable, handing over
// to the first-level tutorial and then to the level itself.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Describe.hpp"

class cutscene : public platform::Behaviour {
public:
    static constexpr float kShot0OpenSeconds = 2.0f;
    static constexpr float kShot0Seconds = 2.0f;
    static constexpr float kShot1Seconds = 3.5f;
    static constexpr float kShot2Seconds = 7.0f;

    std::vector<platform::Ref<platform::GameObject>> Cutscene_camera;  // three shots, in order
    platform::Ref<platform::GameObject> Main_Canvas;                   // unset: the HUD
    platform::Ref<platform::GameObject> first_parent;
    platform::Ref<platform::GameObject> Second_parent;
    platform::Ref<platform::GameObject> Minimap;
    platform::Ref<platform::GameObject> Tutorial;
    platform::Ref<platform::GameObject> Tutorial_obj;  // carries the Level1Tutorial
    platform::Ref<platform::GameObject> SkipCutscene;
    // Raised once when the cut-scene ends or is skipped: the level starts from it.
    platform::SceneEvent<> OnCutsceneEnd;

    // Opens the cut-scene (the level's start event when it has one).
    void Play();
    void SkipCutScene();
    bool finished() const { return finished_; }

    void onEnable() override;

    static void describe(platform::TypeBuilder<cutscene>& t);

private:
    platform::Routine play();
    void finish(bool cameras);
    void showCamera(size_t i, bool on);
    void showMainCanvas(bool on);

    bool finished_ = false;
};

#pragma once
// The first level's one-time tutorial, run after the opening cut-scene: zoom, adjust the aim,
// fire. The fire button stays locked until the player has reached the fire step.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/routine/Routine.hpp"
#include "platform/scene/Describe.hpp"

class Level1Tutorial : public platform::Behaviour {
public:
    static inline const char* kShownKey = "onetimegameplaytutorial";
    static constexpr float kZoomPanelSeconds = 1.0f;
    static constexpr float kAimPanelSeconds = 4.0f;

    platform::Ref<platform::GameObject> tutorialCanvas;
    platform::Ref<platform::GameObject> levelStartPanel;
    platform::Ref<platform::GameObject> ZoomPanel;
    platform::Ref<platform::GameObject> AdjustAimPanel;
    platform::Ref<platform::GameObject> FireButtonPanel;

    // True while a first-level tutorial holds the fire button (and the keyboard's trigger) locked.
    static bool fireLocked();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<Level1Tutorial>& t);

private:
    void levelStart();
    void SliderController_onSliderValueChange(float value);
    void GamePlayUIManager_OnButtonDown(platform::GameObject* button);
    platform::Routine toFireStep();
    void setFireButton(bool on);

    platform::Subscription sliderSub_;
    platform::Subscription buttonSub_;
    static inline platform::Ref<Level1Tutorial> locker_;
};

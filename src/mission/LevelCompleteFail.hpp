#pragma once
// A result screen (one for a completed mission, one for a failed one). The complete screen pays
// the rewards and records progress; both hand their buttons to the mission controller.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Text.hpp"

class LevelCompleteFail : public platform::Behaviour {
public:
    platform::Ref<platform::Text> txt_failHint;
    platform::Ref<platform::GameObject> NativeAd;
    platform::Ref<platform::GameObject> normalButtons;
    platform::Ref<platform::GameObject> RewardObject;
    platform::Ref<platform::GameObject> RewardAnim;
    platform::Ref<platform::Text> RewardAmount;

    static inline platform::Event<platform::GameObject*> OnLevelEndBtnEvent;

    void showLevelComplete();
    void showLevelFail();
    void UpdateReward();
    void OnNextPressed();
    void LevelCompleteFail_ButtonAction(platform::GameObject* button);

    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<LevelCompleteFail>& t);
};

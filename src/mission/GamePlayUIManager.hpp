#pragma once
// The gameplay HUD: ammunition, kills, zoom and health readouts, the action buttons (whose
// presses go out as events for the mission controller), the pause button, and the overlays used
// at death.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/scene/Describe.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

class GamePlayUIManager : public platform::Behaviour {
public:
    static inline platform::Ref<GamePlayUIManager> instance;

    platform::Ref<platform::Text> clipText;
    platform::Ref<platform::Text> killCountText;
    platform::Ref<platform::Text> zoomFactorText;
    platform::Ref<platform::GameObject> healthBar;
    platform::Ref<platform::Image> healthBarFiller;
    platform::Ref<platform::RectTransform> Scope;  // carries the audio source played on each kick
    platform::Ref<platform::GameObject> touchController;
    platform::Ref<platform::GameObject> fireButton;
    platform::Ref<platform::GameObject> sliderController;
    platform::Ref<platform::GameObject> bloodImage;
    platform::Ref<platform::GameObject> mirrorImage;
    platform::Ref<platform::GameObject> HudNavigation_ElementContainer;

    static inline platform::Event<platform::GameObject*> OnButtonDown;
    static inline platform::Event<platform::GameObject*> OnButtonUp;
    static inline platform::Event<> OnPauseBtnEvent;

    void ButtonDown(platform::GameObject* button);
    void ButtonUp(platform::GameObject* button);
    void pauseButtonAction();
    // "Ammo", "Kills" or "ZoomFactor" (shown with an "X" after it); other keys are ignored.
    void UpdateText(const std::string& key, const std::string& value);
    void updateRemainingBullets(int clipSize, int remainingBullets);
    void UpdateHealthFiller(float value);
    void HudNavigation_ElementContainerEnabler();
    void FireScopeShashka();

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<GamePlayUIManager>& t);
};

#pragma once
// Beside each weapon: turns the zoom slider's value into the weapon's zoomed field of view, the
// scope overlay (shown instead of the rifle model while zoomed), the look pad's zoomed
// sensitivity and the scope's breathing sway, and hides the slider while the weapon reloads.
// It is also the lens the player's sights zoom to.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/scene/Describe.hpp"

class WeaponBehavior;
class TouchScriptNavy;
class InputControl;

class WeaponBehaviourExtention : public platform::Behaviour, public platform::SightsLens {
public:
    std::vector<float> zoomFOVUPGArr;  // fields of view at full zoom; element 0 is used
    platform::Ref<WeaponBehavior> weaponBehaviorComponent;
    platform::Ref<platform::GameObject> fpsPlayer;
    platform::Ref<platform::PlayerVitals> fpsPlayerScript;
    platform::Ref<platform::GameObject> zoomScopeImage;
    platform::Ref<TouchScriptNavy> touchScriptNavy;
    float defaultZoom = 45.0f;  // PlayerSights.defaultFov - 15
    float zoomDiff = 0.0f;
    float zoomFOV = 45.0f;  // the weapon's zoomed field of view now
    bool isZoom = false;

    void SliderController_onSliderValueChange(float sliderValue);
    void WeaponBehavior_onReloadingWeapon(bool startOrEnd);

    float zoomFieldOfView() const override { return zoomFOV; }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<WeaponBehaviourExtention>& t);

private:
    InputControl* input() const;
    platform::PlayerSights* sights() const;
    platform::GameObject* weaponCamera() const;
    platform::GameObject* sliderVisual() const;
    void setBreathing(bool on);
    void showOverlay(bool scope);

    platform::Subscription sliderSub_, reloadSub_;
    bool sliderHidden_ = false;
    bool sliderWasActive_ = true;
};

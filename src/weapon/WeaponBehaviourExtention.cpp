/*
 * Turns two kinds of event, slider values and reload notices, into a field of view, a scope
 * overlay and a slider that comes and goes. On start it finds the player and works out the zoom
 * span; slider events then move zoomFOV along that span in proportion to their value. Both
 * handlers switch the picture through showOverlay and look up the input and the weapon camera at
 * each use, so an absent one only skips its own step. Slider events are heard from start until
 * destruction, even while disabled, but reload notices only while enabled.
 */
#include "weapon/WeaponBehaviourExtention.hpp"

#include <cmath>

#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/TouchScriptNavy.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace {

// The object behind the HUD's slider link, whether the link names the object or its controller.
template <class R>
GameObject* objectOf(const R& ref) {
    auto* p = ref.get();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<GameObject, std::remove_pointer_t<decltype(p)>>)
        return p;
    else
        return &p->gameObject();
}

}  // namespace

void WeaponBehaviourExtention::describe(TypeBuilder<WeaponBehaviourExtention>& t) {
    t.LS_FIELD(zoomFOVUPGArr)
        .LS_FIELD(zoomScopeImage)
        .LS_FIELD(touchScriptNavy)
        .method("SliderController_onSliderValueChange", &WeaponBehaviourExtention::SliderController_onSliderValueChange)
        .method("WeaponBehavior_onReloadingWeapon", &WeaponBehaviourExtention::WeaponBehavior_onReloadingWeapon);
}

void WeaponBehaviourExtention::start() {
    // The callback captures a bare this, so the subscription is kept in a member and dropped in
    // onDestroy, before the pointer goes stale.
    sliderSub_ = TaviCustomeSlider::SliderController::onSliderValueChange.subscribe(
        [this](float v) { SliderController_onSliderValueChange(v); });
    weaponBehaviorComponent = Ref<WeaponBehavior>(getComponent<WeaponBehavior>());

    // Three places are tried in turn, each only if the ones before gave nothing: the main camera's
    // rig, a PlayerVitals found through the parents, then the Player tag. A rig without a player
    // object also falls through.
    GameObject* player = nullptr;
    if (Camera* cam = Camera::main())
        if (auto* rig = cam->getComponent<CameraRig>()) player = rig->playerObj.get();
    if (!player)
        if (auto* v = getComponentInParent<PlayerVitals>()) player = &v->gameObject();
    if (!player)
        if (Engine* e = gameObject().engine()) player = e->findWithTag("Player");
    fpsPlayer = Ref<GameObject>(player);
    fpsPlayerScript = Ref<PlayerVitals>(player ? player->getComponent<PlayerVitals>() : nullptr);

    // The sights are reached through fpsPlayer, so this has to follow its assignment. A default of
    // 60 gives a defaultZoom of 45; with 10 as the first entry zoomDiff becomes 35, and a slider
    // at 0.5 yields 45 - 35 * 0.5 = 27.5.
    const PlayerSights* s = sights();
    defaultZoom = (s ? s->defaultFov : 60.0f) - 15.0f;
    zoomFOV = defaultZoom;
    if (zoomFOVUPGArr.empty() || !std::isfinite(zoomFOVUPGArr[0])) {
        Log::debug("WeaponBehaviourExtention '" + name() + "': no zoomed field of view set; the scope does not zoom");
        // A zero span keeps zoomFOV at defaultZoom for every slider value, while the overlay and
        // the breathing still switch.
        zoomDiff = 0.0f;
    } else {
        zoomDiff = zoomFOV - zoomFOVUPGArr[0];
    }
}

void WeaponBehaviourExtention::onEnable() {
    reloadSub_ = WeaponBehavior::onReloadingWeapon.subscribe([this](bool on) { WeaponBehavior_onReloadingWeapon(on); });
}

void WeaponBehaviourExtention::onDisable() { reloadSub_.reset(); }

void WeaponBehaviourExtention::onDestroy() { sliderSub_.reset(); }

InputControl* WeaponBehaviourExtention::input() const {
    if (GameObject* p = fpsPlayer.get())
        if (auto* in = p->getComponent<InputControl>()) return in;
    if (Engine* e = gameObject().engine())
        if (GameObject* p = e->findWithTag("Player")) return p->getComponent<InputControl>();
    return nullptr;
}

PlayerSights* WeaponBehaviourExtention::sights() const {
    GameObject* p = fpsPlayer.get();
    return p ? p->getComponent<PlayerSights>() : nullptr;
}

GameObject* WeaponBehaviourExtention::weaponCamera() const {
    if (PlayerSights* s = sights(); s && s->weaponCameraObj) return s->weaponCameraObj.get();
    return fpsPlayerScript ? fpsPlayerScript->weaponCameraObj.get() : nullptr;
}

GameObject* WeaponBehaviourExtention::sliderVisual() const {
    GameObject* slider = nullptr;
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (GamePlayUIManager* ui = gm->gamePlayUIManager.get()) slider = objectOf(ui->sliderController);
    // Without the mission controller (a test stand, a shooting range) the scene's slider.
    if (!slider)
        if (Engine* e = gameObject().engine())
            if (auto* sc = e->findObjectOfType<TaviCustomeSlider::SliderController>(true)) slider = &sc->gameObject();
    if (!slider) return nullptr;
    // The first child is what gets hidden, so the slider's own object keeps its active state.
    Transform* first = slider->transform().child(0);
    return first ? &first->gameObject() : nullptr;
}

void WeaponBehaviourExtention::setBreathing(bool on) {
    TouchScriptNavy* pad = touchScriptNavy.get();
    if (!pad) return;
    Transform* first = pad->transform().child(0);
    Animation* anim = first ? first->gameObject().getComponent<Animation>() : nullptr;
    if (!anim) return;
    if (on)
        anim->play("BreathEffect");
    else
        anim->stop();
}

void WeaponBehaviourExtention::showOverlay(bool scope) {
    // The scope picture and the rifle model are never shown together.
    if (GameObject* overlay = zoomScopeImage.get()) overlay->setActive(scope);
    if (GameObject* cam = weaponCamera()) cam->setActive(!scope);
}

void WeaponBehaviourExtention::SliderController_onSliderValueChange(float v) {
    // A NaN would fail the test below and count as zooming out, and a positive infinity would end
    // up in zoomFOV, so both are dropped.
    if (!std::isfinite(v)) return;
    InputControl* in = input();
    if (v > 0.0f) {
        // The sway starts only on the step out of zero, not again for each further slider move.
        if (!isZoom) {
            isZoom = true;
            setBreathing(true);
        }
        if (in) in->zooming_now = true;
        zoomFOV = defaultZoom - zoomDiff * v;
        if (TouchScriptNavy* pad = touchScriptNavy.get()) pad->updateTouchDragWithSlider(v);
    } else {
        if (isZoom) {
            isZoom = false;
            setBreathing(false);
        }
        if (in) in->zooming_now = false;
    }
    if (zoomScopeImage) showOverlay(v > 0.0f);
}

void WeaponBehaviourExtention::WeaponBehavior_onReloadingWeapon(bool startOrEnd) {
    GameObject* slider = sliderVisual();
    if (startOrEnd) {
        // Hidden for the reload, and shown again after it only if it was showing before.
        if (slider && !sliderHidden_) {
            // A second start notice must not get here: it would record the already hidden slider
            // as inactive, and the end of the reload would then leave it hidden.
            sliderWasActive_ = slider->activeSelf();
            sliderHidden_ = true;
            slider->setActive(false);
        }
        if (zoomScopeImage) showOverlay(false);
    } else {
        if (slider && sliderHidden_) slider->setActive(sliderWasActive_);
        sliderHidden_ = false;
        // The zoom flag is read when the reload ends, so a slider moved to zero meanwhile leaves
        // the overlay off.
        InputControl* in = input();
        if (zoomScopeImage && in && in->zooming_now) showOverlay(true);
    }
}

/*
 * Starts the tweens chosen by the flags whenever the component is enabled. For each chosen effect,
 * onEnable first puts the object at the start value and then starts a tween towards the end value.
 * In TweenManager the end of the scale tween leads to Shake, which can also be called by name.
 * TweenManager3D does the same for position and scale on a plain transform, with depth as a third
 * axis.
 */
#include "setpieces/TweenManager.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"

using namespace platform;

namespace Sniper {

void TweenManager::describe(TypeBuilder<TweenManager>& t) {
    t.LS_FIELD(isPosition)
        .LS_FIELD(isLoop)
        .LS_FIELD(isX)
        .LS_FIELD(startX)
        .LS_FIELD(endX)
        .LS_FIELD(isY)
        .LS_FIELD(startY)
        .LS_FIELD(endY)
        .LS_FIELD(isScale)
        .LS_FIELD(startScale)
        .LS_FIELD(isShake)
        .LS_FIELD(strength)
        .LS_FIELD(shakeDuration)
        .LS_FIELD(isFade)
        .LS_FIELD(isChild)
        .LS_FIELD(startFadeVal)
        .LS_FIELD(endFadeVal)
        .LS_FIELD(duration)
        .LS_FIELD(ease)
        .method("Shake", &TweenManager::Shake);
}

void TweenManager::onEnable() {
    rect = Ref<RectTransform>(getComponent<RectTransform>());
    RectTransform* r = rect.get();
    if (!r) return;
    // A tween still running on this rect from an earlier enable would keep writing to it beside
    // the new one.
    Tweens::kill(*r);
    if (isPosition) {
        const Vec2 now = r->anchoredPosition;
        // An axis that is off keeps its present value in both start and end. With only isY on,
        // startY 100, endY 0 and x at 40, the element jumps to (40, 100) and slides to (40, 0).
        r->anchoredPosition = Vec2(isX ? startX : now.x, isY ? startY : now.y);
        Tween t =
            Tweens::anchorPos(*r, Vec2(isX ? endX : now.x, isY ? endY : now.y), duration).setEase(ease).setUpdate(true);
        if (isLoop) t.setLoops(-1, LoopType::Yoyo);
    }
    if (isScale) {
        r->transform().setLocalScale(Vec3(startScale));
        // The callback runs after the tween, when this component may be gone, so it holds a Ref
        // and checks it instead of capturing a bare pointer.
        Ref<TweenManager> self(this);
        Tweens::scale(r->transform(), 1.0f, duration).setUpdate(true).onComplete([self] {
            if (TweenManager* m = self.get()) m->Shake();
        });
    }
    if (isFade) {
        if (auto* own = getComponent<Image>()) {
            Color c = own->color;
            c.a = startFadeVal;
            own->color = c;
            Tweens::fade(*own, endFadeVal, duration).setUpdate(true);
        }
        // Child images are reached only when isFade is on too; isChild alone does nothing.
        if (isChild)
            for (Image* img : gameObject().getComponentsInChildren<Image>()) {
                Color c = img->color;
                c.a = startFadeVal;
                img->color = c;
                Tweens::fade(*img, endFadeVal, duration).setEase(ease).setUpdate(true);
            }
    }
}

void TweenManager::Shake() {
    // The test sits here so that the scale callback can call Shake without asking whether a shake
    // is wanted.
    if (!isShake) return;
    if (RectTransform* r = rect.get())
        Tweens::shakePosition(r->transform(), shakeDuration, strength, 10, 90.0f, true).setUpdate(true);
}

void TweenManager3D::describe(TypeBuilder<TweenManager3D>& t) {
    t.LS_FIELD(isPosition)
        .LS_FIELD(isX)
        .LS_FIELD(startX)
        .LS_FIELD(endX)
        .LS_FIELD(isY)
        .LS_FIELD(startY)
        .LS_FIELD(endY)
        .LS_FIELD(isZ)
        .LS_FIELD(startZ)
        .LS_FIELD(endZ)
        .LS_FIELD(isScale)
        .LS_FIELD(startScale)
        .LS_FIELD(duration)
        .LS_FIELD(ease);
}

void TweenManager3D::onEnable() {
    rect = Ref<Transform>(&transform());
    Transform& t = transform();
    if (isPosition) {
        const Vec3 now = t.localPosition();
        // With isZ off the object's depth is put at endZ at once and stays there.
        t.setLocalPosition(Vec3(isX ? startX : now.x, isY ? startY : now.y, isZ ? startZ : endZ));
        // Read back after the jump, so with isZ off the move's target depth equals the depth just
        // set. For endZ 5 and an object at depth 2, it goes to 5 at once and the tween then moves
        // no depth.
        const Vec3 at = t.localPosition();
        Tweens::localMove(t, Vec3(isX ? endX : now.x, isY ? endY : now.y, isZ ? endZ : at.z), duration).setEase(ease);
    }
    if (isScale) {
        t.setLocalScale(Vec3(startScale));
        Tweens::scale(t, 1.0f, duration);
    }
}

}  // namespace Sniper

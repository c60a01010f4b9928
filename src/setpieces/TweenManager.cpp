#include "setpieces/TweenManager.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Image.hpp"

using namespace platform;

namespace Sniper {

void TweenManager::describe(TypeBuilder<TweenManager>& t) {
    t.field("isPosition", &TweenManager::isPosition)
        .field("isLoop", &TweenManager::isLoop)
        .field("isX", &TweenManager::isX)
        .field("startX", &TweenManager::startX)
        .field("endX", &TweenManager::endX)
        .field("isY", &TweenManager::isY)
        .field("startY", &TweenManager::startY)
        .field("endY", &TweenManager::endY)
        .field("isScale", &TweenManager::isScale)
        .field("startScale", &TweenManager::startScale)
        .field("isShake", &TweenManager::isShake)
        .field("strength", &TweenManager::strength)
        .field("shakeDuration", &TweenManager::shakeDuration)
        .field("isFade", &TweenManager::isFade)
        .field("isChild", &TweenManager::isChild)
        .field("startFadeVal", &TweenManager::startFadeVal)
        .field("endFadeVal", &TweenManager::endFadeVal)
        .field("duration", &TweenManager::duration)
        .field("ease", &TweenManager::ease)
        .method("Shake", &TweenManager::Shake);
}

void TweenManager::onEnable() {
    rect = Ref<RectTransform>(getComponent<RectTransform>());
    RectTransform* r = rect.get();
    if (!r) return;
    Tweens::kill(*r);
    if (isPosition) {
        const Vec2 now = r->anchoredPosition;
        r->anchoredPosition = Vec2(isX ? startX : now.x, isY ? startY : now.y);
        Tween t =
            Tweens::anchorPos(*r, Vec2(isX ? endX : now.x, isY ? endY : now.y), duration).setEase(ease).setUpdate(true);
        if (isLoop) t.setLoops(-1, LoopType::Yoyo);
    }
    if (isScale) {
        r->transform().setLocalScale(Vec3(startScale));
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
    if (!isShake) return;
    if (RectTransform* r = rect.get())
        Tweens::shakePosition(r->transform(), shakeDuration, strength, 10, 90.0f, true).setUpdate(true);
}

void TweenManager3D::describe(TypeBuilder<TweenManager3D>& t) {
    t.field("isPosition", &TweenManager3D::isPosition)
        .field("isX", &TweenManager3D::isX)
        .field("startX", &TweenManager3D::startX)
        .field("endX", &TweenManager3D::endX)
        .field("isY", &TweenManager3D::isY)
        .field("startY", &TweenManager3D::startY)
        .field("endY", &TweenManager3D::endY)
        .field("isZ", &TweenManager3D::isZ)
        .field("startZ", &TweenManager3D::startZ)
        .field("endZ", &TweenManager3D::endZ)
        .field("isScale", &TweenManager3D::isScale)
        .field("startScale", &TweenManager3D::startScale)
        .field("duration", &TweenManager3D::duration)
        .field("ease", &TweenManager3D::ease);
}

void TweenManager3D::onEnable() {
    rect = Ref<Transform>(&transform());
    Transform& t = transform();
    if (isPosition) {
        const Vec3 now = t.localPosition();
        // With isZ off the object's depth is put at endZ at once and stays there.
        t.setLocalPosition(Vec3(isX ? startX : now.x, isY ? startY : now.y, isZ ? startZ : endZ));
        const Vec3 at = t.localPosition();
        Tweens::localMove(t, Vec3(isX ? endX : now.x, isY ? endY : now.y, isZ ? endZ : at.z), duration).setEase(ease);
    }
    if (isScale) {
        t.setLocalScale(Vec3(startScale));
        Tweens::scale(t, 1.0f, duration);
    }
}

}  // namespace Sniper

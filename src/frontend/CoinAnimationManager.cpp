/*
 * Listens for paid coins while enabled and launches one coin picture per payment. SpawnCoins
 * clones the template under the canvas and places it, then MoveCoins takes the clone under this
 * transform and tweens it to finalPos, where it is destroyed. inFlight_ counts the clones between
 * take-off and landing.
 */
#include "frontend/CoinAnimationManager.hpp"

#include "audio/SoundManager.hpp"
#include "economy/EconomyManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"

using namespace platform;

void CoinAnimationManager::describe(TypeBuilder<CoinAnimationManager>& t) {
    t.LS_FIELD(canvas).LS_FIELD(coin).LS_FIELD(finalPos).LS_FIELD(flightSeconds);
}

void CoinAnimationManager::awake() {
    // The first manager to wake keeps the role; onDestroy gives it up only if this object holds
    // it.
    if (!instance) instance = this;
}

void CoinAnimationManager::onEnable() {
    // The callback captures this, so the subscription is held in paid_ only from enable to
    // disable.
    paid_ = Sniper::EconomyManager::onCoinsPaid.subscribe([this](int amount) { onCoinsPaid(amount); });
}

void CoinAnimationManager::onDisable() { paid_ = {}; }

void CoinAnimationManager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void CoinAnimationManager::onCoinsPaid(int amount) {
    // The amount decides only whether a coin flies: 50 and 500 each launch one, zero or less
    // launches none.
    if (amount <= 0) return;
    const Vec2 centre = Screen::size() * 0.5f;
    SpawnCoins(Vec3(centre.x, centre.y, 0.0f));
}

void CoinAnimationManager::SpawnCoins(Vec3 pos) {
    GameObject* original = coin.get();
    Canvas* c = canvas.get();
    if (!original || !c) return;
    // The menu's canvases are screen overlays: the coin starts under the finger.
    Vec2 from(pos.x, pos.y);
    // A finger on the screen overrides the position passed in; onCoinsPaid's screen centre is
    // therefore the fallback.
    if (Input::touchCount() > 0) from = Input::getTouch(0).position;
    GameObject* copy = instantiate(*original, &c->transform());
    if (!copy) return;
    copy->setActive(true);
    if (auto* rt = copy->getComponent<RectTransform>()) {
        auto* parentRect = c->gameObject().getComponent<RectTransform>();
        Vec2 local(0.0f);
        // If the conversion fails, the copy keeps the anchored position it was cloned with.
        if (parentRect && RectTransformUtility::screenPointToLocalPointInRectangle(*parentRect, from, local))
            rt->anchoredPosition = local;
    }
    MoveCoins(*copy);
}

void CoinAnimationManager::MoveCoins(GameObject& obj) {
    auto* rt = obj.getComponent<RectTransform>();
    Transform& here = transform();
    // An object without a RectTransform cannot fly, so it is removed here, before inFlight_ is
    // raised.
    if (!rt) {
        obj.setActive(false);
        if (Engine* e = obj.engine()) e->destroy(obj);
        return;
    }
    // Keep the coin where it is on screen while it changes parent, then fly it home.
    const Vec3 screenAt = rt->position();
    obj.transform().setParent(&here, false);
    if (auto* mine = gameObject().getComponent<RectTransform>()) {
        Vec2 local(0.0f);
        if (RectTransformUtility::screenPointToLocalPointInRectangle(*mine, Vec2(screenAt.x, screenAt.y), local))
            rt->anchoredPosition = local;
    }
    ++inFlight_;
    // The coin or the manager may be gone before the flight ends, so the callback holds references
    // and tests each one on landing.
    Ref<GameObject> flying = &obj;
    Ref<CoinAnimationManager> self = this;
    Tweens::anchorPos(*rt, finalPos, flightSeconds).onComplete([flying, self] {
        if (auto* m = self.get()) --m->inFlight_;
        if (GameObject* g = flying.get()) {
            // Hidden first, so the picture disappears even if there is no engine to destroy it.
            g->setActive(false);
            if (Engine* e = g->engine()) e->destroy(*g);
        }
    });
}

void CoinScript::describe(TypeBuilder<CoinScript>& t) {
    t.method("CrossButtonClicked", &CoinScript::CrossButtonClicked);
}

void CoinScript::CrossButtonClicked() {
    SoundManager::PlayFX(FX::ButtonClick);
    gameObject().setActive(false);
}

#include "platform/ui/UiWorld.hpp"

#include <algorithm>

#include "platform/render/RenderWorld.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/ComponentKinds.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

UiWorld::UiWorld(Engine& engine) : engine_(engine) {
    // Layout runs before anything that draws, so the backend and late readers see current rectangles.
    layoutHook_ = engine_.addHook(Phase::Render, -1000, [this] { layoutAll(); });
    if (auto* rw = engine_.findSystem<RenderWorld>()) {
        rw->screenWidth = Screen::width();
        rw->screenHeight = Screen::height();
    }
}

UiWorld::~UiWorld() { engine_.removeHook(layoutHook_); }

UiWorld* UiWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? e->findSystem<UiWorld>() : nullptr;
}

void UiWorld::add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
    canvas->liveOrder_ = nextLiveOrder_++;
    canvases_.push_back(canvas);
}

void UiWorld::remove(Canvas* canvas) { std::erase(canvases_, canvas); }

std::vector<Canvas*> UiWorld::sortedCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (&c->sortingCanvas() == c) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->liveOrder() < b->liveOrder();
    });
    return out;
}

namespace {
void collect(const Canvas& root, GameObject& o, float alpha, std::vector<UiWorld::DrawItem>& out) {
    if (!o.activeSelf()) return;
    uint8_t all = 0;
    for (auto& comp : o.components()) {
        const uint8_t k = ComponentKinds::of(*comp);
        all |= k;
        if (k & ComponentKinds::CanvasKind) {
            auto* c = static_cast<Canvas*>(comp.get());
            if (c != &root && c->enabled() && c->overrideSorting) return;
        }
        if (k & ComponentKinds::CanvasGroupKind) {
            auto* g = static_cast<CanvasGroup*>(comp.get());
            if (g->enabled()) alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
        }
    }
    if (all & ComponentKinds::GraphicKind)
        for (auto& comp : o.components())
            if (ComponentKinds::of(*comp) & ComponentKinds::GraphicKind) {
                auto* g = static_cast<Graphic*>(comp.get());
                if (g->enabled() && !g->destroyQueued()) out.push_back({g, &root, std::clamp(alpha, 0.0f, 1.0f)});
            }
    for (Transform* child : o.transform().children()) collect(root, child->gameObject(), alpha, out);
}
}  // namespace

void UiWorld::collectGraphics(const Canvas& canvas, std::vector<DrawItem>& out) const {
    GameObject& o = canvas.gameObject();
    if (!o.activeInHierarchy()) return;
    const Transform* parent = o.transform().parent();
    const float alpha = parent ? CanvasGroup::alphaFor(parent->gameObject()) : 1.0f;
    collect(canvas, o, alpha, out);
}

std::vector<UiWorld::DrawItem> UiWorld::drawList() const {
    std::vector<DrawItem> out;
    for (Canvas* c : sortedCanvases()) collectGraphics(*c, out);
    return out;
}

namespace {
RectTransform* rectOf(GameObject& o) {
    for (auto& comp : o.components())
        if (ComponentKinds::of(*comp) & ComponentKinds::RectTransformKind) return static_cast<RectTransform*>(comp.get());
    return nullptr;
}

// Parents first, so each rectangle reads its parent's fresh rectangle without walking up.
void layoutTree(GameObject& o, const RectTransform* parent) {
    if (!o.activeSelf()) return;
    RectTransform* rt = rectOf(o);
    if (rt) {
        if (parent && rt->parentRectTransform() == parent)
            rt->updateLayoutUnder(*parent);
        else
            rt->updateLayout();
    }
    for (Transform* child : o.transform().children()) layoutTree(child->gameObject(), rt);
}
}  // namespace

void UiWorld::layoutAll() {
    for (Canvas* c : canvases_)
        if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) layoutTree(c->gameObject(), nullptr);
}

}  // namespace platform

/*
 * Keeps the list of live canvases, lays out their trees in the render phase and produces the
 * graphics in drawing order. drawList sorts the canvases and walks each one's objects, carrying
 * the combined CanvasGroup state downwards. A nested canvas with its own sorting is left out of
 * its parent's walk. The list holds plain pointers, so a canvas must be removed before it is
 * destroyed.
 */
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
    // Copies the screen size only if the RenderWorld already exists at this point.
    if (auto* rw = engine_.findSystem<RenderWorld>()) {
        rw->screenWidth = Screen::width();
        rw->screenHeight = Screen::height();
    }
}

// The hook captures `this`, so it must not outlive the object.
UiWorld::~UiWorld() { engine_.removeHook(layoutHook_); }

UiWorld* UiWorld::current() {
    Engine* e = Engine::currentOrNull();
    return e ? e->findSystem<UiWorld>() : nullptr;
}

void UiWorld::add(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
    // The number only grows, so a canvas removed and added again comes last among those of equal
    // sortingOrder. Adding one twice keeps its first number.
    canvas->liveOrder_ = nextLiveOrder_++;
    canvases_.push_back(canvas);
}

void UiWorld::remove(Canvas* canvas) { std::erase(canvases_, canvas); }

std::vector<Canvas*> UiWorld::sortedCanvases() const {
    std::vector<Canvas*> out;
    // Other canvases are skipped here because their graphics belong to the canvas that sorts them.
    for (Canvas* c : canvases_)
        if (&c->sortingCanvas() == c) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->liveOrder() < b->liveOrder();
    });
    return out;
}

namespace {
// `groups` is passed by value, so a group affects its own object and descendants but not its
// siblings.
void walk(const Canvas& root, GameObject& o, UiWorld::GroupState groups, const UiWorld::GraphicVisitor& visit) {
    if (!o.activeSelf()) return;
    uint8_t all = 0;
    // All components are read before any graphic is visited, so a CanvasGroup applies even if it
    // comes after the graphic in the list.
    for (auto& comp : o.components()) {
        const uint8_t k = ComponentKinds::of(*comp);
        all |= k;
        if (k & ComponentKinds::CanvasKind) {
            auto* c = static_cast<Canvas*>(comp.get());
            if (c != &root && c->enabled() && c->overrideSorting) return;
        }
        if (k & ComponentKinds::CanvasGroupKind) {
            auto* g = static_cast<CanvasGroup*>(comp.get());
            if (g->enabled()) {
                // Alpha 0.5 under a parent at 0.5 gives 0.25, or 0.5 if parent groups are ignored.
                groups.alpha = g->ignoreParentGroups ? g->alpha : groups.alpha * g->alpha;
                groups.blocksRaycasts =
                    g->ignoreParentGroups ? g->blocksRaycasts : (groups.blocksRaycasts && g->blocksRaycasts);
            }
        }
    }
    if (all & ComponentKinds::GraphicKind)
        for (auto& comp : o.components())
            if (ComponentKinds::of(*comp) & ComponentKinds::GraphicKind)
                visit(*static_cast<Graphic*>(comp.get()), groups);
    // Children follow their parent, in sibling order, which makes later ones draw on top.
    for (Transform* child : o.transform().children()) walk(root, child->gameObject(), groups, visit);
}
}  // namespace

// Visits disabled graphics too; the visitor has to filter. The walk starts at the canvas, so
// groups above it are fetched first.
void UiWorld::forEachGraphic(const Canvas& canvas, const GraphicVisitor& visit) {
    GameObject& o = canvas.gameObject();
    if (!o.activeInHierarchy()) return;
    GroupState above;
    if (const Transform* parent = o.transform().parent()) {
        above.alpha = CanvasGroup::alphaFor(parent->gameObject());
        above.blocksRaycasts = CanvasGroup::blocksRaycastsFor(parent->gameObject());
    }
    walk(canvas, o, above, visit);
}

void UiWorld::collectGraphics(const Canvas& canvas, std::vector<DrawItem>& out) const {
    forEachGraphic(canvas, [&](Graphic& g, const GroupState& groups) {
        if (g.enabled() && !g.destroyQueued()) out.push_back({&g, &canvas, std::clamp(groups.alpha, 0.0f, 1.0f)});
    });
}

std::vector<UiWorld::DrawItem> UiWorld::drawList() const {
    std::vector<DrawItem> out;
    for (Canvas* c : sortedCanvases()) collectGraphics(*c, out);
    return out;
}

namespace {
RectTransform* rectOf(GameObject& o) {
    for (auto& comp : o.components())
        if (ComponentKinds::of(*comp) & ComponentKinds::RectTransformKind)
            return static_cast<RectTransform*>(comp.get());
    return nullptr;
}

// Parents first, so each rectangle reads its parent's fresh rectangle without walking up.
void layoutTree(GameObject& o, const RectTransform* parent) {
    if (!o.activeSelf()) return;
    RectTransform* rt = rectOf(o);
    if (rt) {
        // The shortcut is used only when the rectangle agrees on who its parent is; otherwise
        // updateLayout handles it.
        if (parent && rt->parentRectTransform() == parent)
            rt->updateLayoutUnder(*parent);
        else
            rt->updateLayout();
    }
    for (Transform* child : o.transform().children()) layoutTree(child->gameObject(), rt);
}
}  // namespace

void UiWorld::layoutAll() {
    // Nested canvases are reached through their root's tree, so starting from them as well would
    // repeat the work.
    for (Canvas* c : canvases_)
        if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) layoutTree(c->gameObject(), nullptr);
}

}  // namespace platform

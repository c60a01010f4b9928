/*
 * Turns queued pointer input into handler calls on UI objects. The feed methods pass each change
 * to Input and queue it; process then replays the queue in order against a state kept per pointer
 * id. Down, move and up raycast at the new position, refresh hover and work with the press and
 * drag owners recorded at the down. Hit testing goes through UiWorld, which lists the canvases and
 * walks their graphics. The hook added in the constructor drives this, so nothing reaches a
 * handler until process runs.
 */
#include "platform/ui/EventSystem.hpp"

#include <algorithm>

#include "platform/ui/Canvas.hpp"
#include "platform/ui/Graphic.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiWorld.hpp"

namespace platform {

namespace {
// A handler on exactly this object (drags stay with the object that took them).
template <class H>
H* handlerOn(GameObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    for (auto& c : o->components())
        if (c->enabled() && !c->destroyQueued())
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
}

GameObject* parentOf(GameObject* o) {
    Transform* p = o->transform().parent();
    return p ? &p->gameObject() : nullptr;
}
}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    engine_.system<InputSystem>();
    engine_.system<UiWorld>();
    hook_ = engine_.addHook(Phase::Input, 0, [this] { process(); });
}

// The hook's lambda captures this, so it must not outlive the object.
EventSystem::~EventSystem() { engine_.removeHook(hook_); }

EventSystem* EventSystem::current() {
    Engine* e = Engine::currentOrNull();
    return e ? e->findSystem<EventSystem>() : nullptr;
}

// --- Feed ------------------------------------------------------------------------------------

void EventSystem::pointerDown(int id, const Vec2& position) {
    if (id >= 0) {
        Input::touchBegan(id, position);
    } else {
        Input::setMousePosition(position);
        // Mouse ids map to buttons by -1 - id: -1 gives 0, -2 gives 1, -3 gives 2.
        Input::setMouseButton(-1 - id, true);
    }
    queue_.push_back({Kind::Down, id, position, {}});
}

void EventSystem::pointerMove(int id, const Vec2& position) {
    if (id >= 0)
        Input::touchMoved(id, position);
    else
        Input::setMousePosition(position);
    queue_.push_back({Kind::Move, id, position, {}});
}

void EventSystem::pointerUp(int id, const Vec2& position) {
    if (id >= 0) {
        Input::touchEnded(id, position);
    } else {
        Input::setMousePosition(position);
        Input::setMouseButton(-1 - id, false);
    }
    queue_.push_back({Kind::Up, id, position, {}});
}

void EventSystem::pointerCancel(int id) {
    if (id >= 0)
        Input::touchCanceled(id);
    else
        Input::setMouseButton(-1 - id, false);
    queue_.push_back({Kind::Cancel, id, {}, {}});
}

void EventSystem::scroll(const Vec2& position, const Vec2& delta) {
    Input::setMousePosition(position);
    Input::addScroll(delta);
    queue_.push_back({Kind::Scroll, -1, position, delta});
}

// --- Processing ------------------------------------------------------------------------------

EventSystem::PointerState& EventSystem::state(int id) {
    auto [it, fresh] = pointers_.try_emplace(id);
    if (fresh) {
        it->second.data.pointerId = id;
        // A button id past -3 is clamped so the cast stays within 0 to 2: id -5 gives 4, then 2.
        it->second.data.button = id < 0 ? static_cast<PointerButton>(std::clamp(-1 - id, 0, 2)) : PointerButton::Left;
    }
    return it->second;
}

void EventSystem::process() {
    std::vector<Pending> batch;
    batch.swap(queue_);  // handlers may feed more; that waits for the next frame
    for (const Pending& p : batch) {
        switch (p.kind) {
            case Kind::Down: {
                PointerState& s = state(p.id);
                // Ended as a cancel at the old position, so the earlier press gets its pointer up
                // and drag end but no click before the new press starts.
                if (s.pressed) handleUp(s, s.data.position, true);  // a lost release
                handleDown(s, p.position);
                break;
            }
            case Kind::Move:
                if (p.id < 0) {
                    // The mouse moves every button's pointer at once.
                    state(-1);
                    for (auto& [id, s] : pointers_)
                        if (id < 0) handleMove(s, p.position);
                } else if (auto it = pointers_.find(p.id); it != pointers_.end()) {
                    // A finger is tracked from its down to its up, so a move without a down is
                    // ignored.
                    handleMove(it->second, p.position);
                }
                break;
            case Kind::Up:
                if (auto it = pointers_.find(p.id); it != pointers_.end() && it->second.pressed)
                    handleUp(it->second, p.position, false);
                break;
            case Kind::Cancel:
                if (auto it = pointers_.find(p.id); it != pointers_.end() && it->second.pressed)
                    handleUp(it->second, it->second.data.position, true);
                break;
            case Kind::Scroll:
                handleScroll(p.position, p.delta);
                break;
        }
        // A finger that lifted is gone; the mouse stays and keeps hovering.
        if ((p.kind == Kind::Up || p.kind == Kind::Cancel) && p.id >= 0) {
            if (auto it = pointers_.find(p.id); it != pointers_.end()) {
                // Emptying the hit first makes updateHover send exits up the whole old chain; the
                // state can go only after that, as those handlers are given its data.
                it->second.data.pointerCurrentRaycast = {};
                updateHover(it->second);
                pointers_.erase(it);
            }
        }
    }
}

void EventSystem::handleDown(PointerState& s, const Vec2& pos) {
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    if (!s.seen) d.delta = Vec2(0.0f);
    s.seen = true;
    d.position = pos;
    d.pressPosition = pos;
    d.used = false;
    d.dragging = false;
    d.eligibleForClick = true;
    d.pointerCurrentRaycast = raycast(pos);
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    // Hover comes before the press, so an object gets pointer enter ahead of pointer down.
    updateHover(s);

    GameObject* target = d.pointerCurrentRaycast.gameObject.get();
    GameObject* pressOwner = nullptr;
    if (auto* h = findHandler<IPointerDownHandler>(target, &pressOwner)) h->onPointerDown(d);
    // With no down handler the press belongs to whatever would take the click.
    if (!pressOwner) findHandler<IPointerClickHandler>(target, &pressOwner);
    // Only recorded here: the drag starts in handleMove once the pointer has gone far enough.
    GameObject* dragOwner = nullptr;
    findHandler<IDragHandler>(target, &dragOwner);

    d.rawPointerPress = Ref<GameObject>(target);
    d.pointerPress = Ref<GameObject>(pressOwner);
    d.pointerDrag = Ref<GameObject>(dragOwner);
    s.pressed = true;
}

void EventSystem::handleMove(PointerState& s, const Vec2& pos) {
    PointerEventData& d = s.data;
    d.delta = s.seen ? pos - d.position : Vec2(0.0f);
    s.seen = true;
    d.position = pos;
    d.pointerCurrentRaycast = raycast(pos);
    updateHover(s);
    if (!s.pressed) return;

    // Distance is taken from the press point, not the last position, so slow moves add up. With a
    // threshold of 10, a press at (100, 100) starts dragging at (106, 108).
    if (!d.dragging && d.pointerDrag && glm::length(pos - d.pressPosition) >= dragThreshold) {
        d.dragging = true;
        if (auto* h = handlerOn<IBeginDragHandler>(d.pointerDrag.get())) h->onBeginDrag(d);
        // When press and drag share an object the press stays, so the release still sends it
        // pointer up and may click.
        if (d.pointerPress && d.pointerPress.get() != d.pointerDrag.get()) {
            // Another handler took the pointer over: the press ends here without a click.
            if (auto* h = handlerOn<IPointerUpHandler>(d.pointerPress.get())) h->onPointerUp(d);
            d.eligibleForClick = false;
            d.pointerPress = nullptr;
            d.rawPointerPress = nullptr;
        }
    }
    if (d.dragging)
        if (auto* h = handlerOn<IDragHandler>(d.pointerDrag.get())) h->onDrag(d);
}

// Sends pointer up, then the click, then the drag end, and clears the press. A cancelled release
// has no hit, so it can't click.
void EventSystem::handleUp(PointerState& s, const Vec2& pos, bool cancelled) {
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.pointerCurrentRaycast = cancelled ? RaycastResult{} : raycast(pos);
    GameObject* target = d.pointerCurrentRaycast.gameObject.get();

    GameObject* press = d.pointerPress.get();
    if (auto* h = handlerOn<IPointerUpHandler>(press)) h->onPointerUp(d);
    GameObject* clickOwner = nullptr;
    findHandler<IPointerClickHandler>(target, &clickOwner);
    if (!cancelled && press && d.eligibleForClick && clickOwner == press) {
        const float now = Time::unscaledTime();
        // Each gap is measured from the previous click: clicks at 1.0, 1.2 and 1.6 seconds count
        // 1, 2 and then 1 again.
        d.clickCount = (d.clickCount > 0 && now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
        d.clickTime = now;
        if (auto* h = handlerOn<IPointerClickHandler>(clickOwner)) h->onPointerClick(d);
    }
    if (d.dragging)
        if (auto* h = handlerOn<IEndDragHandler>(d.pointerDrag.get())) h->onEndDrag(d);

    s.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    // After a lost release handleDown refreshes hover, and for a finger process clears it, so a
    // cancel leaves it alone here.
    if (!cancelled) updateHover(s);
}

void EventSystem::handleScroll(const Vec2& pos, const Vec2& delta) {
    // A separate event, so scrolling leaves the mouse pointer's tracked press, hover and delta as
    // they were.
    PointerEventData d;
    d.pointerId = -1;
    d.position = pos;
    d.scrollDelta = delta;
    d.pointerCurrentRaycast = raycast(pos);
    if (auto* h = findHandler<IScrollHandler>(d.pointerCurrentRaycast.gameObject.get())) h->onScroll(d);
}

// Compares the parent chains of the old and new hit. Moving from button A to button B, both under
// panel P, exits A and enters B, and both loops stop at P. Calls run from the inner object
// outwards.
void EventSystem::updateHover(PointerState& s) {
    PointerEventData& d = s.data;
    GameObject* now = d.pointerCurrentRaycast.gameObject.get();
    GameObject* before = d.pointerEnter.get();
    if (now == before) return;
    std::vector<GameObject*> oldChain, newChain;
    for (GameObject* o = before; o; o = parentOf(o)) oldChain.push_back(o);
    for (GameObject* o = now; o; o = parentOf(o)) newChain.push_back(o);
    auto inChain = [](const std::vector<GameObject*>& chain, GameObject* o) {
        return std::find(chain.begin(), chain.end(), o) != chain.end();
    };
    // Exit what the pointer left, enter what it came into; the shared ancestors keep it.
    for (GameObject* o : oldChain) {
        if (inChain(newChain, o)) break;
        if (auto* h = handlerOn<IPointerExitHandler>(o)) h->onPointerExit(d);
    }
    // Set between the loops: exit handlers still see the old object, enter handlers see the new
    // one.
    d.pointerEnter = Ref<GameObject>(now);
    for (GameObject* o : newChain) {
        if (inChain(oldChain, o)) break;
        if (auto* h = handlerOn<IPointerEnterHandler>(o)) h->onPointerEnter(d);
    }
}

// --- Queries ---------------------------------------------------------------------------------

std::vector<RaycastResult> EventSystem::raycastAll(const Vec2& screenPoint) const {
    std::vector<RaycastResult> out;
    auto* world = engine_.findSystem<UiWorld>();
    if (!world) return out;
    // Rectangles must be up to date before the hit tests below read them.
    world->layoutAll();
    const RectTransform::FrozenLayout frozen;
    auto canvases = world->sortedCanvases();
    // Walks the sorted list backwards so that hits on the top canvas come first.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas& c = **it;
        const size_t first = out.size();
        int depth = 0;
        UiWorld::forEachGraphic(c, [&](Graphic& g, const UiWorld::GroupState& groups) {
            ++depth;
            if (groups.blocksRaycasts && g.enabled() && !g.destroyQueued() && g.raycastTarget &&
                g.hitTest(screenPoint)) {
                RaycastResult r;
                r.gameObject = Ref<GameObject>(&g.gameObject());
                r.graphic = Ref<Graphic>(&g);
                r.screenPosition = screenPoint;
                r.sortingOrder = c.sortingOrder;
                r.depth = depth;
                out.push_back(r);
            }
        });
        // Later in the hierarchy draws on top.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
    return out;
}

RaycastResult EventSystem::raycast(const Vec2& screenPoint) const {
    auto all = raycastAll(screenPoint);
    return all.empty() ? RaycastResult{} : all.front();
}

bool EventSystem::isPointerOverGameObject(int id) const {
    // Reads the hits stored by the last processed events; no new raycast is made, and moves still
    // queued don't count.
    if (id == -100) {
        for (auto& [pid, s] : pointers_)
            if (s.data.pointerCurrentRaycast.isValid()) return true;
        return false;
    }
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.data.pointerCurrentRaycast.isValid();
}

// The pointer returned for a finger is good until process handles its up or cancel, which erases
// the state.
const PointerEventData* EventSystem::pointer(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

}  // namespace platform

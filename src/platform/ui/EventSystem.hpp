#pragma once
#include <map>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/ui/PointerEventData.hpp"

namespace platform {

class UiWorld;

// Routes pointers to UI handlers. Backends (and tests, and the bot) feed pointer changes at any
// time; they are queued and handled in order in the Input phase of the next frame, after Input
// has taken them into its own state.
//
// Pointer ids: 0 and up are touch fingers; -1, -2, -3 are the left, right and middle mouse
// buttons. Each pointer is tracked on its own, so two fingers can press and drag at once.
//
// A press goes to the nearest pointer-down handler at or above the topmost raycast target under
// the pointer. Moving beyond dragThreshold pixels starts a drag on the nearest drag handler; if
// that is not the press handler, the press is released (pointer up) and no click follows. Up
// sends pointer up to the press handler and a click when the nearest click handler under the
// pointer is the one that took the press.
class EventSystem : public System {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    static EventSystem* current();

    // --- Feed ----------------------------------------------------------------------------
    void pointerDown(int id, const Vec2& position);
    void pointerMove(int id, const Vec2& position);
    void pointerUp(int id, const Vec2& position);
    // A pointer lost without a release (a cancelled touch): ends drags, no click.
    void pointerCancel(int id);
    void scroll(const Vec2& position, const Vec2& delta);
    // Mouse helpers: the pointer id of a mouse button.
    static int mousePointerId(PointerButton b) { return -1 - static_cast<int>(b); }

    // Handles what was fed so far (the Input hook does this every frame).
    void process();

    // --- Queries -------------------------------------------------------------------------
    // Raycast targets under a screen point, topmost first.
    std::vector<RaycastResult> raycastAll(const Vec2& screenPoint) const;
    RaycastResult raycast(const Vec2& screenPoint) const;
    // Whether a pointer (any, with -100) is over a raycast target right now.
    bool isPointerOverGameObject(int id = -100) const;
    // The state of a tracked pointer, or null.
    const PointerEventData* pointer(int id) const;

    float dragThreshold = 10.0f;  // pixels
    bool sendNavigationEvents = false;

    // The nearest component at or above `object` implementing handler interface H (live
    // components only), and the object it sits on.
    template <class H>
    static H* findHandler(GameObject* object, GameObject** owner = nullptr) {
        for (GameObject* o = object; o;
             o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
            if (!o->activeInHierarchy()) continue;
            for (auto& c : o->components())
                if (c->enabled() && !c->destroyQueued())
                    if (auto* h = dynamic_cast<H*>(c.get())) {
                        if (owner) *owner = o;
                        return h;
                    }
        }
        return nullptr;
    }

private:
    enum class Kind { Down, Move, Up, Cancel, Scroll };
    struct Pending {
        Kind kind;
        int id;
        Vec2 position;
        Vec2 delta;
    };
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        bool seen = false;
    };

    void handleDown(PointerState& s, const Vec2& pos);
    void handleMove(PointerState& s, const Vec2& pos);
    void handleUp(PointerState& s, const Vec2& pos, bool cancelled);
    void handleScroll(const Vec2& pos, const Vec2& delta);
    void updateHover(PointerState& s);
    PointerState& state(int id);

    Engine& engine_;
    std::vector<Pending> queue_;
    std::map<int, PointerState> pointers_;
    Engine::HookId hook_;
};

}  // namespace platform

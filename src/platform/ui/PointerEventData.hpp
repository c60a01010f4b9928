#pragma once
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"

namespace platform {

class Camera;
class Graphic;

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// What a pointer hit: the graphic's object, where, and how it sorted.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vec2 screenPosition{0.0f};
    int sortingOrder = 0;
    int depth = 0;  // draw position within its canvas (higher is on top)
    bool isValid() const { return static_cast<bool>(gameObject); }
};

// One pointer (a finger or a mouse button) as the handlers see it. Positions are screen pixels,
// origin bottom-left.
struct PointerEventData {
    int pointerId = 0;
    PointerButton button = PointerButton::Left;
    Vec2 position{0.0f};
    Vec2 delta{0.0f};  // since the previous event of this pointer
    Vec2 pressPosition{0.0f};
    Vec2 scrollDelta{0.0f};

    RaycastResult pointerCurrentRaycast;  // under the pointer now
    RaycastResult pointerPressRaycast;    // under the pointer when it went down

    Ref<GameObject> pointerEnter;     // the object the pointer is over (the hit)
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerPress;     // the handler of the press (null once a drag took it over)
    Ref<GameObject> pointerDrag;      // the handler of the drag
    bool eligibleForClick = false;
    bool dragging = false;
    int clickCount = 0;
    float clickTime = 0.0f;  // unscaled time of the last click

    // Overlay canvases have no camera; kept for handlers written against camera canvases.
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;

    // A handler may mark the event as consumed.
    bool used = false;
    void use() { used = true; }
};

// Interfaces a behaviour implements to receive pointer events. The event system calls the
// nearest enabled handler at or above the object under the pointer.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};

}  // namespace platform

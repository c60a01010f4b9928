#pragma once
#include <functional>
#include <vector>

#include "platform/core/Engine.hpp"

namespace platform {

class Canvas;
class Graphic;
class RectTransform;

// The live canvases of an engine, for the backend that draws them and the event system that
// hits them. It lays every canvas out before the Render hooks of other systems run, and follows
// Screen changes into the render world's screen size.
class UiWorld : public System {
public:
    explicit UiWorld(Engine& engine);
    ~UiWorld() override;

    static UiWorld* current();

    void add(Canvas* canvas);
    void remove(Canvas* canvas);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Canvases that sort on their own (root or overriding), bottom first: draw in this order.
    std::vector<Canvas*> sortedCanvases() const;

    // One entry per graphic to draw, bottom first, with what the backend needs.
    struct DrawItem {
        Graphic* graphic = nullptr;
        const Canvas* canvas = nullptr;
        float alpha = 1.0f;  // canvas groups combined
    };
    // Graphics of a sorting canvas in draw order (parents before children, earlier siblings first),
    // skipping inactive objects, disabled graphics and nested canvases that sort on their own.
    void collectGraphics(const Canvas& canvas, std::vector<DrawItem>& out) const;

    // What the enabled canvas groups at and above a graphic add up to.
    struct GroupState {
        float alpha = 1.0f;  // multiplied, not yet clamped
        bool blocksRaycasts = true;
    };
    // The walk that drawing and raycasting share: every graphic of a sorting canvas in draw order,
    // disabled ones included, with the groups over it. Inactive objects and nested canvases that sort
    // on their own are skipped; so is the whole canvas when it is not active in the hierarchy.
    using GraphicVisitor = std::function<void(Graphic& graphic, const GroupState& groups)>;
    static void forEachGraphic(const Canvas& canvas, const GraphicVisitor& visit);
    // Every graphic of every canvas, bottom first.
    std::vector<DrawItem> drawList() const;

    // Brings every rectangle of every live canvas up to date.
    void layoutAll();

    Engine& engine() { return engine_; }

private:
    Engine& engine_;
    std::vector<Canvas*> canvases_;
    uint64_t nextLiveOrder_ = 1;
    Engine::HookId layoutHook_;
    friend class Canvas;
};

}  // namespace platform

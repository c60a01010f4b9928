#pragma once
#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

class CanvasScaler;

// A screen overlay: the root of a UI tree, drawn over every camera. The canvas's own
// RectTransform covers the screen (in reference units when a CanvasScaler is present) and its
// Transform scales by the scale factor, so children are laid out in canvas units and land on
// screen pixels.
//
// Canvases draw, and take pointer hits, in sortingOrder (higher on top); equal orders keep the
// order they became live in. A canvas nested in another draws as part of its parent unless
// overrideSorting is set, in which case it sorts on its own.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Used when there is no CanvasScaler on the object.
    float scaleFactor = 1.0f;

    static void describe(TypeBuilder<Canvas>& t);

    // The scale from canvas units to pixels now (the scaler's, else scaleFactor; never 0).
    float effectiveScaleFactor() const;
    // True for a canvas with no canvas above it.
    bool isRootCanvas() const;
    // The canvas this one sorts with: itself when root or overriding, else its parent's.
    const Canvas& sortingCanvas() const;
    int effectiveSortingOrder() const { return sortingCanvas().sortingOrder; }
    // Order in which the canvas became live (ties of sortingOrder).
    uint64_t liveOrder() const { return liveOrder_; }

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    friend class UiWorld;
    uint64_t liveOrder_ = 0;
    // The scale factor is asked for on every layout query; keep the last answer and what it was
    // computed from.
    struct ScaleInputs {
        uint64_t screen = 0;
        float own = 0, mode = -1, refW = 0, refH = 0, match = 0, constant = 0;
        bool operator==(const ScaleInputs&) const = default;
    };
    mutable ScaleInputs scaleInputs_;
    mutable float scale_ = 1.0f;
    mutable Ref<CanvasScaler> scaler_;
};

}  // namespace platform

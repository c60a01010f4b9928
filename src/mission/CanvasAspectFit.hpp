#pragma once
// Keeps a screen's whole reference layout on the display at any aspect ratio: the canvas scaler
// on the same object matches the screen's width when the screen is narrower than the reference
// (4:3 gets a taller canvas) and its height when it is wider (21:9 gets a wider one), so nothing
// laid out inside the reference rectangle is cut off or pushed into its neighbour.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Registry.hpp"

class CanvasAspectFit : public platform::Behaviour {
public:
    // The scaler's match value for a screen of this size (0 width, 1 height).
    static float matchFor(const platform::Vec2& screen, const platform::Vec2& reference);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void describe(platform::TypeBuilder<CanvasAspectFit>&) {}

private:
    void fit();
    platform::Subscription resized_;
};

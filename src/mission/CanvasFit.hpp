#pragma once
// Our screens are laid out for 1920x1080. On a squarer display (4:3) the canvas is scaled by its
// width, on a wider one (21:9) by its height, so the whole layout stays on screen and no panel is
// cut off or pushed over its neighbour. Sits beside the canvas scaler it steers, and refits when
// the window is resized.
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

class CanvasFit : public platform::Behaviour {
public:
    // How the scaler should weigh width (0) against height (1) for this screen.
    static float matchFor(const platform::Vec2& screen, const platform::Vec2& reference);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<CanvasFit>&) {}

private:
    void fit();
    platform::Subscription resized_;
};

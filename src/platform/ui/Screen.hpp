#pragma once
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"

namespace platform {

// The size of the game's screen in pixels and its density. The backend sets it when the window
// opens or changes; headless runs keep the 1920x1080 default unless a test says otherwise.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }

    // Sizes below one pixel are raised to one; a density that is not a positive number reads as 96.
    static void setSize(int width, int height);
    static void setSize(int width, int height, float dpi);
    static void setDpi(float dpi);
    // Back to 1920x1080 at 96 dpi (tests).
    static void reset();

    // Raised with the new width and height after every change of size.
    static Event<int, int>& onChanged();
    // Bumped on every change; layout caches compare against it.
    static uint64_t version();
};

}  // namespace platform

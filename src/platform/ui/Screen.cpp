/*
 * Keeps one process-wide screen size and density and tells the rest of the program when they
 * change. Every setter funnels into the three-argument setSize, which corrects the input, stores
 * it, bumps the version, updates the current RenderWorld if there is one, and notifies listeners
 * last.
 */
#include "platform/ui/Screen.hpp"

#include <cmath>

#include "platform/render/RenderWorld.hpp"

namespace platform {

namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 96.0f;
    uint64_t version = 1;
};
ScreenState& state() {
    static ScreenState s;
    return s;
}
void pushToRenderWorld() {
    if (RenderWorld* w = RenderWorld::current()) {
        w->screenWidth = state().width;
        w->screenHeight = state().height;
    }
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }

Event<int, int>& Screen::onChanged() {
    static Event<int, int> e;
    return e;
}

uint64_t Screen::version() { return state().version; }

void Screen::setSize(int width, int height) { setSize(width, height, state().dpi); }

void Screen::setSize(int width, int height, float dpi) {
    ScreenState& s = state();
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    // The negated comparison also catches NaN, which fails every ordering test; isfinite then
    // rejects infinity.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) dpi = 96.0f;
    const bool sizeChanged = width != s.width || height != s.height;
    if (!sizeChanged && dpi == s.dpi) return;
    s.width = width;
    s.height = height;
    s.dpi = dpi;
    ++s.version;
    pushToRenderWorld();
    // Listeners run after everything is stored, so they read the new state. A density-only change
    // bumps the version without raising the event.
    if (sizeChanged) onChanged().raise(width, height);
}

void Screen::setDpi(float dpi) { setSize(state().width, state().height, dpi); }

void Screen::reset() { setSize(1920, 1080, 96.0f); }

}  // namespace platform

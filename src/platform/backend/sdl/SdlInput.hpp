#pragma once
// Turns SDL's window, mouse, touch, keyboard and gamepad events into the engine's input feed
// (Input, EventSystem, Screen) and draws the UI on top of each frame.
#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/backend/sdl/UiDrawer.hpp"

namespace platform {

class Engine;

namespace gl {
class GlRenderer;
}

class SdlInput {
public:
    void start(Engine& engine, SDL_Window* window);
    void shutdown();
    bool initDrawing(gl::GlRenderer& renderer, std::string& error);
    void handle(const SDL_Event& ev);
    void beginFrame() {}
    void screenResized(int drawableWidth, int drawableHeight);
    void drawOverlay(gl::GlRenderer& renderer, int width, int height);

private:
    Vec2 toScreen(int windowX, int windowY) const;
    Vec2 fingerToScreen(float x, float y) const;
    bool adCardTakesClick(const Vec2& p, bool release);

    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GameController* pad_ = nullptr;
    gl::UiDrawer drawer_;
    gl::GlRenderer* renderer_ = nullptr;
    bool drawing_ = false;
    int width_ = 1, height_ = 1;
};

}  // namespace platform

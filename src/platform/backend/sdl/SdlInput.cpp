/*
 * Routes each SDL event to Input or, when there is one, to the current EventSystem, after
 * converting positions to drawable pixels with the origin at the bottom left. The size kept by
 * screenResized is what both converters and the ad card test work from, so it has to follow every
 * resize. The backend calls initDrawing, start and screenResized in that order, then handle for
 * the events it does not consume itself and drawOverlay after the world is rendered. Calling
 * shutdown releases the drawer and the gamepad, and must come while the renderer and its GL
 * context still exist.
 */
#include "platform/backend/sdl/SdlInput.hpp"

#include <algorithm>
#include <cctype>

#include "platform/backend/sdl/GlRenderer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/services/AdService.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/Screen.hpp"

namespace platform {

namespace {

std::string keyName(SDL_Keycode key) {
    // Copied at once, because SDL may reuse the buffer behind the returned name on its next call.
    std::string n = SDL_GetKeyName(key);
    // Names end up in lower case, so "Left Shift" becomes "left shift". The unsigned char
    // parameter matters: tolower is undefined for negative values, which bytes of a non-ASCII key
    // name could be.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

// Gamepad buttons drive the same named inputs a keyboard does.
const char* padButtonName(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Fire";
        case SDL_CONTROLLER_BUTTON_X:
            return "Reload";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "Zoom";
        // Null makes handle ignore the button. Start and Back do not get this far, as handle turns
        // them into a back press first.
        default:
            return nullptr;
    }
}

}  // namespace

void SdlInput::start(Engine& engine, SDL_Window* window) {
    engine_ = &engine;
    window_ = window;
    engine.system<EventSystem>();
    // Takes the first controller that opens; if opening one fails, pad_ stays null and the loop
    // tries the next.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && !pad_) pad_ = SDL_GameControllerOpen(i);
}

void SdlInput::shutdown() {
    // The drawer is shut down only if its init succeeded. Clearing drawing_ and pad_ afterwards
    // makes a second call harmless and turns drawOverlay into a no-op.
    if (renderer_ && drawing_) drawer_.shutdown(*renderer_);
    drawing_ = false;
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
}

bool SdlInput::initDrawing(gl::GlRenderer& renderer, std::string& error) {
    renderer_ = &renderer;
    drawing_ = drawer_.init(renderer, error);
    return drawing_;
}

void SdlInput::screenResized(int w, int h) {
    // A drawable size of 0 is raised to 1, so neither Screen nor RenderWorld is given an empty
    // screen.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    Screen::setSize(width_, height_);
    if (engine_) {
        RenderWorld& rw = engine_->system<RenderWorld>();
        rw.screenWidth = width_;
        rw.screenHeight = height_;
    }
}

Vec2 SdlInput::toScreen(int x, int y) const {
    // Window coordinates start top-left and may be smaller than the drawable on high-DPI screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // The scale is drawable pixels per window unit. With an 800x600 window on a 1600x1200 drawable
    // both factors are 2, so window point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    const float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, ww));
    const float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, wh));
    return {static_cast<float>(x) * sx, static_cast<float>(height_) - static_cast<float>(y) * sy};
}

Vec2 SdlInput::fingerToScreen(float x, float y) const {
    // SDL gives finger positions as fractions of the window from its top left, so no window size
    // is needed: (0.25, 0.25) on 1600x1200 becomes (400, 900).
    return {x * static_cast<float>(width_), (1.0f - y) * static_cast<float>(height_)};
}

bool SdlInput::adCardTakesClick(const Vec2& p, bool release) {
    AdService* ads = engine_ ? engine_->findSystem<AdService>() : nullptr;
    // False lets the caller pass the press or release on as usual.
    if (!ads || !ads->card().showing) return false;
    // The card covers the screen; its close mark sits in the top-right corner.
    const float corner = static_cast<float>(height_) / 7.0f;
    // Only a release closes the card; the press before it is just swallowed. On a 1400x700 screen
    // the corner is 100 pixels, so the release must have x above 1300 and y above 600.
    if (release && p.x > static_cast<float>(width_) - corner && p.y > static_cast<float>(height_) - corner)
        ads->closeCard();
    // Taken even outside the corner, so that a tap on the card does not also act on the UI behind
    // it.
    return true;
}

void SdlInput::handle(const SDL_Event& ev) {
    // Looked up for each event; when it is null, the pointer, wheel and finger cases feed Input
    // directly.
    EventSystem* es = EventSystem::current();
    switch (ev.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding a key counts as one press and Escape goes back
            // once.
            if (ev.key.repeat) break;
            const bool down = ev.type == SDL_KEYDOWN;
            if (ev.key.keysym.sym == SDLK_ESCAPE && down) Input::pressBack();
            if (ev.key.keysym.sym == SDLK_AC_BACK && down) Input::pressBack();
            Input::setKey(keyName(ev.key.keysym.sym), down);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
            const Vec2 p = toScreen(ev.motion.x, ev.motion.y);
            Input::setMousePosition(p);
            if (es)
                for (int b = 0; b < 3; ++b)
                    if (ev.motion.state & SDL_BUTTON(b + 1)) es->pointerMove(-1 - b, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            const Vec2 p = toScreen(ev.button.x, ev.button.y);
            const int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            if (b == 0 && adCardTakesClick(p, !down)) break;
            // The event system passes pointers on to Input itself: feed them once, there.
            if (!es) {
                Input::setMousePosition(p);
                Input::setMouseButton(b, down);
            } else {
                if (down)
                    es->pointerDown(-1 - b, p);
                else
                    es->pointerUp(-1 - b, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            const Vec2 d(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y));
            if (es)
                es->scroll(Input::mousePosition(), d);
            else
                Input::addScroll(d);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 p = fingerToScreen(ev.tfinger.x, ev.tfinger.y);
            // Finger ids are 64-bit and arbitrary; keep them small and non-negative for pointers.
            const int id = static_cast<int>(static_cast<uint64_t>(ev.tfinger.fingerId) % 1000u);
            if (ev.type == SDL_FINGERDOWN) {
                if (adCardTakesClick(p, false)) break;
                if (es)
                    es->pointerDown(id, p);
                else
                    Input::touchBegan(id, p);
            } else if (ev.type == SDL_FINGERMOTION) {
                if (es)
                    es->pointerMove(id, p);
                else
                    Input::touchMoved(id, p);
            } else {
                if (adCardTakesClick(p, true)) break;
                if (es)
                    es->pointerUp(id, p);
                else
                    Input::touchEnded(id, p);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, as SDL_GameControllerOpen expects. A further
            // controller is ignored while one is held.
            if (!pad_) pad_ = SDL_GameControllerOpen(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, which is an instance id instead, so it is resolved to a controller
            // and compared with pad_; unplugging some other device leaves ours open.
            if (pad_ && SDL_GameControllerFromInstanceID(ev.cdevice.which) == pad_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
            if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START || ev.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                if (down) Input::pressBack();
                break;
            }
            if (const char* name = padButtonName(ev.cbutton.button)) Input::setButton(name, down);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const float v = static_cast<float>(ev.caxis.value) / 32767.0f;
            // Stick values under 0.15 count as rest, which hides drift: a raw 4000 is about 0.12
            // and gives 0, while 8000 passes unchanged as about 0.24.
            const float dead = std::abs(v) < 0.15f ? 0.0f : v;
            switch (ev.caxis.axis) {
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    Input::setAxis("Joystick Look X", dead);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    // SDL reports a stick pushed down as positive; the sign is flipped so that up
                    // is positive.
                    Input::setAxis("Joystick Look Y", -dead);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    // Triggers use v without the dead zone. This one acts as a button, down from a
                    // raw 16384, just over half of its travel.
                    Input::setButton("Fire", v > 0.5f);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    Input::setAxis("Joystick Zoom", std::max(0.0f, v));
                    break;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
}

void SdlInput::drawOverlay(gl::GlRenderer& renderer, int width, int height) {
    // Draws nothing until both initDrawing has succeeded and start has supplied the engine.
    if (!drawing_ || !engine_) return;
    drawer_.draw(*engine_, renderer, width, height);
}

}  // namespace platform

#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/Math.hpp"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  // since the previous frame
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Keyboard, mouse, touches and named inputs, as game code reads them during a frame. The backend
// (or a test, or the bot) feeds changes through the same calls at any time; they show from the
// next frame's Input phase, and the "this frame" edges (getKeyDown, backPressed, a touch's Began)
// last exactly one frame.
//
// Key names are lower case ("a", "space", "escape", "left shift", "up", "mouse 0"); lookups ignore
// case. Named buttons ("Fire", "Reload", "Zoom") map to keys and may also be pressed directly;
// named axes read -1..1 from key pairs, plus any value fed for them ("Joystick Look X").
// "Mouse X" and "Mouse Y" are the mouse's movement this frame in pixels x 0.1; "Mouse Scroll
// Wheel" (also "Mouse ScrollWheel") is this frame's wheel movement.
class Input {
public:
    // --- Reading -----------------------------------------------------------------------------
    static bool getKey(std::string_view name);
    static bool getKeyDown(std::string_view name);
    static bool getKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name) { return getAxis(name); }

    // The device back key (Esc on the desktop), pressed this frame.
    static bool backPressed();

    static Vec2 mousePosition();
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mouseScrollDelta();
    static bool mousePresent();

    static int touchCount();
    // The i-th touch this frame; a default Touch for an index out of range.
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported();

    // --- Mapping -----------------------------------------------------------------------------
    // Replaces the keys of a named button.
    static void mapButton(const std::string& name, std::initializer_list<const char*> keys);
    static void mapButton(const std::string& name, const std::vector<std::string>& keys);
    // An axis from two sets of keys (negative, positive).
    static void mapAxis(const std::string& name, const std::vector<std::string>& negative,
                        const std::vector<std::string>& positive);
    // The default map (Fire, Reload, Zoom, Jump, Horizontal, Vertical, ...).
    static void resetMapping();

    // --- Feed ----------------------------------------------------------------------------------
    static void setKey(const std::string& name, bool down);
    static void setButton(const std::string& name, bool down);
    static void setAxis(const std::string& name, float value);
    static void pressBack();
    static void setMousePosition(const Vec2& p);
    static void setMouseButton(int button, bool down);
    static void addScroll(const Vec2& delta);
    static void touchBegan(int fingerId, const Vec2& p);
    static void touchMoved(int fingerId, const Vec2& p);
    static void touchEnded(int fingerId, const Vec2& p);
    static void touchCanceled(int fingerId);

    // Takes the feed of the last frame into this frame's state. The InputSystem calls this at the
    // start of every frame's Input phase.
    static void beginFrame();
    // Forgets every key, touch, feed and mapping change (tests).
    static void reset();
};

// Runs Input::beginFrame first thing in every frame of an engine. Created by the event system,
// or on its own by a backend or test that only needs keys.
class InputSystem : public System {
public:
    explicit InputSystem(Engine& engine);
    ~InputSystem() override;

private:
    Engine& engine_;
    Engine::HookId hook_;
};

}  // namespace platform

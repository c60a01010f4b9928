/*
 * Input changes are collected as they arrive and published once per frame, so that reads within a
 * frame agree with each other. The feed methods write live and pending values into one
 * process-wide InputState, beginFrame turns them into frame values, and the reading methods look
 * at those. The exceptions are a fed axis value, the first mouse position and the mouse-present
 * flag, which show at once. Names are lower-cased both when stored and when looked up, since the
 * maps compare exactly.
 */
#include "platform/ui/Input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/core/Log.hpp"
#include "platform/time/Time.hpp"

namespace platform {

namespace {

struct EdgeState {
    bool live = false;
    bool pendingDown = false;
    bool pendingUp = false;
    bool held = false;
    bool down = false;
    bool up = false;
    // Only a change of state sets a flag, so a repeated press of a held key gives no second down.
    // The flags are separate from live so that a short tap is not lost: a press and release before
    // one advance give down and up both true with held false.
    void feed(bool on) {
        if (on && !live) pendingDown = true;
        if (!on && live) pendingUp = true;
        live = on;
    }
    void advance() {
        down = pendingDown;
        up = pendingUp;
        held = live;
        pendingDown = pendingUp = false;
    }
};

// livePos is the newest fed position and framePos the one last published; their difference becomes
// the frame's delta.
struct Finger {
    Touch touch;
    Vec2 livePos{0.0f};
    Vec2 framePos{0.0f};
    bool pendingBegan = false;
    bool pendingEnded = false;
    bool pendingCanceled = false;
    // Set once Ended or Canceled is published. The entry stays until the next beginFrame, but
    // finger() passes over it, so a new landing with the same id gets its own entry.
    bool reportedEnd = false;
};

struct AxisKeys {
    std::vector<std::string> negative, positive;
};

struct InputState {
    std::unordered_map<std::string, EdgeState> keys;
    std::unordered_map<std::string, EdgeState> buttons;  // named buttons pressed directly
    std::unordered_map<std::string, float> axes;         // values fed for named axes
    std::map<std::string, std::vector<std::string>> buttonMap;
    std::map<std::string, AxisKeys> axisMap;
    std::set<std::string> reportedUnknown;
    std::string scratch;  // a name being read, in lower case
    bool pendingBack = false;
    // No key and no named button is held, pressed or released this frame: the usual frame of a
    // touch game, in which the many button reads by name can all answer at once.
    bool quiet = false;
    // Quiet, and no axis has a value: no mouse movement, no wheel, nothing fed. Every axis reads 0.
    bool stillAxes = false;
    bool back = false;
    Vec2 mouseLive{0.0f};
    Vec2 mouseFrame{0.0f};
    Vec2 mouseDelta{0.0f};
    bool mouseSeen = false;
    Vec2 scrollPending{0.0f};
    Vec2 scrollFrame{0.0f};
    std::vector<Finger> fingers;
    std::vector<Touch> frameTouches;
    bool anyDown = false;
};

// Key and button names are ASCII; the game asks for several of them by name every frame.
std::string lower(const std::string& s) {
    std::string out = s;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void defaultMapping(InputState& s) {
    s.buttonMap.clear();
    s.axisMap.clear();
    auto button = [&](const char* name, std::vector<std::string> keys) { s.buttonMap[lower(name)] = std::move(keys); };
    button("Fire", {"left ctrl", "f"});
    button("Reload", {"r"});
    button("Zoom", {"z", "mouse 1"});
    button("Jump", {"space"});
    button("Crouch", {"c"});
    button("Prone", {"x"});
    button("Sprint", {"left shift"});
    button("Use", {"e"});
    button("Lean Left", {"q"});
    button("Lean Right", {"t"});
    button("Fire Mode", {"b"});
    button("Melee Attack", {"v"});
    button("Toggle Flashlight", {"l"});
    button("Holster Weapon", {"h"});
    button("Drop Weapon", {"g"});
    button("Pause", {"p"});
    button("Submit", {"enter"});
    button("Cancel", {"escape"});
    button("Left", {"a", "left"});
    button("Right", {"d", "right"});
    button("Forward", {"w", "up"});
    button("Back", {"s", "down"});
    s.axisMap[lower("Horizontal")] = {{"a", "left"}, {"d", "right"}};
    s.axisMap[lower("Vertical")] = {{"s", "down"}, {"w", "up"}};
}

// `name` in lower case, in a buffer kept for it: the game reads dozens of names every frame.
const std::string& lowered(std::string_view name, std::string& buffer) {
    buffer.assign(name);
    for (auto& c : buffer)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return buffer;
}

// Built with the default mapping on first use, so feeding and reading work before an InputSystem
// exists. Nothing here locks, so callers must not use it from several threads at once.
InputState& st() {
    static InputState s = [] {
        InputState i;
        defaultMapping(i);
        return i;
    }();
    return s;
}

// A key by a name already in lower case (the mappings store them so).
const EdgeState* lowerKey(const std::string& name) {
    auto& keys = st().keys;
    auto it = keys.find(name);
    return it == keys.end() ? nullptr : &it->second;
}

// Overwrites the shared scratch buffer, so code still holding a reference returned by lowered must
// use lowerKey instead.
const EdgeState* key(std::string_view name) { return lowerKey(lowered(name, st().scratch)); }

// Tries the button's direct state, then each mapped key, and stops at the first match. The test
// must be false for an idle EdgeState, because the quiet shortcut answers false without calling
// it.
template <class F>
bool anyOfButton(std::string_view name, F&& test) {
    InputState& s = st();
    if (s.quiet) return false;
    const std::string& n = lowered(name, s.scratch);
    bool known = false;
    if (auto it = s.buttons.find(n); it != s.buttons.end()) {
        known = true;
        if (test(it->second)) return true;
    }
    if (auto it = s.buttonMap.find(n); it != s.buttonMap.end()) {
        known = true;
        for (auto& k : it->second)
            if (auto* e = lowerKey(k); e && test(*e)) return true;
    }
    // insert succeeds only the first time, so a name read every frame is logged once. The quiet
    // return comes earlier, so an unknown name is logged only when some input is active.
    if (!known && s.reportedUnknown.insert(n).second) Log::debug("Input: no button named '" + std::string(name) + "'");
    return false;
}

bool anyHeld(const std::vector<std::string>& keys) {
    for (auto& k : keys)
        if (auto* e = lowerKey(k); e && e->held) return true;
    return false;
}

}  // namespace

// --- Reading ----------------------------------------------------------------------------------

bool Input::getKey(std::string_view name) {
    auto* e = key(name);
    return e && e->held;
}
bool Input::getKeyDown(std::string_view name) {
    auto* e = key(name);
    return e && e->down;
}
bool Input::getKeyUp(std::string_view name) {
    auto* e = key(name);
    return e && e->up;
}
bool Input::anyKey() {
    for (auto& [n, e] : st().keys)
        if (e.held) return true;
    return false;
}
bool Input::anyKeyDown() { return st().anyDown; }

bool Input::getButton(std::string_view name) {
    return anyOfButton(name, [](const EdgeState& e) { return e.held; });
}
bool Input::getButtonDown(std::string_view name) {
    return anyOfButton(name, [](const EdgeState& e) { return e.down; });
}
bool Input::getButtonUp(std::string_view name) {
    return anyOfButton(name, [](const EdgeState& e) { return e.up; });
}

// Adds the fed value to the mouse movement, the wheel or the key pair. Mouse and wheel axes return
// before the clamp, so 30 pixels of movement read as 3. A fed axis without a key mapping is not
// clamped either.
float Input::getAxis(std::string_view name) {
    InputState& s = st();
    if (s.stillAxes) return 0.0f;
    const std::string& n = lowered(name, s.scratch);
    float v = 0.0f;
    if (auto it = s.axes.find(n); it != s.axes.end()) v = it->second;
    if (n == "mouse x") return v + s.mouseDelta.x * 0.1f;
    if (n == "mouse y") return v + s.mouseDelta.y * 0.1f;
    if (n == "mouse scroll wheel" || n == "mouse scrollwheel") return v + s.scrollFrame.y;
    if (auto it = s.axisMap.find(n); it != s.axisMap.end()) {
        // Opposite keys cancel to 0. With 0.5 fed and a positive key held the sum is 1.5, which
        // the clamp cuts to 1.
        v += (anyHeld(it->second.positive) ? 1.0f : 0.0f) - (anyHeld(it->second.negative) ? 1.0f : 0.0f);
        v = std::clamp(v, -1.0f, 1.0f);
    }
    return v;
}

bool Input::backPressed() { return st().back; }

Vec2 Input::mousePosition() { return st().mouseFrame; }
bool Input::getMouseButton(int button) { return getKey("mouse " + std::to_string(button)); }
bool Input::getMouseButtonDown(int button) { return getKeyDown("mouse " + std::to_string(button)); }
bool Input::getMouseButtonUp(int button) { return getKeyUp("mouse " + std::to_string(button)); }
Vec2 Input::mouseScrollDelta() { return st().scrollFrame; }
bool Input::mousePresent() { return st().mouseSeen; }

int Input::touchCount() { return static_cast<int>(st().frameTouches.size()); }
Touch Input::getTouch(int index) {
    auto& t = st().frameTouches;
    // The default Touch is finger 0 in phase Began, which looks like a real landing, so callers
    // should check touchCount first.
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& Input::touches() { return st().frameTouches; }
bool Input::touchSupported() { return true; }

// --- Mapping ----------------------------------------------------------------------------------

void Input::mapButton(const std::string& name, std::initializer_list<const char*> keys) {
    std::vector<std::string> v;
    for (const char* k : keys) v.push_back(k);
    mapButton(name, v);
}

// An empty list leaves the button known, so reading it logs nothing and setButton can still press
// it.
void Input::mapButton(const std::string& name, const std::vector<std::string>& keys) {
    std::vector<std::string> v;
    for (auto& k : keys) v.push_back(lower(k));
    st().buttonMap[lower(name)] = std::move(v);
}

void Input::mapAxis(const std::string& name, const std::vector<std::string>& negative,
                    const std::vector<std::string>& positive) {
    AxisKeys a;
    for (auto& k : negative) a.negative.push_back(lower(k));
    for (auto& k : positive) a.positive.push_back(lower(k));
    st().axisMap[lower(name)] = std::move(a);
}

void Input::resetMapping() { defaultMapping(st()); }

// --- Feed -------------------------------------------------------------------------------------

void Input::setKey(const std::string& name, bool down) { st().keys[lower(name)].feed(down); }
void Input::setButton(const std::string& name, bool down) { st().buttons[lower(name)].feed(down); }
void Input::setAxis(const std::string& name, float value) {
    InputState& s = st();
    // The value stays until it is fed again or reset, as beginFrame does not clear it.
    s.axes[lower(name)] = std::isfinite(value) ? value : 0.0f;
    s.stillAxes = false;  // a fed value reads at once
}
void Input::pressBack() { st().pendingBack = true; }

// Only the newest position is kept, so the frame's delta is the net movement: from 0 to 10 and
// back to 4 gives 4.
void Input::setMousePosition(const Vec2& p) {
    InputState& s = st();
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!s.mouseSeen) s.mouseFrame = p;  // no jump on the first report
    s.mouseSeen = true;
    s.mouseLive = p;
}
void Input::setMouseButton(int button, bool down) { setKey("mouse " + std::to_string(button), down); }
void Input::addScroll(const Vec2& delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) st().scrollPending += delta;
}

namespace {
// Searches from the newest entry, because one id can have two: a finger that lifted and landed
// again before its end was published.
Finger* finger(int id) {
    auto& fs = st().fingers;
    for (auto it = fs.rbegin(); it != fs.rend(); ++it)
        if (it->touch.fingerId == id && !it->reportedEnd) return &*it;
    return nullptr;
}
bool finitePoint(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void Input::touchBegan(int fingerId, const Vec2& p) {
    if (!finitePoint(p)) return;
    Finger* f = finger(fingerId);
    // A landing while the old touch still waits to publish its end gets a new entry, so both
    // touches are seen in full. A second landing of a finger that is still down reuses its entry
    // and reports Began again.
    if (!f || f->pendingEnded || f->pendingCanceled) {
        st().fingers.push_back({});
        f = &st().fingers.back();
        f->touch.fingerId = fingerId;
        f->framePos = p;
    }
    f->pendingBegan = true;
    f->livePos = p;
}

void Input::touchMoved(int fingerId, const Vec2& p) {
    if (!finitePoint(p)) return;
    if (Finger* f = finger(fingerId); f && !f->pendingEnded && !f->pendingCanceled) f->livePos = p;
}

void Input::touchEnded(int fingerId, const Vec2& p) {
    if (Finger* f = finger(fingerId)) {
        // A bad position still ends the touch, at its last known place; ignoring the call would
        // leave the finger down.
        if (finitePoint(p)) f->livePos = p;
        f->pendingEnded = true;
    }
}

void Input::touchCanceled(int fingerId) {
    if (Finger* f = finger(fingerId)) f->pendingCanceled = true;
}

// Edges are advanced first, since quiet and then stillAxes are derived from the new states. Call
// it once per frame: a second call would replace the edges and deltas before game code had read
// them.
void Input::beginFrame() {
    InputState& s = st();
    s.anyDown = false;
    for (auto& [n, e] : s.keys) {
        e.advance();
        s.anyDown = s.anyDown || e.down;
    }
    for (auto& [n, e] : s.buttons) e.advance();
    // A release counts as activity, so getButtonUp still gets its answer in the frame where held
    // is already false.
    auto still = [](const auto& map) {
        return std::all_of(map.begin(), map.end(), [](const auto& kv) {
            const EdgeState& e = kv.second;
            return !e.held && !e.down && !e.up;
        });
    };
    s.quiet = still(s.keys) && still(s.buttons);
    s.back = s.pendingBack;
    s.pendingBack = false;
    s.mouseDelta = s.mouseLive - s.mouseFrame;
    s.mouseFrame = s.mouseLive;
    s.scrollFrame = s.scrollPending;
    s.scrollPending = Vec2(0.0f);
    s.stillAxes = s.quiet && s.mouseDelta == Vec2(0.0f) && s.scrollFrame == Vec2(0.0f) &&
                  std::all_of(s.axes.begin(), s.axes.end(), [](const auto& kv) { return kv.second == 0.0f; });

    // Fingers whose end was published last frame go before the new list is built, so no end is
    // reported twice.
    std::erase_if(s.fingers, [](const Finger& f) { return f.reportedEnd; });
    s.frameTouches.clear();
    const float dt = Time::unscaledDeltaTime();
    for (auto& f : s.fingers) {
        Touch& t = f.touch;
        if (f.pendingBegan) {
            // A finger that lifted within the frame it landed shows Began now and Ended next frame.
            t.phase = TouchPhase::Began;
            f.pendingBegan = false;
            f.framePos = f.livePos;
        } else if (f.pendingCanceled) {
            t.phase = TouchPhase::Canceled;
            f.reportedEnd = true;
        } else if (f.pendingEnded) {
            t.phase = TouchPhase::Ended;
            f.reportedEnd = true;
        } else {
            t.phase = f.livePos != f.framePos ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // Began reports no movement even if the finger moved after landing; an ending touch still
        // carries its last step.
        t.deltaPosition = t.phase == TouchPhase::Began ? Vec2(0.0f) : f.livePos - f.framePos;
        t.position = f.livePos;
        t.deltaTime = dt;
        f.framePos = f.livePos;
        s.frameTouches.push_back(t);
    }
}

void Input::reset() {
    InputState& s = st();
    // Live states go too, so a release fed later for a key held before the reset gives no up edge.
    s = InputState{};
    defaultMapping(s);
}

// --- System -----------------------------------------------------------------------------------

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
    hook_ = engine_.addHook(Phase::Input, -1000, [] { Input::beginFrame(); });
}

// Uses the stored reference, so the engine must outlive this system.
InputSystem::~InputSystem() { engine_.removeHook(hook_); }

}  // namespace platform

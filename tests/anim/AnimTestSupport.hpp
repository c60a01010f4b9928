#pragma once
// Small helpers shared by the animation tests: a component that records the calls animation
// events make, and clip builders.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimComponents.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/Registry.hpp"

namespace animtest {

using namespace platform;

struct Call {
    std::string method;
    Arg arg;
    float stateTime = -1.0f;  // playhead of the "watched" state when the call came
};

struct Receiver : Behaviour {
    std::vector<Call> calls;
    std::string watched;
    float intensity = 1.0f;  // a float field for clips to drive

    void record(const std::string& m, const Arg& a) {
        Call c{m, a, -1.0f};
        if (auto* anim = getComponent<Animation>())
            if (!watched.empty())
                if (auto* s = anim->state(watched)) c.stateTime = s->time();
        calls.push_back(c);
    }
    size_t count(const std::string& m) const {
        size_t n = 0;
        for (auto& c : calls) n += c.method == m;
        return n;
    }
    static void describe(TypeBuilder<Receiver>& t) {
        t.LS_FIELD(intensity)
            .methodRaw("Hit", [](Receiver& r, const Arg& a) { r.record("Hit", a); })
            .methodRaw("Mark", [](Receiver& r, const Arg& a) { r.record("Mark", a); });
    }
};

inline void registerAll() {
    registerAnimComponents(Registry::instance());
    Registry::instance().add<Receiver>();
}

// A clip that moves the animated object along x from `x0` at 0 to `x1` at `length`.
inline std::shared_ptr<AnimationClip> slide(const std::string& name, float length, WrapMode mode, float x0 = 0.0f,
                                            float x1 = 1.0f) {
    auto c = std::make_shared<AnimationClip>(name, length, mode);
    c->addPositionKey("", 0.0f, {x0, 0, 0});
    c->addPositionKey("", length, {x1, 0, 0});
    return c;
}

}  // namespace animtest

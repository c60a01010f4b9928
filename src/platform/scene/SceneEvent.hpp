#pragma once
// Scene events: a list of method bindings read from the scene file, plus listeners added in code.
// Components that raise events need only this header.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/scene/Arg.hpp"

namespace platform {

// A method bound in a scene ("GamePlayManager.OnStartPressed" with an optional fixed argument).
struct EventBinding {
    Ref<Component> target;
    std::string method;
    bool hasArgument = false;
    Arg argument;
};

bool callMethod(Component& target, const std::string& method, const Arg& arg);

// An event wired in the scene file: a list of bindings, plus listeners added from code.
template <class... Args>
class SceneEvent {
public:
    std::vector<EventBinding> bindings;

    void invoke(Args... args) {
        auto copy = bindings;  // a handler may rewire the event
        for (auto& b : copy) {
            Component* c = b.target.get();
            if (!c) continue;
            Arg a;
            if (b.hasArgument) {
                a = b.argument;
            } else if constexpr (sizeof...(Args) > 0) {
                a = firstArg(args...);
            }
            callMethod(*c, b.method, a);
        }
        auto ls = listeners_;
        for (auto& l : ls)
            if (l) l(args...);
    }
    void addListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t size() const { return bindings.size() + listeners_.size(); }

private:
    template <class First, class... Rest>
    static Arg firstArg(const First& f, const Rest&...) {
        return Arg::from(f);
    }
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace platform

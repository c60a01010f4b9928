#pragma once
// A component type with one instance at a time:
//
//   class EnergyTimer : public SingletonBehaviour<EnergyTimer> { void awake() override { SingletonBehaviour::awake();
//   ... } }; EnergyTimer* t = EnergyTimer::instance();
//
// A newer component of the type, created while one exists, removes itself (with a log line)
// and leaves the first in place. Overrides of awake must call SingletonBehaviour::awake first
// and stop when it returns with isDuplicate() set.
#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

template <class T>
class SingletonBehaviour : public platform::Behaviour {
public:
    static T* instance() { return instance_.get(); }
    bool isDuplicate() const { return duplicate_; }

    void awake() override {
        T* current = instance_.get();
        if (current && current != static_cast<T*>(this)) {
            duplicate_ = true;
            platform::Log::debug("Instance of this singleton already exists");
            platform::Engine::current().destroy(*this);
            return;
        }
        instance_ = platform::Ref<T>(static_cast<T*>(this));
    }
    void onDestroy() override {
        if (instance_.get() == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline platform::Ref<T> instance_;
    bool duplicate_ = false;
};

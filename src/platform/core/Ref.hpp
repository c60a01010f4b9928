#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

// Base of everything a scene holds (objects and components). Each carries a life token that
// handles watch: once the object is destroyed, every Ref to it reads as null.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    bool alive() const { return static_cast<bool>(life_); }
    std::weak_ptr<void> lifeToken() const { return life_; }

protected:
    void markDestroyed() { life_.reset(); }

private:
    std::shared_ptr<char> life_;
    uint64_t id_;
};

// A non-owning handle that turns null when its target is destroyed. Game code keeps these, never
// raw long-lived pointers.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset(T* target = nullptr) {
        if (target && target->alive()) {
            ptr_ = target;
            life_ = static_cast<const Object*>(target)->lifeToken();
        } else {
            ptr_ = nullptr;
            life_.reset();
        }
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

}  // namespace platform

#pragma once
// Static multicast events.
//
//   static Event<int> onBulletsUpdate;
//   Subscription sub = onBulletsUpdate.subscribe([this](int n) { refresh(n); });  // removed with `sub`
//   if (onBulletsUpdate.hasSubscribers()) onBulletsUpdate.raise(7);
//
// Handlers may subscribe or unsubscribe (any handler, themselves included) while the event is
// being raised: a handler removed during a raise is not called afterwards; one added during a raise
// is first called on the next raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
struct EventSlotBase {
    virtual ~EventSlotBase() = default;
    virtual void remove(uint64_t id) = 0;
};
}  // namespace detail

// Removes its handler when destroyed or reset. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventSlotBase> owner, uint64_t id) : owner_(std::move(owner)), id_(id) {}
    Subscription(Subscription&& o) noexcept : owner_(std::move(o.owner_)), id_(std::exchange(o.id_, 0)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            owner_ = std::move(o.owner_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (id_ != 0)
            if (auto o = owner_.lock()) o->remove(id_);
        id_ = 0;
        owner_.reset();
    }
    bool active() const { return id_ != 0 && !owner_.expired(); }

private:
    std::weak_ptr<detail::EventSlotBase> owner_;
    uint64_t id_ = 0;
};

namespace detail {
template <class Fn>
struct HandlerSlots : EventSlotBase {
    struct Slot {
        uint64_t id;
        std::function<Fn> fn;
    };
    std::vector<Slot> slots;
    uint64_t nextId = 1;
    int raising = 0;
    bool dirty = false;
    void remove(uint64_t id) override {
        for (auto& s : slots)
            if (s.id == id) {
                s.id = 0;
                s.fn = nullptr;
                dirty = true;
            }
        compact();
    }
    void compact() {
        if (raising > 0 || !dirty) return;
        std::erase_if(slots, [](const Slot& s) { return s.id == 0; });
        dirty = false;
    }
};
}  // namespace detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    Event() : slots_(std::make_shared<detail::HandlerSlots<void(Args...)>>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        const uint64_t id = slots_->nextId++;
        slots_->slots.push_back({id, std::move(handler)});
        return Subscription(std::weak_ptr<detail::EventSlotBase>(slots_), id);
    }
    bool hasSubscribers() const {
        for (auto& s : slots_->slots)
            if (s.id != 0) return true;
        return false;
    }
    void raise(Args... args) {
        auto keep = slots_;  // the event's owner may die inside a handler
        ++keep->raising;
        const size_t n = keep->slots.size();
        for (size_t i = 0; i < n && i < keep->slots.size(); ++i) {
            if (keep->slots[i].id == 0) continue;
            auto fn = keep->slots[i].fn;  // a copy: the handler may unsubscribe itself
            fn(args...);
        }
        --keep->raising;
        keep->compact();
    }
    void operator()(Args... args) { raise(args...); }
    void clear() {
        for (auto& s : slots_->slots) {
            s.id = 0;
            s.fn = nullptr;
        }
        slots_->dirty = true;
        slots_->compact();
    }

private:
    std::shared_ptr<detail::HandlerSlots<void(Args...)>> slots_;
};

// A multicast event whose raise returns the last handler's result (false with no handlers).
template <class Signature>
class Delegate;

template <class... Args>
class Delegate<bool(Args...)> {
public:
    using Handler = std::function<bool(Args...)>;
    Delegate() : slots_(std::make_shared<detail::HandlerSlots<bool(Args...)>>()) {}
    Delegate(const Delegate&) = delete;
    Delegate& operator=(const Delegate&) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        const uint64_t id = slots_->nextId++;
        slots_->slots.push_back({id, std::move(handler)});
        return Subscription(std::weak_ptr<detail::EventSlotBase>(slots_), id);
    }
    bool hasSubscribers() const {
        for (auto& s : slots_->slots)
            if (s.id != 0) return true;
        return false;
    }
    bool raise(Args... args) {
        auto keep = slots_;
        ++keep->raising;
        bool result = false;
        const size_t n = keep->slots.size();
        for (size_t i = 0; i < n && i < keep->slots.size(); ++i) {
            if (keep->slots[i].id == 0) continue;
            auto fn = keep->slots[i].fn;
            result = fn(args...);
        }
        --keep->raising;
        keep->compact();
        return result;
    }
    bool operator()(Args... args) { return raise(args...); }

private:
    std::shared_ptr<detail::HandlerSlots<bool(Args...)>> slots_;
};

}  // namespace platform

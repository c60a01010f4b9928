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

namespace detail {
// What events and delegates share: the handler list and subscriptions into it.
template <class Fn>
class Multicast {
public:
    using Handler = std::function<Fn>;
    Multicast() : slots_(std::make_shared<HandlerSlots<Fn>>()) {}
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    [[nodiscard]] Subscription subscribe(Handler handler) {
        const uint64_t id = slots_->nextId++;
        slots_->slots.push_back({id, std::move(handler)});
        return Subscription(std::weak_ptr<EventSlotBase>(slots_), id);
    }
    bool hasSubscribers() const {
        for (auto& s : slots_->slots)
            if (s.id != 0) return true;
        return false;
    }
    void clear() {
        for (auto& s : slots_->slots) {
            s.id = 0;
            s.fn = nullptr;
        }
        slots_->dirty = true;
        slots_->compact();
    }

protected:
    // Calls `call(handler)` for every handler present when the raise began and still subscribed.
    template <class Call>
    void each(Call&& call) {
        auto keep = slots_;  // the event's owner may die inside a handler
        ++keep->raising;
        const size_t n = keep->slots.size();
        for (size_t i = 0; i < n && i < keep->slots.size(); ++i) {
            if (keep->slots[i].id == 0) continue;
            auto fn = keep->slots[i].fn;  // a copy: the handler may unsubscribe itself
            call(fn);
        }
        --keep->raising;
        keep->compact();
    }

private:
    std::shared_ptr<HandlerSlots<Fn>> slots_;
};
}  // namespace detail

template <class... Args>
class Event : public detail::Multicast<void(Args...)> {
public:
    void raise(Args... args) {
        this->each([&](auto& fn) { fn(args...); });
    }
    void operator()(Args... args) { raise(args...); }
};

// A multicast event whose raise returns the last handler's result (false with no handlers).
template <class Signature>
class Delegate;

template <class... Args>
class Delegate<bool(Args...)> : public detail::Multicast<bool(Args...)> {
public:
    bool raise(Args... args) {
        bool result = false;
        this->each([&](auto& fn) { result = fn(args...); });
        return result;
    }
    bool operator()(Args... args) { return raise(args...); }
};

}  // namespace platform

#pragma once
// Timed sequences as C++20 coroutines.
//
//   Routine Guard::patrol() {
//       co_await seconds(2.0f);            // scaled game time: frozen while timeScale is 0
//       co_await realSeconds(0.5f);        // real time: runs on through pauses
//       co_await nextFrame();
//       auto arrived = [this] { return atPost(); };
//       co_await until(arrived);           // name the lambda first: see below
//       co_await turnAround();             // waits for a nested routine to end
//   }
//
// Rules that keep g++ 12 and the frames safe: routines are member functions; parameters are taken
// by value; no capturing lambda or other non-trivial temporary is written inside a co_await
// expression (name it on the line before).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class RoutineScheduler;

struct Seconds {
    float value;
};
struct RealSeconds {
    float value;
};
struct NextFrame {};
struct Until {
    std::function<bool()> predicate;
};

inline Seconds seconds(float s) { return Seconds{s}; }
inline RealSeconds realSeconds(float s) { return RealSeconds{s}; }
inline NextFrame nextFrame() { return NextFrame{}; }
inline Until until(std::function<bool()> predicate) { return Until{std::move(predicate)}; }

enum class WaitKind : uint8_t { None, Scaled, Real, Frame, Predicate, Child };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Wait {
        WaitKind kind = WaitKind::None;
        double until = 0.0;  // wake time for Scaled and Real
        int64_t frame = 0;   // frame after which a NextFrame wait wakes
        std::function<bool()> predicate;
        uint64_t child = 0;  // routine id for Child
    };

    struct promise_type {
        Wait wait;
        RoutineScheduler* scheduler = nullptr;
        uint64_t id = 0;
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(Seconds s);
        Awaiter await_transform(RealSeconds s);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(Until u);
        Awaiter await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Names one started routine. Stopping a routine that already ended is harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Runs every routine of an engine. Owners are identified by a key (the behaviour's address) and a
// life token: a routine whose owner's token has expired is destroyed without being resumed.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineHandle start(Routine routine, const void* ownerKey, std::weak_ptr<void> ownerLife);
    void stop(RoutineHandle handle);
    void stopAll(const void* ownerKey);
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const;
    size_t runningCount(const void* ownerKey) const;

    // Resumes every routine whose wait is over. Call once per frame, after update.
    void tick();
    void clear();

    // Time sources; set by the engine that owns the scheduler.
    std::function<double()> scaledNow;
    std::function<double()> realNow;
    std::function<int64_t()> frameNow;

    static RoutineScheduler* current();
    static void setCurrent(RoutineScheduler* scheduler);

private:
    friend struct Routine::promise_type;
    struct Entry;
    Entry* find(uint64_t id);
    const Entry* find(uint64_t id) const;
    uint64_t adopt(Routine::Handle h, const void* ownerKey, std::weak_ptr<void> ownerLife, uint64_t parent);
    bool resume(Entry& e);  // true when the routine ended
    bool ready(const Entry& e) const;
    void finish(uint64_t id);
    void destroyEntry(Entry& e);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<uint64_t, Entry*> byId_;
    uint64_t nextId_ = 1;
    int ticking_ = 0;
};

}  // namespace platform

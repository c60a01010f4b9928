#pragma once
// The inside of a tween: timing, loops, callbacks and what it writes. Game code holds Tween and
// Sequence handles (Tween.hpp, Sequence.hpp); only the tween library itself includes this.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"

namespace platform {

class GameObject;
class TweenManager;

namespace detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings, fixed once the tween has started (delay and loops of a tween inside a sequence are
    // read when it is added).
    double duration = 0.0;
    double delay = 0.0;
    int loops = 1;  // cycles in all; -1 forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    float timeScale = 1.0f;
    bool relative = false;
    std::function<void()> onStart, onUpdate, onComplete, onKill;

    // The object whose life bounds the tween and by which Tweens::kill finds it.
    void bindTarget(const Object& target);
    bool targetGone() const;
    bool targets(const Object& object) const;

    TweenManager* manager = nullptr;
    TweenCore* parent = nullptr;  // the sequence that drives this tween, if any
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool completeFired = false;
    double clock = 0.0;  // seconds since creation, delay included (tweens that are not nested)

    bool infinite() const { return loops < 0; }
    // Delay plus every loop; infinity for endless loops.
    double fullDuration() const;
    // Seconds played after the delay, loops included.
    double played() const { return played_; }
    int64_t currentLoop() const { return loop_; }

    // Moves the tween to local time t (0..fullDuration), firing callbacks when `fire`.
    void seek(double t, bool fire);
    // Jumps to the end (for endless loops: the end of the current loop) and fires onComplete.
    void finish();
    // Puts back the values of time 0 (a sequence restarting a loop, a restart).
    virtual void rewind();
    // Turns a tween into one that comes from its end value to the current value.
    virtual void makeFrom() {}
    // Kills nested tweens of a target (sequences); counts them.
    virtual void killNested(const Object&, bool, int&) {}
    virtual bool tweensNested(const Object&) const { return false; }

protected:
    virtual void capture() {}
    virtual void render(int64_t loop, double pos) = 0;
    // Eased progress in a loop, running backwards on the odd loops of a yoyo.
    float progress(int64_t loop, double pos) const;

private:
    void place(int64_t loop, double pos, bool fire, bool atEnd);

    const Object* target_ = nullptr;
    const Object* owner_ = nullptr;  // the object a target component sits on
    std::weak_ptr<void> targetLife_;
    std::weak_ptr<void> ownerLife_;
    bool hasTarget_ = false;
    int64_t loop_ = 0;
    double played_ = 0.0;
};

// Arithmetic the value tweens need, for every tweenable type.
template <class V>
inline V addValue(const V& a, const V& b) {
    return a + b;
}
template <class V>
inline V subValue(const V& a, const V& b) {
    return a - b;
}
template <class V>
inline V scaleValue(const V& a, float f) {
    return a * f;
}
inline Color addValue(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color subValue(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color scaleValue(const Color& a, float f) { return {a.r * f, a.g * f, a.b * f, a.a * f}; }

// A tween of one value read and written through two functions.
template <class V>
class ValueCore : public TweenCore {
public:
    std::function<V()> get;
    std::function<void(const V&)> set;
    V endArg{};

    void capture() override {
        if (captured_) return;
        captured_ = true;
        const V current = get();
        start_ = current;
        change_ = subValue(relative ? addValue(current, endArg) : endArg, current);
    }
    void makeFrom() override {
        if (started || captured_) return;
        captured_ = true;
        const V current = get();
        start_ = relative ? addValue(current, endArg) : endArg;
        change_ = subValue(current, start_);
        set(start_);
    }

protected:
    void render(int64_t loop, double pos) override {
        V base = start_;
        if (loopType == LoopType::Incremental && loop > 0)
            base = addValue(base, scaleValue(change_, static_cast<float>(loop)));
        set(addValue(base, scaleValue(change_, progress(loop, pos))));
    }

private:
    V start_{};
    V change_{};
    bool captured_ = false;
};

// A timeline of tweens and callbacks.
class SequenceCore : public TweenCore {
public:
    struct Entry {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
    };

    SequenceCore() { ease = Ease::Linear; }

    // False (with a debug line) when the sequence already runs or the tween cannot join.
    bool add(double at, std::shared_ptr<TweenCore> tween);
    bool addCallback(double at, std::function<void()> fn);
    bool addInterval(double seconds);
    double end() const { return end_; }
    double lastStart() const { return lastStart_; }

    void rewind() override;
    void killNested(const Object& target, bool complete, int& count) override;
    bool tweensNested(const Object& target) const override;

protected:
    void capture() override { locked_ = true; }
    void render(int64_t loop, double pos) override;

private:
    bool open(const char* what) const;
    void insertSorted(Entry e);
    void moveTo(double t);

    std::vector<Entry> entries_;  // by start time, then in the order they were added
    double end_ = 0.0;
    double lastStart_ = 0.0;
    bool locked_ = false;
    double playhead_ = 0.0;
    bool fresh_ = true;  // the playhead sits at the start of a pass: entries at it are still due
    int64_t passLoop_ = 0;
};

}  // namespace detail
}  // namespace platform

#pragma once
// Handles to running tweens. A handle is a small value that stays safe to keep, copy and call
// after its tween has ended: every call on a finished or killed tween does nothing.
//
//   Tween t = Tweens::move(door.transform(), {0, 3, 0}, 1.5f)
//                 .setEase(Ease::InOutSine)
//                 .setDelay(0.5f)
//                 .onComplete([this] { opened(); });
//
// Defaults: ease OutQuad, no delay, one loop, scaled time, time scale 1, absolute end value.
// A tween starts (reads its start value and calls onStart) when its delay has passed; it calls
// onUpdate after every step, onComplete once when its last loop ends, and onKill once when it
// stops for any reason (after onComplete when it ran to the end). A tween whose target object or
// component is destroyed stops at once without writing to it again (onKill is still called).
#include <functional>
#include <memory>

#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"

namespace platform {

class Object;
class Sequence;
struct Tweens;

namespace detail {
class TweenCore;
struct HandleAccess;  // the tween library's way to make and open handles
}  // namespace detail

// What every handle can do, tween or sequence.
class TweenHandle {
public:
    TweenHandle() = default;

    // Not yet finished or killed.
    bool isActive() const;
    // Active, and neither it nor a sequence holding it is paused.
    bool isPlaying() const;
    // Seconds played after the delay, every loop counted.
    float elapsed() const;
    // One loop, without the delay.
    float duration() const;
    int completedLoops() const;

    void pause();
    void play();
    // Back to the start values and the start of the delay. Inside a sequence only the sequence
    // can be controlled; these calls then do nothing.
    void restart();
    // Jumps to the end values (for endless loops: the end of the current loop), calls
    // onComplete and ends.
    void complete();
    void kill(bool complete = false);

protected:
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core);
    // The tween, or null once it is gone.
    detail::TweenCore* core() const;
    std::shared_ptr<detail::TweenCore> lockCore() const;

    void applyEase(Ease ease);
    void applyDelay(float seconds);
    void applyLoops(int loops, LoopType type);
    void applyUpdate(bool unscaled);
    void applyTimeScale(float scale);
    void applyRelative(bool relative);
    void applyOnStart(std::function<void()> fn);
    void applyOnUpdate(std::function<void()> fn);
    void applyOnComplete(std::function<void()> fn);
    void applyOnKill(std::function<void()> fn);
    void applyTarget(const Object& target);

private:
    friend class Sequence;
    friend struct Tweens;
    friend struct detail::HandleAccess;
    std::weak_ptr<detail::TweenCore> core_;
};

// The fluent settings, returning the handle's own type so that calls chain.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    Self& setEase(Ease ease) {
        applyEase(ease);
        return self();
    }
    Self& setDelay(float seconds) {
        applyDelay(seconds);
        return self();
    }
    // `loops` cycles in all (1 plays once); -1 repeats forever.
    Self& setLoops(int loops, LoopType type = LoopType::Restart) {
        applyLoops(loops, type);
        return self();
    }
    // True: runs on real time, so it goes on while the time scale is 0 (pause menus).
    Self& setUpdate(bool unscaled) {
        applyUpdate(unscaled);
        return self();
    }
    // This tween's own speed factor on top of the game's time scale.
    Self& setTimeScale(float scale) {
        applyTimeScale(scale);
        return self();
    }
    Self& onStart(std::function<void()> fn) {
        applyOnStart(std::move(fn));
        return self();
    }
    Self& onUpdate(std::function<void()> fn) {
        applyOnUpdate(std::move(fn));
        return self();
    }
    Self& onComplete(std::function<void()> fn) {
        applyOnComplete(std::move(fn));
        return self();
    }
    Self& onKill(std::function<void()> fn) {
        applyOnKill(std::move(fn));
        return self();
    }
    // Ties the tween to an object's life and makes Tweens::kill(object) find it. Tweens made on a
    // transform or a UI component are tied to it already.
    Self& setTarget(const Object& target) {
        applyTarget(target);
        return self();
    }

protected:
    using TweenHandle::TweenHandle;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A tween of one value.
class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;

    // The end value is an offset from the value the tween starts from.
    Tween& setRelative(bool relative = true) {
        applyRelative(relative);
        return *this;
    }
    // Plays from the given value to the current one instead: the target jumps to the given value
    // now. Call setRelative first if the given value is an offset.
    Tween& from();

private:
    friend struct Tweens;
    friend class Sequence;
    friend struct detail::HandleAccess;
    using TweenSettings<Tween>::TweenSettings;
};

}  // namespace platform

/*
 * Maps a time on a tween's own timeline to a loop and a position, then renders it and fires the
 * callbacks. seek, finish and rewind all end in place, which keeps the loop index, played time and
 * completion flag in step. A sequence is a tween whose render moves a playhead over sorted entries
 * and seeks its children, so sequences nest. Because callbacks can kill a tween or destroy its
 * target, the code checks for both again before it goes on.
 */
#include "platform/tween/TweenCore.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/tween/TweenManager.hpp"

namespace platform {

namespace detail {

void TweenCore::bindTarget(const Object& target) {
    target_ = &target;
    targetLife_ = target.lifeToken();
    // Cleared first, so that rebinding from a component to another kind of object does not leave
    // the old owner behind.
    owner_ = nullptr;
    ownerLife_.reset();
    if (auto* c = dynamic_cast<const Component*>(&target)) {
        // A component's tween also follows the game object: it ends with either one and can be
        // found through either one.
        owner_ = &c->gameObject();
        ownerLife_ = owner_->lifeToken();
    }
    hasTarget_ = true;
}

bool TweenCore::targetGone() const {
    if (!hasTarget_) return false;
    return targetLife_.expired() || (owner_ && ownerLife_.expired());
}

bool TweenCore::targets(const Object& object) const {
    // The life check comes before the address comparison, because a new object may reuse the
    // address of a destroyed one.
    if (!hasTarget_ || targetGone()) return false;
    return target_ == &object || owner_ == &object;
}

double TweenCore::fullDuration() const {
    if (infinite()) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 0.5, duration 2 and 3 loops make 6.5.
    return delay + std::max(duration, 0.0) * loops;
}

float TweenCore::progress(int64_t loop, double pos) const {
    const double t = duration > 0.0 ? std::clamp(pos / duration, 0.0, 1.0) : 1.0;
    // Odd yoyo loops run the same curve in reverse: 0.5 s into loop 1 of a 2 s tween gives t =
    // 0.25, eased as 0.75.
    const bool backwards = loopType == LoopType::Yoyo && (loop & 1) != 0;
    return evaluateEase(ease, static_cast<float>(backwards ? 1.0 - t : t));
}

// `t` is absolute and includes the delay. It may move backwards, and `fire` false moves the tween
// without any callbacks.
void TweenCore::seek(double t, bool fire) {
    if (killed || targetGone()) return;
    if (t < delay) {
        // Back inside the delay (a sequence running backwards): show the start.
        if (started) place(0, 0.0, fire, false);
        return;
    }
    if (!started) {
        // Marked before onStart runs, so a seek made from inside that callback cannot start the
        // tween twice. Capturing only now means the start value is the one in place after the
        // delay.
        started = true;
        capture();
        if (fire && onStart) onStart();
        if (killed || targetGone()) return;
    }
    const double local = t - delay;
    // Avoids the division below; a tween without length goes straight to its last loop, completed.
    if (duration <= 0.0) {
        place(infinite() ? 0 : loops - 1, 0.0, fire, true);
        return;
    }
    // With delay 0.5 and duration 2, t = 5 gives local 4.5, so loop 2 at position 0.5.
    auto loop = static_cast<int64_t>(std::floor(local / duration));
    double pos = local - static_cast<double>(loop) * duration;
    bool atEnd = false;
    // The exact end belongs to the last loop, not to the start of one more. With 2 loops the
    // example above becomes loop 1 at position 2.
    if (!infinite() && loop >= loops) {
        loop = loops - 1;
        pos = duration;
        atEnd = true;
    }
    place(loop, pos, fire, atEnd);
}

void TweenCore::finish() {
    if (killed || targetGone()) return;
    if (!infinite()) {
        seek(fullDuration(), true);
        return;
    }
    if (!started) {
        started = true;
        capture();
        if (onStart) onStart();
        if (killed || targetGone()) return;
    }
    // An endless tween has no last loop, so the end of the current one is forced to count as
    // completion. On an odd yoyo loop that is the start value.
    place(loop_, std::max(duration, 0.0), true, true);
}

void TweenCore::rewind() {
    // A tween that never started has captured nothing to go back to, so it is left untouched.
    if (started && !killed && !targetGone()) place(0, 0.0, false, false);
    completeFired = false;
}

void TweenCore::place(int64_t loop, double pos, bool fire, bool atEnd) {
    // Stored before rendering, so callbacks that ask for elapsed time or loops see the new
    // position.
    loop_ = loop;
    played_ = static_cast<double>(loop) * std::max(duration, 0.0) + pos;
    render(loop, pos);
    if (fire && onUpdate) onUpdate();
    if (atEnd) {
        // Holds onComplete to once per arrival at the end. Moving away from the end clears the
        // flag, so a replay inside a sequence can complete again.
        if (!completeFired) {
            completeFired = true;
            if (fire && onComplete) onComplete();
        }
    } else {
        completeFired = false;
    }
}

// --- Sequences ---------------------------------------------------------------------------------

bool SequenceCore::open(const char* what) const {
    if (locked_ || started || killed) {
        Log::debug(std::string("tween sequence already running: ") + what + " ignored");
        return false;
    }
    return true;
}

void SequenceCore::insertSorted(Entry e) {
    auto pos =
        std::upper_bound(entries_.begin(), entries_.end(), e.at, [](double at, const Entry& x) { return at < x.at; });
    entries_.insert(pos, std::move(e));
}

bool SequenceCore::add(double at, std::shared_ptr<TweenCore> tween) {
    if (!open("adding a tween")) return false;
    if (!tween || tween->killed) {
        Log::debug("tween sequence: a tween that is gone cannot be added");
        return false;
    }
    if (tween.get() == this || tween->parent || tween->started) {
        Log::debug("tween sequence: a tween can join one sequence, before it starts");
        return false;
    }
    if (tween->infinite()) {
        Log::debug("tween sequence: endless loops play once inside a sequence");
        tween->loops = 1;
    }
    if (!std::isfinite(at) || at < 0.0) at = 0.0;
    tween->parent = this;
    // Nested tweens ignore play(), so a pause set earlier could never be lifted.
    tween->paused = false;
    const double full = tween->fullDuration();
    Entry e;
    e.at = at;
    e.tween = std::move(tween);
    insertSorted(std::move(e));
    lastStart_ = at;
    // A joined tween may end before the timeline does. With the end at 1, a 0.5 s tween at 0
    // leaves it there, while one of 1.5 s moves it to 1.5.
    end_ = std::max(end_, at + full);
    duration = end_;
    return true;
}

bool SequenceCore::addCallback(double at, std::function<void()> fn) {
    if (!open("adding a callback")) return false;
    if (!std::isfinite(at) || at < 0.0) at = 0.0;
    Entry e;
    e.at = at;
    e.callback = std::move(fn);
    insertSorted(std::move(e));
    end_ = std::max(end_, at);
    duration = end_;
    return true;
}

bool SequenceCore::addInterval(double seconds) {
    if (!open("adding an interval")) return false;
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    // An interval has no entry; it only pushes the end out, so it also works as a trailing pause.
    end_ += seconds;
    duration = end_;
    return true;
}

// Moves the playhead to `t` and plays what lies between. Going forward it covers times after the
// old position up to and including `t`, so repeated small steps do not fire a callback twice. A
// fresh pass also includes its starting point; otherwise callbacks at 0 would be lost.
void SequenceCore::moveTo(double t) {
    const double from = playhead_;
    const bool fresh = fresh_;
    playhead_ = t;
    fresh_ = false;
    if (t >= from) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (e.at > t) break;
            if (killed) return;
            if (!e.tween) {
                if ((e.at > from || (fresh && e.at >= from)) && e.callback) e.callback();
                continue;
            }
            TweenCore& tw = *e.tween;
            if (tw.killed) continue;
            if (tw.targetGone()) {
                manager->kill(tw, false);
                continue;
            }
            const double full = tw.fullDuration();
            const double end = e.at + full;
            // Skips children already brought to their end. One that ends within this step is
            // clamped to its full length: moving from 0.9 to 1.2 seeks a 1 s child at 0 to exactly
            // 1, which completes it.
            if (end > from || (fresh && end >= from)) tw.seek(std::clamp(t - e.at, 0.0, full), true);
        }
    } else {
        // Runs in reverse order, so when two children drive the same value, the earlier one writes
        // last and its state stands.
        for (size_t i = entries_.size(); i-- > 0;) {
            Entry& e = entries_[i];
            if (e.at >= from) continue;
            if (killed) return;
            if (!e.tween) {
                if (e.at >= t && e.callback) e.callback();
                continue;
            }
            TweenCore& tw = *e.tween;
            // A child that has not started has changed nothing, so there is nothing to take back.
            if (tw.killed || !tw.started) continue;
            if (tw.targetGone()) {
                manager->kill(tw, false);
                continue;
            }
            const double full = tw.fullDuration();
            if (e.at + full >= t) tw.seek(std::clamp(t - e.at, 0.0, full), true);
        }
    }
}

void SequenceCore::render(int64_t loop, double pos) {
    const double t = duration > 0.0 ? std::clamp(pos / duration, 0.0, 1.0) : 1.0;
    const bool backwards = loopType == LoopType::Yoyo && (loop & 1) != 0;
    const double eased = evaluateEase(ease, static_cast<float>(backwards ? 1.0 - t : t));
    // Back and Elastic eases leave 0..1, but the playhead must stay on the timeline.
    const double target = std::clamp(eased * duration, 0.0, std::max(duration, 0.0));

    // Whole passes crossed since the last render: finish each one so every callback fires.
    constexpr int64_t kMaxReplays = 64;
    // Limits the catch-up after a huge jump: from pass 0 to loop 100, replay starts at pass 36.
    if (loop > passLoop_ + kMaxReplays) passLoop_ = loop - kMaxReplays;
    while (passLoop_ < loop && !killed) {
        if (loopType == LoopType::Yoyo) {
            // Even passes finish at the end and odd ones at the start, so the next pass begins
            // where this one stopped.
            moveTo((passLoop_ & 1) != 0 ? 0.0 : duration);
        } else {
            // With a 1 s timeline, going from 0.8 to 1.3 first plays up to 1, then rewinds the
            // children and plays from 0 to 0.3.
            moveTo(duration);
            // Rewinding from last to first leaves each shared value at the start captured by its
            // earliest tween.
            for (size_t i = entries_.size(); i-- > 0;)
                if (entries_[i].tween) entries_[i].tween->rewind();
            playhead_ = 0.0;
            fresh_ = true;
        }
        ++passLoop_;
    }
    // The loop can drop when an outer sequence runs this one backwards; the pass count follows
    // without replaying.
    if (loop < passLoop_) passLoop_ = loop;
    if (!killed) moveTo(target);
}

// Resets silently: no callbacks run, and the next move counts as a fresh pass.
void SequenceCore::rewind() {
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].tween) entries_[i].tween->rewind();
    playhead_ = 0.0;
    fresh_ = true;
    passLoop_ = 0;
    completeFired = false;
}

void SequenceCore::killNested(const Object& target, bool complete, int& count) {
    for (auto& e : entries_) {
        if (!e.tween || e.tween->killed) continue;
        // A match is killed and counted as a whole, without looking inside it; anything else is
        // searched deeper, which reaches sequences within sequences.
        if (e.tween->targets(target)) {
            manager->kill(*e.tween, complete);
            ++count;
        } else {
            e.tween->killNested(target, complete, count);
        }
    }
}

bool SequenceCore::tweensNested(const Object& target) const {
    for (auto& e : entries_)
        if (e.tween && !e.tween->killed && (e.tween->targets(target) || e.tween->tweensNested(target))) return true;
    return false;
}

}  // namespace detail
}  // namespace platform

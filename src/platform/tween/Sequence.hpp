#pragma once
// A timeline of tweens and callbacks that plays as one tween.
//
//   Tweens::sequence()
//       .append(Tweens::move(t, a, 1))            // 0..1
//       .join(Tweens::scale(t, 2.0f, 0.5f))       // with the previous one: 0..0.5
//       .appendInterval(0.25f)                    // 1..1.25: nothing
//       .appendCallback([&] { ring(); })          // at 1.25
//       .insert(0.5f, Tweens::rotate(t, r, 1))    // 0.5..1.5
//       .setLoops(2, LoopType::Yoyo);
//
// A tween can join one sequence, before it has started; from then on the sequence drives it and
// only the sequence can be paused, restarted or completed (a nested tween can still be killed).
// Entries at the same time run in the order they were added. Callbacks fire each time the
// playhead passes them, in either direction of a yoyo. A sequence's own ease applies to its
// playhead and defaults to Linear; Incremental loops replay like Restart. Endless loops of a
// tween inside a sequence play once. Once the sequence has started, nothing more can be added.
#include <functional>

#include "platform/tween/Tween.hpp"

namespace platform {

class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;

    // At the end of everything added so far.
    Sequence& append(const TweenHandle& tween);
    // At the start time of the entry added last.
    Sequence& join(const TweenHandle& tween);
    // At a time from the sequence's start.
    Sequence& insert(float atSeconds, const TweenHandle& tween);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float atSeconds, std::function<void()> fn);

private:
    friend struct Tweens;
    friend struct detail::HandleAccess;
    using TweenSettings<Sequence>::TweenSettings;
    Sequence& add(double at, const TweenHandle& tween);
};

}  // namespace platform

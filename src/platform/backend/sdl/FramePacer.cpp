#include "platform/backend/sdl/FramePacer.hpp"

#include <cmath>

namespace platform {

FramePacer::FramePacer(Mode mode, double refreshHz) : mode_(mode) {
    const double hz = std::isfinite(refreshHz) && refreshHz >= 20.0 && refreshHz <= 500.0 ? refreshHz : 60.0;
    period_ = 1.0 / hz;
    capping_ = mode_ == Mode::CapWithoutVsync;
}

void FramePacer::setVsyncReported(bool on) {
    if (mode_ != Mode::CapWithoutVsync) return;
    // A reported vsync is trusted only once the frames are seen to keep to the refresh.
    capping_ = !on;
    watching_ = on;
    watched_ = 0;
    watchStart_ = -1.0;
    nextAt_ = -1.0;
}

double FramePacer::frameShown(double now) {
    if (mode_ == Mode::Uncapped || !std::isfinite(now)) return 0.0;
    if (watching_) {
        if (watchStart_ < 0.0) {
            watchStart_ = now;
            return 0.0;
        }
        if (++watched_ < kWatchFrames) return 0.0;
        // Real vsync spaces the frames by a period each; half that on average means the swaps
        // do not wait. Slow frames (a loading screen) prove nothing, so the watch goes on.
        const double average = (now - watchStart_) / watched_;
        watched_ = 0;
        watchStart_ = now;
        if (average >= 0.5 * period_) return 0.0;
        watching_ = false;
        capping_ = true;
        nextAt_ = -1.0;
    }
    if (!capping_) return 0.0;
    if (nextAt_ < 0.0 || now < nextAt_ - 2.0 * period_) {
        // The first paced frame, or a clock that went back: start the beat from now.
        nextAt_ = now + period_;
        return period_;
    }
    nextAt_ += period_;
    if (nextAt_ > now) return nextAt_ - now;
    // A slow frame: no wait. After a long stall the beat starts again from now instead of
    // rushing frames out to catch up.
    if (now - nextAt_ > period_) nextAt_ = now;
    return 0.0;
}

}  // namespace platform

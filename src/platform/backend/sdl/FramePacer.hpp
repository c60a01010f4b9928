#pragma once
// Keeps the windowed game at the display's refresh where the driver's vsync does not (Xvfb,
// some laptop drivers): without it the game draws as fast as it can and a software renderer
// takes every core. Times are in seconds on a steady clock; the pacer only says how long to
// wait, so it is tested without a window.
//
//   FramePacer pacer(FramePacer::Mode::CapWithoutVsync, 60.0);
//   pacer.setVsyncReported(SDL_GL_GetSwapInterval() == 1);
//   ... after each swap: sleepFor(pacer.frameShown(now()));
namespace platform {

class FramePacer {
public:
    enum class Mode {
        Uncapped,         // --no-vsync: as fast as the machine goes
        CapWithoutVsync,  // the refresh rate, unless the driver's vsync already holds it there
    };
    // A refresh rate outside 20..500 Hz (unknown, or a driver's odd answer) counts as 60 Hz.
    FramePacer(Mode mode, double refreshHz);

    // Whether the driver accepted a swap interval of 1. Even then its swaps may not wait (some
    // drivers accept it and ignore it); the pacer watches the first frames to find out.
    void setVsyncReported(bool on);

    // Called once a frame right after the swap; returns the seconds to wait before the next.
    double frameShown(double now);

    bool capping() const { return capping_; }
    double period() const { return period_; }

    // Frames in each window watched to find out whether a reported vsync holds the rate.
    static constexpr int kWatchFrames = 30;

private:
    Mode mode_;
    double period_;
    bool capping_ = false;
    bool watching_ = false;
    int watched_ = 0;
    double watchStart_ = -1.0;
    double nextAt_ = -1.0;
};

}  // namespace platform

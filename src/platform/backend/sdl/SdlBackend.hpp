#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3 context, the renderer, sound out and
// input (mouse as the pointer, touch fingers, keyboard, gamepad).
#include <memory>
#include <string>

#include "platform/backend/headless/Backend.hpp"

namespace platform {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Longshot";
    // Render this many frames, save a PNG and quit (0: play normally).
    std::string screenshotPath;
    int screenshotFrames = 0;
    // Frames run on a fixed step instead of the wall clock (screenshots and render tests).
    bool fixedStep = false;
};

class SdlBackend : public Backend {
public:
    explicit SdlBackend(WindowOptions options);
    ~SdlBackend() override;

    bool start(Engine& engine, std::string& error) override;
    bool beginFrame(double& frameSeconds) override;
    void endFrame() override;
    bool headless() const override { return false; }

    // Keeps the pixels of the next frame drawn, for saveScreenshot.
    void captureNextFrame();
    // Saves the last captured frame as a PNG; false with a message on failure.
    bool saveScreenshot(const std::string& path, std::string& error);
    int drawCallsLastFrame() const;
    // True when the screenshot run has written its file (or failed to).
    bool finished() const { return finished_; }
    bool screenshotFailed() const { return screenshotFailed_; }

    // A display (or the offscreen driver) is available for a window.
    static bool displayAvailable();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    WindowOptions options_;
    bool finished_ = false;
    bool screenshotFailed_ = false;
};

}  // namespace platform

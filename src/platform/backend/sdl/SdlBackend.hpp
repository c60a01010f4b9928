#pragma once
// The desktop platform: an SDL2 window with an OpenGL ES 3 context, the renderer, sound out and
// input (mouse as the pointer, touch fingers, keyboard, gamepad).
#include <memory>
#include <string>

#include "platform/backend/headless/Backend.hpp"

namespace platform {

// The game reaches it through openWindowBackend, which loads the module it is built into; tests
// and benchmarks of the renderer link it directly.
class SdlBackend : public WindowBackend {
public:
    explicit SdlBackend(WindowOptions options);
    ~SdlBackend() override;

    bool start(Engine& engine, std::string& error) override;
    bool beginFrame(double& frameSeconds) override;
    void endFrame() override;

    void captureNextFrame() override;
    bool saveScreenshot(const std::string& path, std::string& error) override;
    int drawCallsLastFrame() const override;
    bool finished() const override { return finished_; }
    bool screenshotFailed() const override { return screenshotFailed_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    WindowOptions options_;
    bool finished_ = false;
    bool screenshotFailed_ = false;
};

}  // namespace platform

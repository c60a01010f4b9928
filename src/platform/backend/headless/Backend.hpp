#pragma once
// What the application loop needs of a platform: frames, input and presentation.
#include <memory>
#include <string>

namespace platform {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    // Prepares the platform for the engine (registers render hooks, feeds input).
    virtual bool start(Engine& engine, std::string& error) = 0;
    // Pumps window and input events; gives the real duration of the frame about to run.
    // False when the player closed the game.
    virtual bool beginFrame(double& frameSeconds) = 0;
    // Shows what the frame drew.
    virtual void endFrame() = 0;
    virtual bool headless() const = 0;
};

// No window, no sound card: a virtual clock of fixed steps, so runs repeat exactly for a seed.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double step = 1.0 / 60.0) : step_(step) {}
    bool start(Engine& engine, std::string& error) override;
    bool beginFrame(double& frameSeconds) override {
        frameSeconds = step_;
        return true;
    }
    void endFrame() override {}
    bool headless() const override { return true; }

private:
    double step_;
};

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

// A platform with a window, and what the game asks of it beyond frames.
class WindowBackend : public Backend {
public:
    bool headless() const override { return false; }
    // Keeps the pixels of the next frame drawn, for saveScreenshot.
    virtual void captureNextFrame() = 0;
    // Saves the last captured frame as a PNG; false with a message on failure.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
    virtual int drawCallsLastFrame() const = 0;
    // True when the screenshot run has written its file (or failed to).
    virtual bool finished() const = 0;
    virtual bool screenshotFailed() const = 0;
};

// A display (or SDL's offscreen driver) is there for a window.
bool displayAvailable();

// The desktop window (SDL2, OpenGL ES 3, sound out, fonts, PNG files) is a module beside the
// game, liblongshot_window.so, loaded when the game first opens a window: a headless run starts
// without those libraries and the dozens they pull in. Null, with `error` saying why, when the
// module is missing or from another build.
std::unique_ptr<WindowBackend> openWindowBackend(const WindowOptions& options, std::string& error);

// What the module exports: a new window backend for those options, or null when `abi` is not
// the one it was built with.
inline constexpr int kWindowModuleAbi = 1;
inline constexpr const char* kWindowModuleEntry = "longshot_open_window";
using WindowModuleEntry = WindowBackend* (*)(const WindowOptions* options, int abi);

}  // namespace platform

#pragma once
// What the application loop needs of a platform: frames, input and presentation.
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

}  // namespace platform

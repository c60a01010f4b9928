#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/audio/AudioMixer.hpp"
#include "platform/backend/sdl/SdlBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

using namespace platform;

namespace {

// Whatever the process writes to stderr while `run` runs.
template <typename F>
std::string stderrOf(F run) {
    std::fflush(stderr);
    char path[] = "/tmp/longshot-stderr-XXXXXX";
    const int fd = ::mkstemp(path);
    const int saved = ::dup(2);
    ::dup2(fd, 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(path);
    return text.str();
}

}  // namespace

// Without a sound card (here: ALSA with no card, or a driver that does not exist) the game says
// so in one line, and the sound library's own complaints stay off the console.
TEST(SoundDevice, NoSoundDeviceIsOneLineAndNoLibraryNoise) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = before ? before : "";
    for (const char* driver : {"alsa", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        LogCapture log;
        bool attached = false;
        const std::string console = stderrOf([&] {
            Engine engine;
            WindowOptions w;
            w.width = 64;
            w.height = 36;
            w.fixedStep = true;
            SdlBackend backend(w);
            std::string error;
            ASSERT_TRUE(backend.start(engine, error)) << error;
            attached = engine.system<AudioMixer>().deviceAttached();
        });
        if (attached) continue;  // this machine has a card for that driver: nothing to say
        EXPECT_EQ(log.count("no sound device; playing silent"), 1u);
        EXPECT_EQ(console.find("ALSA lib"), std::string::npos) << console;
    }
    if (before)
        setenv("SDL_AUDIODRIVER", kept.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

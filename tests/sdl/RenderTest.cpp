#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/backend/sdl/SdlBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Device.hpp"

using namespace platform;

// Mesa's software renderer keeps allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

struct Pixels {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    const uint8_t* at(int x, int yFromTop) const { return rgba.data() + (static_cast<size_t>(yFromTop) * w + x) * 4; }
};

Pixels readPng(const std::string& path) {
    Pixels p;
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return p;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    p.w = c->w;
    p.h = c->h;
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    for (int y = 0; y < p.h; ++y)
        std::memcpy(p.rgba.data() + static_cast<size_t>(y) * p.w * 4, static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                    static_cast<size_t>(p.w) * 4);
    SDL_FreeSurface(c);
    return p;
}

}  // namespace

// Draws a small scene through the real window path (offscreen driver, Mesa) and checks pixels
// where we know what must be: sky above, the lit crate in the middle, ground below, the label.
// Every quality level must draw the same picture (lower ones at a lower resolution, scaled up).
class Render : public ::testing::TestWithParam<int> {};

TEST_P(Render, SkyGroundLitBoxAndText) {
    Device::setQualityLevel(GetParam());
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string old = Resources::contentRoot();
    Resources::setContentRoot(LONGSHOT_TEST_DATA_DIR);
    registerEngineComponents(Registry::instance());
    // One file per quality level: the levels may run at the same time.
    const std::string shot =
        (std::filesystem::temp_directory_path() / ("longshot-render-check-" + std::to_string(GetParam()) + ".png"))
            .string();
    std::filesystem::remove(shot);
    {
        Engine engine;
        WindowOptions w;
        w.width = 640;
        w.height = 360;
        w.screenshotPath = shot;
        w.screenshotFrames = 3;
        SdlBackend backend(w);
        std::string error;
        ASSERT_TRUE(backend.start(engine, error)) << error;
        auto loaded = engine.system<SceneManager>().loadSceneNow("RenderCheck");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        for (int i = 0; i < 10 && !backend.finished(); ++i) {
            double dt = 0;
            ASSERT_TRUE(backend.beginFrame(dt));
            engine.step(dt);
            backend.endFrame();
        }
        ASSERT_TRUE(backend.finished());
        ASSERT_FALSE(backend.screenshotFailed());
        EXPECT_GT(backend.drawCallsLastFrame(), 2);
    }
    Resources::setContentRoot(old);

    const Pixels p = readPng(shot);
    ASSERT_EQ(p.w, 640);
    ASSERT_EQ(p.h, 360);
    // Sky: top middle, blue dominates.
    const uint8_t* sky = p.at(320, 20);
    EXPECT_GT(sky[2], sky[0] + 30) << int(sky[0]) << "," << int(sky[1]) << "," << int(sky[2]);
    EXPECT_GT(sky[2], 150);
    // Crate: the centre of the screen, red dominates and it is lit (not black).
    const uint8_t* box = p.at(320, 200);
    EXPECT_GT(box[0], box[1] + 40) << int(box[0]) << "," << int(box[1]) << "," << int(box[2]);
    EXPECT_GT(box[0], 90);
    // Ground: bottom middle, green over blue, darker than the sky.
    const uint8_t* ground = p.at(320, 350);
    EXPECT_GT(ground[1], ground[2]) << int(ground[0]) << "," << int(ground[1]) << "," << int(ground[2]);
    EXPECT_LT(ground[2], sky[2]);
    // Label: white text pixels in the top-left corner where the label sits, none far right.
    int white = 0, whiteRight = 0;
    for (int y = 10; y < 80; ++y)
        for (int x = 10; x < 320; ++x) {
            const uint8_t* q = p.at(x, y);
            if (q[0] > 220 && q[1] > 220 && q[2] > 220) ++white;
        }
    for (int y = 10; y < 80; ++y)
        for (int x = 500; x < 630; ++x) {
            const uint8_t* q = p.at(x, y);
            if (q[0] > 220 && q[1] > 220 && q[2] > 220) ++whiteRight;
        }
    EXPECT_GT(white, 200);
    EXPECT_EQ(whiteRight, 0);
    Device::setQualityLevel(2);
}

INSTANTIATE_TEST_SUITE_P(QualityLevels, Render, ::testing::Values(0, 1, 2));

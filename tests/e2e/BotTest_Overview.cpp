// The level plan of --overview: drawn from the scene a mission opens, written as a PNG.
#include <gmock/gmock.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "BotTest_Support.hpp"
#include "app/CommandLine.hpp"
#include "app/Overview.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "mission/LevelScript.hpp"

using namespace platform;
using ::testing::HasSubstr;

namespace {

// Checks the level plan at three points: the pixels drawn for an open mission, the bytes of the
// written PNG, and the command line that asks for it. The drawing test opens a level, has the plan
// drawn into `image`, then turns world positions back into pixels through `at` and judges their
// colours. Each test gets a fresh fixture, so the PNG test fills `image` by hand and needs no
// level. The command-line test uses no fixture.
struct Overview : bottest::BotFixture {
    longshot::OverviewImage image;

    // The plan's colour at a world position, `dx` pixels to the right of it.
    std::array<int, 3> at(const Vec3& p, float dx = 0.0f) const {
        // `dx` is added after scaling, so it counts pixels whatever the plan's scale.
        const int x = static_cast<int>((p.x - image.left) * image.scale + dx);
        // Rows count down from `image.top`, so a larger z lies higher on the plan.
        const int y = static_cast<int>((image.top - p.z) * image.scale);
        // A point off the plan fails all three colour checks below instead of reading outside the
        // buffer.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
        return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    }
};

// Thresholds rather than exact values, yet no colour passes two checks: yellow needs green above
// 200, red needs it below 70, and white needs blue above 240.
bool yellow(std::array<int, 3> c) { return c[0] > 240 && c[1] > 200 && c[2] < 70; }
bool red(std::array<int, 3> c) { return c[0] > 200 && c[1] < 70 && c[2] < 70; }
bool white(std::array<int, 3> c) { return c[0] > 240 && c[1] > 240 && c[2] > 240; }

TEST_F(Overview, ThePlanMarksTheFiringPositionAndRingsEveryTarget) {
    openLevel(2);
    std::string error;
    ASSERT_TRUE(longshot::drawOverview(*engine, image, error)) << error;
    ASSERT_GT(image.width, 100);
    ASSERT_GT(image.height, 100);
    // `at` relies on this layout: three bytes a pixel, rows without padding.
    ASSERT_EQ(image.rgb.size(), static_cast<size_t>(image.width) * image.height * 3);
    LevelScript* level = GamePlayManager::instance->currentLevelScript.get();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(yellow(at(level->FPSTransform->position()))) << "the firing position";
    int targets = 0;
    for (auto* cb : level->gameObject().getComponentsInChildren<CharacterBehaviour>(true)) {
        SCOPED_TRACE(cb->gameObject().name());
        const Vec3 p = cb->gameObject().transform().position();
        if (cb->type != CharacterTypeEnum::ENEMY) continue;
        ++targets;
        EXPECT_TRUE(red(at(p))) << "an enemy is a red dot";
        // Eleven pixels right of the centre must be past the red dot and on the ring.
        EXPECT_TRUE(white(at(p, 11.0f))) << "a target carries a white ring";
    }
    // Without this count, a loop that met no enemy would pass with nothing checked.
    EXPECT_EQ(targets, LevelData::Instance()->levelAt(0, 2)->enemiesToKill);
}

TEST_F(Overview, WithNoLevelOpenThereIsNoPlan) {
    std::string error;
    EXPECT_FALSE(longshot::drawOverview(*engine, image, error));
    EXPECT_THAT(error, HasSubstr("no level is open"));
}

TEST_F(Overview, ThePngHoldsTheImageUncompressed) {
    image.width = 3;
    image.height = 2;
    image.rgb.assign(18, 0);
    image.rgb[0] = 255;  // top left red
    // The process id keeps test processes running side by side off each other's file.
    const auto path =
        std::filesystem::temp_directory_path() / ("longshot-overview-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(longshot::writePng(path.string(), image, error)) << error;
    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    const std::vector<unsigned char> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The checks below read fixed offsets, the furthest being 49.
    ASSERT_GT(bytes.size(), 60u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
    // IHDR: 3 x 2, 8-bit RGB.
    EXPECT_EQ(bytes[16 + 3], 3);
    EXPECT_EQ(bytes[20 + 3], 2);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
    // The first row's filter byte and its red pixel, past the zlib header and the stored block's header.
    const size_t idat = 8 + 25 + 8;
    // `idat` is 41: the 8-byte signature, the 25-byte IHDR chunk, then the next chunk's length and
    // type. This holds only while IDAT directly follows IHDR.
    EXPECT_EQ(std::string(bytes.begin() + idat - 4, bytes.begin() + idat), "IDAT");
    EXPECT_EQ(bytes[idat + 2], 1);  // the only block, stored
    // The block header at 43 takes one byte and its two length fields four, so the row starts at
    // 48.
    EXPECT_EQ(bytes[idat + 7], 0);  // filter
    EXPECT_EQ(bytes[idat + 8], 255);
    EXPECT_FALSE(longshot::writePng("/nonexistent-dir/x.png", image, error));
}

TEST(OverviewCommandLine, TakesALevelAndAFile) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // "" when the line is good
    };
    // A missing value, a malformed level and an option standing where the file name belongs each
    // have their own message.
    const std::vector<Case> cases = {
        {{"--overview", "0:2", "plan.png"}, ""},
        {{"--overview", "0:2"}, "--overview needs a value"},
        {{"--overview", "2", "plan.png"}, "--overview takes CHAPTER:LEVEL FILE.png"},
        {{"--overview", "0:-1", "plan.png"}, "--overview takes CHAPTER:LEVEL FILE.png"},
        {{"--overview", "0:2", "--headless"}, "--overview needs a file name"},
    };
    for (const Case& c : cases) {
        const longshot::ParseResult r = longshot::parseCommandLine(c.args);
        if (*c.error == 0) {
            EXPECT_EQ(r.error, "") << c.args[1];
            EXPECT_EQ(r.options.overviewLevel, "0:2");
            EXPECT_EQ(r.options.overviewFile, "plan.png");
        } else {
            EXPECT_THAT(r.error, HasSubstr(c.error));
        }
    }
    EXPECT_THAT(longshot::usage(), HasSubstr("--overview C:L FILE.png"));
}

}  // namespace

// The level plan of --overview: drawn from the scene a mission opens, written as a PNG.
#include <gmock/gmock.h>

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

struct Overview : bottest::BotFixture {
    longshot::OverviewImage image;

    // Pixels of one colour in the plan.
    static int count(const longshot::OverviewImage& img, bool (*match)(int r, int g, int b)) {
        int n = 0;
        for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) n += match(img.rgb[i], img.rgb[i + 1], img.rgb[i + 2]);
        return n;
    }
};

bool yellow(int r, int g, int b) { return r > 240 && g > 200 && g < 235 && b < 70; }
bool red(int r, int g, int b) { return r > 220 && g < 60 && b < 60; }
bool white(int r, int g, int b) { return r > 250 && g > 250 && b > 250; }

TEST_F(Overview, ThePlanShowsTheFiringPositionTheTargetsAndTheirRings) {
    openLevel(2);
    std::string error;
    ASSERT_TRUE(longshot::drawOverview(*engine, image, error)) << error;
    ASSERT_GT(image.width, 100);
    ASSERT_GT(image.height, 100);
    ASSERT_EQ(image.rgb.size(), static_cast<size_t>(image.width) * image.height * 3);
    // The firing position's arrow, three red targets (each a filled dot), white rings round them.
    EXPECT_GT(count(image, yellow), 200);
    EXPECT_GT(count(image, red), 3 * 40);
    EXPECT_GT(count(image, white), 3 * 60);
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
    const auto path =
        std::filesystem::temp_directory_path() / ("longshot-overview-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(longshot::writePng(path.string(), image, error)) << error;
    std::ifstream f(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    const std::vector<unsigned char> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(bytes.size(), 60u);
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin()));
    // IHDR: 3 x 2, 8-bit RGB.
    EXPECT_EQ(bytes[16 + 3], 3);
    EXPECT_EQ(bytes[20 + 3], 2);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 2);
    // The first row's filter byte and its red pixel, past the zlib header and the stored block's header.
    const size_t idat = 8 + 25 + 8;
    EXPECT_EQ(std::string(bytes.begin() + idat - 4, bytes.begin() + idat), "IDAT");
    EXPECT_EQ(bytes[idat + 2], 1);  // the only block, stored
    EXPECT_EQ(bytes[idat + 7], 0);  // filter
    EXPECT_EQ(bytes[idat + 8], 255);
    EXPECT_FALSE(longshot::writePng("/nonexistent-dir/x.png", image, error));
}

TEST(OverviewCommandLine, TakesALevelAndAFile) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // "" when the line is good
    };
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

// The scope reticle and the HUD crosshair as they are drawn: a distant person under the aim
// point stays in sight, and the crosshair reads on a light street.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/ui/Sprite.hpp"

namespace {

using namespace platform;

struct Raster {
    int size;
    std::vector<uint8_t> px;
    Raster(const char* name, int s) : size(s), px(Sprite::find(name)->rasterize(s, s)) {}
    const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * size + x) * 4]; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Drawn at its size on the reference screen (1000 px), a person 25 px tall at 3X has a head of
// about 4 px. Inside the posts no mark may cover such a head, and the middle is open.
TEST(Reticle, ScopeReticleHidesNoHeadAndLeavesTheMiddleOpen) {
    const Raster r("scope_reticle", 1000);
    const int c = 500;
    for (int y = c - 25; y < c + 25; ++y)
        for (int x = c - 25; x < c + 25; ++x) ASSERT_EQ(r.alpha(x, y), 0) << "the middle at " << x << "," << y;
    // The wires are there, if thin, and lead to the middle from all four sides.
    for (auto [x, y] : {std::pair{c + 150, c}, {c - 150, c}, {c, c + 150}, {c, c - 150}}) {
        int covered = 0;
        for (int d = -3; d <= 3; ++d) covered += (x == c ? r.alpha(x + d, y) : r.alpha(x, y + d)) > 0;
        EXPECT_GE(covered, 1) << "a wire at " << x << "," << y;
        EXPECT_LE(covered, 4) << "a thin wire at " << x << "," << y;
    }
    // No 4 x 4 patch inside the posts is covered solid: a head always shows through.
    const int head = 4, inner = 270;
    for (int y = c - inner; y + head <= c + inner; ++y)
        for (int x = c - inner; x + head <= c + inner; ++x) {
            bool solid = true;
            for (int j = 0; j < head && solid; ++j)
                for (int i = 0; i < head && solid; ++i) solid = r.alpha(x + i, y + j) >= 128;
            ASSERT_FALSE(solid) << "a mark covers a head at " << x << "," << y;
        }
}

// The crosshair's light arms carry a dark rim, so on a pale pavement it still shows; its middle
// is open.
TEST(Reticle, CrosshairHasALightCoreInADarkRimAndAnOpenMiddle) {
    const Raster r("crosshair", 72);
    int core = 0, rim = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 72; ++x) {
            const uint8_t* p = r.at(x, y);
            if (p[3] >= 200 && p[0] >= 240) ++core;
            if (p[3] >= 150 && p[0] <= 40) ++rim;
        }
    EXPECT_GT(core, 50);
    EXPECT_GT(rim, core / 2) << "the rim goes all round";
    for (int y = 30; y < 42; ++y)
        for (int x = 30; x < 42; ++x) EXPECT_EQ(r.alpha(x, y), 0) << x << "," << y;
}

}  // namespace

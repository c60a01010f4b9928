#pragma once
// A top-down plan of one level for designers and reviews: the scenery's footprints in their own
// colours (taller is darker), the firing position and its facing, the wedge the look limits
// allow out to the rifle's range, every person's route (grey civilians, blue police, red enemies)
// and their start, and a white ring on each target that must die. North (+z) is up; the bar in
// the bottom left corner is 50 m.
//
//   longshot --overview 0:2 plan.png
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"

namespace platform {
class Engine;
}

namespace longshot {

struct OverviewImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel
    // The framing: world x at the left edge, world z at the top edge, pixels per metre.
    float left = 0.0f, top = 0.0f, scale = 1.0f;
};

// Draws the plan of the level the gameplay scene has open (its mission controller's current
// level). False with a message when no level is open.
bool drawOverview(platform::Engine& engine, OverviewImage& out, std::string& error);

// Writes an RGB image as a PNG file.
bool writePng(const std::string& path, const OverviewImage& image, std::string& error);

// --overview C:L FILE.png
int runOverview(const Options& options);

}  // namespace longshot

#pragma once
#include <string>
#include <vector>

namespace platform {

template <class T>
class TypeBuilder;

// What counts as walkable: the agent's size and reach, and the voxel grid the surface is found on.
// Lengths in metres, the slope in degrees.
struct NavBuildSettings {
    float agentRadius = 0.4f;
    float agentHeight = 1.8f;
    float maxClimb = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
    // Cells along one side of a tile; a level is cut into square tiles so any size fits.
    int tileSize = 64;
    // Walkable patches smaller than this (square metres) are dropped as noise.
    float minRegionArea = 1.0f;

    static void describe(TypeBuilder<NavBuildSettings>& t);

    // A copy with every out-of-range value put back to its default; each fix is described in
    // `problems` when given.
    NavBuildSettings sanitized(std::vector<std::string>* problems = nullptr) const;
};

}  // namespace platform

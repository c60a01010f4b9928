/*
 * Lists the build settings for the type system and makes a repaired copy of them, in which a bad
 * value gives way to its default and is reported if the caller passed a list.
 */
#include "platform/nav/NavBuildSettings.hpp"

#include <cmath>

#include "platform/scene/TypeBuilder.hpp"

namespace platform {

void NavBuildSettings::describe(TypeBuilder<NavBuildSettings>& t) {
    t.LS_FIELD(agentRadius)
        .LS_FIELD(agentHeight)
        .LS_FIELD(maxClimb)
        .LS_FIELD(maxSlope)
        .LS_FIELD(cellSize)
        .LS_FIELD(cellHeight)
        .LS_FIELD(tileSize)
        .LS_FIELD(minRegionArea);
}

namespace {
// Both limits are allowed, and NaN or infinity counts as out of range. The value goes to the
// default, not to the nearest limit: a cellSize of 3 becomes 0.25, not 2.
void fix(float& v, float def, float lo, float hi, const char* name, std::vector<std::string>* problems) {
    if (std::isfinite(v) && v >= lo && v <= hi) return;
    if (problems)
        problems->push_back(std::string(name) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                            std::to_string(hi) + "; using " + std::to_string(def));
    v = def;
}
}  // namespace

NavBuildSettings NavBuildSettings::sanitized(std::vector<std::string>* problems) const {
    // A default-made object supplies the defaults, so they are written only in the struct.
    const NavBuildSettings d;
    NavBuildSettings s = *this;
    fix(s.agentRadius, d.agentRadius, 0.0f, 5.0f, "agentRadius", problems);
    fix(s.agentHeight, d.agentHeight, 0.1f, 10.0f, "agentHeight", problems);
    fix(s.maxClimb, d.maxClimb, 0.0f, 5.0f, "maxClimb", problems);
    fix(s.maxSlope, d.maxSlope, 0.0f, 89.0f, "maxSlope", problems);
    // The lower limits of the two cell sizes are above zero because the builder divides by them.
    fix(s.cellSize, d.cellSize, 0.05f, 2.0f, "cellSize", problems);
    fix(s.cellHeight, d.cellHeight, 0.02f, 1.0f, "cellHeight", problems);
    fix(s.minRegionArea, d.minRegionArea, 0.0f, 1000.0f, "minRegionArea", problems);
    // tileSize is an int, so it is checked here by the same rule instead of through fix().
    if (s.tileSize < 16 || s.tileSize > 256) {
        if (problems)
            problems->push_back("tileSize " + std::to_string(s.tileSize) + " is outside 16..256; using " +
                                std::to_string(d.tileSize));
        s.tileSize = d.tileSize;
    }
    return s;
}

}  // namespace platform

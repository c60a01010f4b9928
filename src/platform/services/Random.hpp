#pragma once
// The one generator behind all of the game's randomness. Seeding it with the same number replays
// the same sequence, which is what makes a headless run with --seed repeatable. Until seeded it
// runs the sequence of seed 0.
#include <cstdint>

#include "platform/core/Math.hpp"

namespace platform {

struct Random {
    static void seed(uint64_t seed);
    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    static int range(int min, int maxExclusive);
    // Uniform in [min, maxInclusive] (either order); min when an end is not a finite number.
    static float range(float min, float maxInclusive);
    // Uniform inside the unit ball, inside the unit disc, and on the unit sphere.
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static Vec3 onUnitSphere();
    // The raw 64-bit output underneath all of the above.
    static uint64_t next();
};

}  // namespace platform

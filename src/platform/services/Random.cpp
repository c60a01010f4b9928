#include "platform/services/Random.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// xoshiro256**: small, fast, and the same sequence on every compiler and standard library (the
// std distributions are not, which would make a seeded run differ between builds).
struct Generator {
    uint64_t s[4];

    static uint64_t splitmix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void seed(uint64_t seed) {
        for (auto& w : s) w = splitmix(seed);
    }
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

Generator& gen() {
    static Generator g = [] {
        Generator x{};
        x.seed(0);
        return x;
    }();
    return g;
}

// In [-1, 1].
float signedUnit() { return Random::value() * 2.0f - 1.0f; }

}  // namespace

void Random::seed(uint64_t seed) { gen().seed(seed); }
uint64_t Random::next() { return gen().next(); }

float Random::value() {
    // 24 bits: every value is an exact float, and the top one divides to exactly 1.
    constexpr float kTop = 16777215.0f;
    return static_cast<float>(next() >> 40) / kTop;
}

int Random::range(int min, int maxExclusive) {
    const int64_t span64 = static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min);
    if (span64 <= 0) return min;
    const auto span = static_cast<uint64_t>(span64);
    // Drop the few raw values that would make the low results more likely than the high ones.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r;
    do {
        r = next();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::range(float min, float maxInclusive) {
    if (!std::isfinite(min) || !std::isfinite(maxInclusive)) return min;
    const double t = value();
    // In double, so that the width of a range across the whole float line cannot overflow.
    const double v = static_cast<double>(min) + (static_cast<double>(maxInclusive) - min) * t;
    const float lo = std::min(min, maxInclusive), hi = std::max(min, maxInclusive);
    return std::clamp(static_cast<float>(v), lo, hi);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        const Vec3 p(signedUnit(), signedUnit(), signedUnit());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec2 Random::insideUnitCircle() {
    for (;;) {
        const Vec2 p(signedUnit(), signedUnit());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::onUnitSphere() {
    for (;;) {
        const Vec3 p(signedUnit(), signedUnit(), signedUnit());
        const float len2 = glm::dot(p, p);
        // Points near the centre have no reliable direction.
        if (len2 > 1e-4f && len2 <= 1.0f) return p / std::sqrt(len2);
    }
}

}  // namespace platform

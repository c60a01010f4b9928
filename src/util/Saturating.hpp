#pragma once

#include <cstdint>
#include <limits>

namespace util {

// Currency arithmetic (coins, XP, kills, energy) clamps at the int range instead of wrapping:
// a balance near the top plus a reward must never store a negative number.
[[nodiscard]] constexpr int saturatingAdd(int value, std::int64_t amount) noexcept {
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

[[nodiscard]] constexpr int saturatingMul(int value, std::int64_t factor) noexcept {
    std::int64_t product = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(value), factor, &product)) {
        return (value < 0) != (factor < 0) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return saturatingAdd(0, product);
}

}  // namespace util

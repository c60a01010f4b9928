#pragma once
#include <string>
#include <vector>

#include "mission/Level.hpp"
#include "platform/scene/Describe.hpp"

// A chapter of the level catalogue: its levels in play order.
struct Chapter {
    std::string name;
    std::vector<Level> levels;

    int levelCount() const { return static_cast<int>(levels.size()); }

    static void describe(platform::TypeBuilder<Chapter>& t);
};

#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

// How a looping tween starts its next cycle: from the start again, back the way it came, or on
// from where the last cycle ended (each cycle adds the change once more).
enum class LoopType { Restart, Yoyo, Incremental };

std::vector<std::pair<std::string, LoopType>> enumNames(LoopType);

}  // namespace platform

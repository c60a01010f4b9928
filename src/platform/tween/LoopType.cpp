/*
 * Lists the loop types by name; the unnamed argument only selects the overload.
 */
#include "platform/tween/LoopType.hpp"

namespace platform {

std::vector<std::pair<std::string, LoopType>> enumNames(LoopType) {
    return {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}};
}

}  // namespace platform

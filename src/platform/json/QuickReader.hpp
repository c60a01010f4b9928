#pragma once
// A quick reader for the JSON the game ships: every scene, prefab and clip goes through it on
// each load. It takes only what it is sure of and gives up on anything else (a syntax error, an
// odd number, nesting past a sane depth); the caller then reads the text with the full parser,
// which gives the same tree, or the error message with its line and column.
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::json::detail {

// True with `out` holding the tree the full parser (comments allowed) would build; false when
// the reader gave up, with `out` in no particular state.
bool quickRead(std::string_view text, nlohmann::ordered_json& out);

}  // namespace platform::json::detail

#pragma once
#include "app/CommandLine.hpp"

namespace longshot {

// Plays levels headless through the on-screen controls and prints one line per level.
int runBot(const Options& options);

}  // namespace longshot

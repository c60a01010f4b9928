#pragma once
#include "app/CommandLine.hpp"

namespace longshot {

// Runs the game as the command line asks: a window, a screenshot run, a headless run or the bot.
// Returns the process exit code.
int runApplication(const Options& options);

}  // namespace longshot

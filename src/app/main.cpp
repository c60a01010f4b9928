/*
 * Parses the command line once and passes control to a single run mode, whose result becomes the
 * exit code. A parse error ends with 2 before help is considered.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Application.hpp"
#include "app/Bot.hpp"
#include "app/CampaignBot.hpp"
#include "app/CommandLine.hpp"
#include "app/Overview.hpp"
#include "app/SceneDumpTool.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const longshot::ParseResult parsed = longshot::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "longshot: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(longshot::usage().c_str(), stdout);
        return 0;
    }
    longshot::applyWallClock(parsed.options);
    // The first match wins: an overview goes before a scene dump, and botCampaign without bot
    // falls through to the application.
    if (!parsed.options.overviewFile.empty()) return longshot::runOverview(parsed.options);
    if (!parsed.options.dumpScene.empty()) return longshot::runDumpScene(parsed.options);
    if (parsed.options.bot && parsed.options.botCampaign) return longshot::runCampaign(parsed.options);
    if (parsed.options.bot) return longshot::runBot(parsed.options);
    return longshot::runApplication(parsed.options);
}

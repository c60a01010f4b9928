#pragma once
#include <optional>
#include <string>
#include <vector>

namespace longshot {

// Everything the command line can ask of the game.
struct Options {
    bool help = false;
    bool headless = false;
    std::string scene;  // first scene; empty: the loading scene
    std::optional<double> seconds;
    std::optional<int> frames;
    std::optional<unsigned long long> seed;
    std::string dataDir;     // empty: $XDG_DATA_HOME/longshot
    std::string contentDir;  // empty: found beside the binary or in the source tree
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    std::string screenshot;  // write a PNG after `frames` frames and exit
    bool bot = false;
    std::string botLevel;  // "C:L"
    std::optional<int> botChapter;
    std::string overviewLevel;  // "C:L" of --overview C:L FILE.png
    std::string overviewFile;
    std::string dumpScene;     // --dump-scene NAME: print what a scene or prefab builds
    bool botCampaign = false;  // --campaign
    bool noVideos = false;     // --no-videos: the campaign bot never takes a rewarded video
    std::string reportDir;     // --report DIR: the campaign's balance report goes there
    bool noVsync = false;
    std::string now;                   // --now: a moment or an offset for the wall clock; empty: the real time
    bool monkey = false;               // random play from the loading scene, checking invariants
    std::vector<std::string> presses;  // --press PATH: buttons to tap in order once each shows
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
// Sets the wall clock from --now; headless runs (and the bot) keep it moving with the virtual clock.
void applyWallClock(const Options& options);

}  // namespace longshot

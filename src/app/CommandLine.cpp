/*
 * Turns the argument list into Options, supplies the help text and sets the wall clock from the
 * result. parseCommandLine walks the arguments once, storing values as it goes and stopping at the
 * first error; rules about combinations are checked after the walk, since options may come in any
 * order. Callers must look at the error before using the options, because those read before a
 * mistake are already stored. The --now text is checked during parsing but kept as text, and
 * applyWallClock parses it again when it sets the clock.
 */
#include "app/CommandLine.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/services/WallClock.hpp"

namespace longshot {

namespace {

// Accepts the text only if the whole of it is one finite number; out is left untouched on failure,
// so callers keep their starting value.
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so a leftover value
    // from an earlier call would reject a good number.
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // The end pointer catches trailing text: for "12abc" it stops at the a. The isfinite test is
    // needed because strtod also reads "inf" and "nan" as numbers.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Follows the same contract as parseDouble, for whole numbers in base 10: "010" is ten, and "0x10"
// fails because reading stops at the x. A number too large for long long sets errno and is refused
// instead of being clamped.
bool parseInt(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

}  // namespace

// The defaults named here are plain text. The 60 frames for --screenshot, for example, are set at
// the end of parseCommandLine, and the two have to be changed together.
std::string usage() {
    return "Usage: longshot [options]\n"
           "\n"
           "  --help                 show this help and exit\n"
           "  --window WxH           window size in pixels (default 1280x720)\n"
           "  --fullscreen           start in fullscreen (F11 toggles while playing)\n"
           "  --no-vsync             do not wait for the display's refresh\n"
           "  --screenshot FILE.png  render --frames N frames (default 60), save a PNG and exit\n"
           "                         (with --bot --level: the result screen once the level ends)\n"
           "  --headless             run without a window, on a virtual clock of 1/60 s steps\n"
           "  --press PATH           tap the on-screen object PATH (such as UI/MainPanel/PlayButton) once\n"
           "                         it shows; repeat to tap several in order (to reach a screen);\n"
           "                         BACK_KEY presses the device back key (Esc); show:PATH switches\n"
           "                         the object on, to look at a dialog's layout\n"
           "  --scene NAME           first scene (default: LoadingScene, which opens the stored level)\n"
           "  --seconds S            stop after S seconds of game-loop time\n"
           "  --frames N             stop after N frames\n"
           "  --seed N               seed for all game randomness (repeatable runs)\n"
           "  --data-dir DIR         where the save file lives (default $XDG_DATA_HOME/longshot)\n"
           "  --content DIR          where the game content lives (default: found automatically)\n"
           "  --level C:L            open chapter C, level L straight away (also unplayed ones); the\n"
           "                         choice lasts for this run only and is never saved\n"
           "  --bot --level C:L      play chapter C, level L through the on-screen controls\n"
           "  --bot --chapter C      play every level of chapter C; non-zero exit if one is lost\n"
           "                         (--bot without --headless plays in the window at real speed)\n"
           "  --bot --campaign       play the campaign from a fresh install through the menu screens\n"
           "      --no-videos        ... never taking a rewarded video (energy is waited for); non-zero\n"
           "                         exit past three replays for coins\n"
           "      --report DIR       ... and write DIR/balance.csv and DIR/balance.svg (coins per mission)\n"
           "  --now TIME             the wall clock for energy and the daily bonus: 2027-03-01T09:00:00Z,\n"
           "                         or an offset from now such as +26h, -1d, +30m (headless: it then\n"
           "                         runs on with the virtual clock)\n"
           "  --overview C:L FILE.png  draw a top-down plan of level C:L and exit\n"
           "  --dump-scene NAME      print every object a scene (GamePlayScene) or prefab\n"
           "                         (prefabs/ui/Button) builds, with every component field, and exit\n"
           "  --headless --monkey --seconds S --seed N\n"
           "                         random taps, drags and shots for S game seconds; non-zero exit\n"
           "                         if coins go negative, progress falls or the save breaks\n";
}

// The list must come without the program name, since reading starts at index 0 and a bare word is
// an unknown option. Where an option that stores a single value is repeated, the last one wins;
// --press adds to a list instead.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Fetches an option's value and moves the caller's index onto it, so that the loop does not
    // read the value as an option. The next argument is taken as it stands, which lets --now
    // accept -1d; branches that must not swallow a following option test for a leading "--"
    // themselves.
    auto need = [&](size_t& i, const std::string& flag, std::string& value) {
        if (i + 1 >= args.size()) {
            r.error = flag + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    // Remembers that --frames was given, so that the --screenshot default does not replace an
    // explicit count.
    bool screenshotFrames = false;
    // The error test in the condition ends the walk at the first mistake, so a later one cannot
    // overwrite its message. --help does not end it: a bad option after --help is still reported.
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            o.noVsync = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--monkey") {
            o.monkey = true;
        } else if (a == "--scene") {
            if (need(i, a, v)) {
                // Slashes inside the name are allowed, as in tests/EconomyClock, but a leading
                // slash, a backslash or ".." is refused, which keeps the name a relative one
                // without steps upwards.
                if (v.empty() || v.front() == '/' || v.find('\\') != std::string::npos ||
                    v.find("..") != std::string::npos)
                    r.error = "--scene takes a scene name such as GamePlayScene or tests/EconomyClock";
                else
                    o.scene = v;
            }
        } else if (a == "--seconds") {
            double d = 0;
            if (need(i, a, v)) {
                if (!parseDouble(v, d) || d < 0)
                    r.error = "--seconds takes a number of seconds >= 0, not '" + v + "'";
                else
                    o.seconds = d;
            }
        } else if (a == "--frames") {
            long long n = 0;
            if (need(i, a, v)) {
                // The upper limit of 100000000 fits in an int, so the cast below cannot change the
                // number.
                if (!parseInt(v, n) || n < 0 || n > 100000000)
                    r.error = "--frames takes a whole number >= 0, not '" + v + "'";
                else
                    o.frames = static_cast<int>(n);
                screenshotFrames = true;
            }
        } else if (a == "--seed") {
            long long n = 0;
            if (need(i, a, v)) {
                // The seed is read as a signed number, so the largest one accepted is
                // 9223372036854775807 although the field is cast to unsigned.
                if (!parseInt(v, n) || n < 0)
                    r.error = "--seed takes a whole number >= 0, not '" + v + "'";
                else
                    o.seed = static_cast<unsigned long long>(n);
            }
        } else if (a == "--data-dir") {
            if (need(i, a, v)) {
                if (v.empty())
                    r.error = "--data-dir needs a directory";
                else
                    o.dataDir = v;
            }
        } else if (a == "--content") {
            if (need(i, a, v)) {
                if (v.empty())
                    r.error = "--content needs a directory";
                else
                    o.contentDir = v;
            }
        } else if (a == "--window") {
            if (need(i, a, v)) {
                const auto x = v.find('x');
                long long w = 0, h = 0;
                // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2"
                // leaves "720x2", which parseInt refuses. The npos test has to come first, because
                // the substr calls rely on a real position. Sizes from 160x120 up to 16384 each
                // way pass.
                if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) ||
                    w < 160 || h < 120 || w > 16384 || h > 16384)
                    r.error = "--window takes WIDTHxHEIGHT, such as 1280x720, not '" + v + "'";
                else {
                    o.windowWidth = static_cast<int>(w);
                    o.windowHeight = static_cast<int>(h);
                }
            }
        } else if (a == "--press") {
            if (need(i, a, v)) {
                // rfind with position 0 is a starts-with test. It stops --press from taking a
                // following option as its path when the path was forgotten.
                if (v.empty() || v.rfind("--", 0) == 0)
                    r.error = "--press needs an object path such as UI/MainPanel/PlayButton";
                else
                    o.presses.push_back(v);
            }
        } else if (a == "--screenshot") {
            if (need(i, a, v)) {
                if (v.empty())
                    r.error = "--screenshot needs a file name";
                else
                    o.screenshot = v;
            }
        } else if (a == "--level") {
            if (need(i, a, v)) {
                const auto c = v.find(':');
                long long ch = 0, lv = 0;
                // "0:2" splits into 0 and 2. The numbers serve only to check the form: the text
                // itself is stored, and whether such a level exists is not tested here.
                if (c == std::string::npos || !parseInt(v.substr(0, c), ch) || !parseInt(v.substr(c + 1), lv) ||
                    ch < 0 || lv < 0)
                    r.error = "--level takes CHAPTER:LEVEL, such as 0:2, not '" + v + "'";
                else
                    o.botLevel = v;
            }
        } else if (a == "--dump-scene") {
            if (need(i, a, v)) {
                // The same limits as for --scene; inner slashes are needed for prefab names such
                // as prefabs/ui/Button.
                if (v.empty() || v.front() == '/' || v.find('\\') != std::string::npos ||
                    v.find("..") != std::string::npos)
                    r.error = "--dump-scene takes a scene or prefab name such as GamePlayScene or prefabs/ui/Button";
                else
                    o.dumpScene = v;
            }
        } else if (a == "--overview") {
            // A top-down plan of one level: --overview C:L FILE.png
            std::string file;
            // The two calls run left to right, so the level is taken first and the file second. If
            // either is missing, need has already set the error and the branch is skipped.
            if (need(i, a, v) && need(i, a, file)) {
                const auto c = v.find(':');
                long long ch = 0, lv = 0;
                if (c == std::string::npos || !parseInt(v.substr(0, c), ch) || !parseInt(v.substr(c + 1), lv) ||
                    ch < 0 || lv < 0)
                    r.error = "--overview takes CHAPTER:LEVEL FILE.png, such as 0:2 plan.png, not '" + v + "'";
                else if (file.empty() || file.rfind("--", 0) == 0)
                    r.error = "--overview needs a file name after " + v;
                else {
                    o.overviewLevel = v;
                    o.overviewFile = file;
                }
            }
        } else if (a == "--chapter") {
            long long n = 0;
            if (need(i, a, v)) {
                if (!parseInt(v, n) || n < 0)
                    r.error = "--chapter takes a chapter number, not '" + v + "'";
                else
                    o.botChapter = static_cast<int>(n);
            }
        } else if (a == "--campaign") {
            o.botCampaign = true;  // the whole campaign through the menu screens, from a fresh install
        } else if (a == "--no-videos") {
            o.noVideos = true;
        } else if (a == "--report") {
            if (need(i, a, v)) {
                if (v.empty() || v.rfind("--", 0) == 0)
                    r.error = "--report needs a directory";
                else
                    o.reportDir = v;
            }
        } else if (a == "--now") {
            std::string why;
            if (need(i, a, v)) {
                // The parsed result is dropped here; the call only proves that the text is
                // readable, and why supplies the reason for the message when it is not.
                if (!platform::WallClock::parseNow(v, why))
                    r.error = "--now '" + v + "': " + why + " (such as 2027-03-01T09:00:00Z or +26h)";
                else
                    o.now = v;
            }
        } else {
            r.error = "unknown option '" + a + "' (see --help)";
        }
    }
    // From here on each check first asks for an empty error, so the earliest problem is the one
    // reported.
    if (r.error.empty() && o.seconds && o.frames) r.error = "give --seconds or --frames, not both";
    if (r.error.empty() && o.monkey && (!o.headless || o.bot)) r.error = "--monkey runs with --headless, without --bot";
    // One target is enough: a level, a chapter or the campaign.
    if (r.error.empty() && o.bot && o.botLevel.empty() && !o.botChapter && !o.botCampaign)
        r.error = "--bot needs --level C:L or --chapter C";
    // Both --bot and --campaign are required, so "--campaign --report out" without --bot passes
    // the check above and is caught here. When both dependent options are present, the message
    // names --no-videos.
    if (r.error.empty() && (o.noVideos || !o.reportDir.empty()) && !(o.bot && o.botCampaign))
        r.error = std::string(o.noVideos ? "--no-videos" : "--report") + " goes with --bot --campaign";
    // Comes after the check for --seconds with --frames, so the default count does not trip it:
    // "--screenshot a.png --seconds 2" is accepted and ends up with both limits set.
    if (r.error.empty() && !o.screenshot.empty() && !screenshotFrames) o.frames = 60;
    return r;
}

// Expects options that parseCommandLine accepted, because a --now text that fails to parse is
// passed over here without a message.
void applyWallClock(const Options& options) {
    // This setting stands when --now was not given; a parsed --now replaces it whole.
    platform::NowSetting setting{true, 0};
    std::string why;
    if (!options.now.empty())
        if (auto parsed = platform::WallClock::parseNow(options.now, why)) setting = *parsed;
    // The second argument is true for a --bot run in a window as well, not just for a headless
    // one.
    platform::WallClock::apply(setting, options.headless || options.bot);
}

}  // namespace longshot

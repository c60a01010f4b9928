// The game killed with SIGKILL at random moments while the bot plays: after every kill the
// settings file still parses, nothing was set aside as corrupt, and progress never goes back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "../support/ScratchDir.hpp"
#include "economy/Constants.hpp"
#include "platform/settings/StoredSettings.hpp"

extern char** environ;

namespace fs = std::filesystem;
using platform::StoredSettings;

namespace {

// The game binary of this build: $LONGSHOT_BINARY, or src/longshot beside tests/.
fs::path gameBinary() {
    if (const char* b = std::getenv("LONGSHOT_BINARY")) return b;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "src" / "longshot";
}

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

struct Progress {
    int coins = 0, headerCoins = 0, xp = 0, kills = 0, unlocked = 1;
};

// Reads the folder the way the next start would; "" when all is well.
std::string readBack(const std::string& dir, Progress& out) {
    const fs::path file = fs::path(dir) / StoredSettings::kFileName;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().find(".corrupt") != std::string::npos)
            return "a settings file was set aside: " + e.path().filename().string();
    if (!fs::exists(file)) return "";  // killed before the first save
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string problem;
    if (!StoredSettings::parseText(text, problem)) return "the settings file does not parse: " + problem;
    if (!StoredSettings::open(dir)) return "the settings file cannot be opened";
    out.coins = Sniper::Constants::GetCoins();
    out.headerCoins = StoredSettings::getInt("Coins", 0);
    out.xp = StoredSettings::getInt("XP", 0);
    out.kills = StoredSettings::getInt("Kills", 0);
    out.unlocked = Sniper::Constants::GetUnlockedLevels(0);
    StoredSettings::close();
    return "";
}

}  // namespace

TEST(CrashTest, SigkillAtRandomMomentsNeverLosesOrBreaksProgress) {
    const fs::path game = gameBinary();
    ASSERT_TRUE(fs::exists(game)) << game << " (set LONGSHOT_BINARY)";
    const ScratchDir scratch("crash");
    ASSERT_TRUE(scratch.ok());
    const std::string& dir = scratch.path();

    const int kills = envInt("LONGSHOT_CRASH_KILLS", 50);
    std::mt19937 rng(static_cast<unsigned>(envInt("LONGSHOT_CRASH_SEED", 1)));
    // Most kills land in start-up and the first mission; every fifth run lives long enough to
    // win a level or two, so that later kills hit saves of real progress.
    std::uniform_int_distribution<int> afterMs(50, 1500);
    std::uniform_int_distribution<int> longAfterMs(2500, 6000);
    std::vector<std::string> args = {game.string(), "--headless", "--bot",      "--chapter", "0",
                                     "--seed",      "1",          "--data-dir", dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    Progress best;
    int killed = 0, advanced = 0, finished = 0;
    for (int run = 0; run < kills + finished && killed < kills; ++run) {
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
        const int ms = run % 5 == 4 ? longAfterMs(rng) : afterMs(rng);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ++killed;
        } else {
            ++finished;  // it ended on its own before the kill: run again
        }
        Progress now;
        const std::string problem = readBack(dir, now);
        ASSERT_EQ(problem, "") << "after a kill at " << ms << " ms (run " << run << ")";
        EXPECT_GE(now.coins, best.coins) << "run " << run << ", killed at " << ms << " ms";
        EXPECT_GE(now.headerCoins, best.headerCoins) << "run " << run;
        EXPECT_GE(now.xp, best.xp) << "run " << run;
        EXPECT_GE(now.kills, best.kills) << "run " << run;
        EXPECT_GE(now.unlocked, best.unlocked) << "run " << run;
        if (now.coins > best.coins || now.unlocked > best.unlocked) ++advanced;
        best = now;
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::printf("crash test: %d kills survived, progress advanced in %d runs (coins %d, levels unlocked %d)\n", killed,
                advanced, best.coins, best.unlocked);
    EXPECT_GE(killed, kills);
}

#pragma once
// Random play from the loading scene, the way a restless player's fingers would: taps, drags,
// several fingers at once, pauses and resumes, presses of whatever buttons are on screen, and
// now and then an aimed shot so that missions end. After every frame it checks what must never
// happen: coins below zero, unlocked levels going back, a settings file that does not parse, a
// temporary or corrupt file left in the data folder.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"

namespace platform {
class Button;
}  // namespace platform

namespace longshot {

struct MonkeyStats {
    long frames = 0;
    int taps = 0;
    int drags = 0;
    int multiTouch = 0;
    int pauses = 0;
    int buttons = 0;
    int aimedShots = 0;
    int restarts = 0;  // the game quit (a quit button) and was started again
    int missions = 0;  // level scripts started
    int resultScreens = 0;
    int wins = 0;
    int kills = 0;
};

// "monkey: 36000 frames, 410 taps, ...; missions 7, result screens 6 (4 won), kills 9".
std::string describeMonkey(const MonkeyStats& stats);

class Monkey {
public:
    // Plays on `engine`, whose stored settings live in `dataDir`; decisions follow `seed`.
    Monkey(platform::Engine& engine, std::string dataDir, uint64_t seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // One random action (a few frames to a few seconds of play).
    void act();
    // The first broken invariant, "" while all holds.
    const std::string& broken() const { return broken_; }
    const MonkeyStats& stats() const { return stats_; }

    // Checks the invariants now (also run after every frame).
    void check();

private:
    void frames(int n);
    platform::Vec2 randomPoint();
    void tap();
    void drag();
    void fingers();
    void pauseAndResume();
    bool pressButton();
    bool aimedShot();
    void watchMission();
    void fail(const std::string& why);
    bool pressable(std::vector<std::pair<platform::Button*, platform::Vec2>>& out);
    void rescueFrozenShot();

    platform::Engine& engine_;
    std::string dataDir_;
    std::mt19937_64 rng_;
    MonkeyStats stats_;
    std::string broken_;
    platform::Engine::HookId hook_;
    platform::Subscription sceneSub_;
    std::map<int, int> unlocked_;  // the highest unlocked level count seen, per chapter
    int unlockedChapters_ = 0;
    bool missionCounted_ = false;  // for the scene now loaded
    bool resultCounted_ = false;
    bool inShot_ = false;   // the bot is aiming, in loops that wait on game time
    int frozenFrames_ = 0;  // frames of that shot with the game's time stopped
    platform::Vec2 rescueAt_{0.0f};
};

// --headless --monkey --seconds S --seed N: plays S seconds of frames; exit 1 on a broken invariant.
int runMonkey(const Options& options);

}  // namespace longshot

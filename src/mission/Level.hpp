#pragma once
// One mission of the level catalogue.
#include <string>

#include "platform/scene/Registry.hpp"

struct Level {
    std::string name;       // title; level selection shows it in upper case
    std::string objective;  // briefing text, names the target by what they wear
    int rewardCoins = 0;    // paid on completion (and again by the double-reward video)
    int requiredGun = 0;    // 0-based weapon index the level asks for
    int enemiesToKill = 1;  // kills that clear the level

    static void describe(platform::TypeBuilder<Level>& t);
};

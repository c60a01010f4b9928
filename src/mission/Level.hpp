#pragma once
// One mission of the level catalogue.
#include <string>

#include "platform/scene/Describe.hpp"

namespace platform {
class GameObject;
}

struct Level {
    std::string name;       // title; level selection shows it in upper case
    std::string objective;  // briefing text, names the target by what they wear
    int rewardCoins = 0;    // paid on completion (and again by the double-reward video)
    int requiredGun = 0;    // 0-based weapon index the level asks for
    int enemiesToKill = 1;  // kills that clear the level
    // False while the level's place is still being built: it is listed (numbering, rewards and
    // menus stay stable) but never played.
    bool built = true;
    // Why the catalogue refused this entry when it was read (a field out of range, a wrong type);
    // empty for a good level. A refused level keeps its slot and is not played.
    std::string problem;

    bool playable() const { return built && problem.empty(); }

    static void describe(platform::TypeBuilder<Level>& t);
};

// The kills a level's scene can give towards its target, by the rules that count them: every
// scripted enemy that does not have to die by an explosion (a head-shot-only enemy counts: it is
// won by a head shot), every AI-driven enemy, reinforcements and second waves included, and every
// enemy vehicle or drone that blows up.
// `enemiesToKill` above this can never be reached.
int CountableKills(const platform::GameObject& levelRoot);

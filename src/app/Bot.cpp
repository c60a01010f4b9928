#include "app/Bot.hpp"

#include <cstdio>

namespace longshot {

int runBot(const Options&) {
    // The bot plays through the HUD controls, which arrive with the aiming and people work.
    std::fprintf(stderr, "longshot: the bot cannot play yet: the game has no rifle to aim\n");
    return 3;
}

}  // namespace longshot

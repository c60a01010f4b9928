#include "app/GameSetup.hpp"

namespace longshot {

void registerGameComponents(platform::Registry&) {}
void startGame(platform::Engine&) {}

}  // namespace longshot

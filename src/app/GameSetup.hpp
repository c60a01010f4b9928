#pragma once
namespace platform {
class Engine;
class Registry;
}  // namespace platform

namespace longshot {

// Registers every component type of the game.
void registerGameComponents(platform::Registry& registry);
// Installs game-wide things an engine needs before its first scene (synthesised sounds, ...).
void startGame(platform::Engine& engine);

}  // namespace longshot

#pragma once
// What the people of a level read from the mission that runs them: the player, and the two
// flags that hold enemy fire back. The one place in this folder that knows the controller.
namespace platform {
class GameObject;
class PlayerVitals;
}  // namespace platform

namespace MissionLink {

// The player's health component: the mission's, else the one found in the scene.
platform::PlayerVitals* playerVitals();
// The player object: the mission's player, else the object tagged "Player".
platform::GameObject* player();
// A cut-scene holds enemy fire (the enemy reload scene).
bool cutSceneRunning();
// The finishing shot has been fired: enemy shots go on but are not heard.
bool lastBulletFired();

}  // namespace MissionLink

#pragma once
// The game's physics layers. Scenes and prefabs name these numbers, so they never change; code
// names the layer, never the number.
#include <cstdint>

namespace PhysicsLayer {

inline constexpr int Scenery = 0;              // scenery and damageable props; a shot here is a miss
inline constexpr int Breakables = 1;           // glass, crates and other things that break
inline constexpr int CutScene = 8;             // cut-scene props: they touch only each other
inline constexpr int EnemyShotCover = 10;      // hit by enemy shots (with scenery and the player)
inline constexpr int Player = 11;              // the player's body
inline constexpr int AiHitZones = 13;          // AI-driven enemies (a finishing shot may be slowed)
inline constexpr int ScriptedCharacters = 15;  // scripted characters (a finishing shot may be slowed)
inline constexpr int NoSecondRay = 18;         // not hit by the shot continued through water
inline constexpr int PlayerWeapon = 20;        // the player's rifle model (its own camera draws it)
inline constexpr int AiBodyParts = 23;         // body-part colliders of AI-driven enemies (never slowed)
inline constexpr int Drones = 24;              // drones (a finishing shot may be slowed)
inline constexpr int Explosives = 29;          // explosives that only blasts damage
inline constexpr int ScriptedDirect = 30;      // scripted characters hit directly, never slowed

// The mask bit of a layer.
constexpr std::uint32_t bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

}  // namespace PhysicsLayer

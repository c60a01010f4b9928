#pragma once
// Event identifiers and payload of the controller/view framework.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"

enum class GameEvents { GameStart = 0, GameRestart = 1, GamePause = 2, GameResume = 3, GameQuit = 4 };
enum class LevelEvents { LevelStart = 1000, LevelLose = 1001, LevelWin = 1002 };
enum class PlayerEvents {
    MoveUp = 2000,
    MoveDown = 2001,
    MoveLeft = 2002,
    MoveRight = 2003,
    MoveStop = 2004,
    MoveFree = 2005,
    Collision = 2006
};
enum class AppEvents { OpenURL = 3000, ChangeScreen = 3001, RewardedVideo = 3002 };

// What travels with an event.
struct EventData {
    platform::Vec2 pair{0.0f};
    std::vector<platform::Ref<platform::GameObject>> objects;
    std::map<std::string, std::string> keyValuePairs;
};

struct EventList {
    // (source object, data); the source may be null.
    using EventCallback = std::function<void(platform::GameObject* source, EventData& data)>;
};

// Any of the enumerations above as the plain number controllers key on.
template <class E>
requires std::is_enum_v<E>
constexpr int eventId(E e) { return static_cast<int>(e); }

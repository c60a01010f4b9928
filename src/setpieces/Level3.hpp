#pragma once
// The courier who runs when the level is alerted: his route starts and his clip changes to a run.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Animation;
class PathFollower;
}  // namespace platform
class CharacterBehaviour;

class Level3 : public platform::Behaviour {
public:
    static constexpr float kCrossFadeSeconds = 0.3f;

    platform::Ref<CharacterBehaviour> characterBehaviour;
    platform::Ref<platform::PathFollower> splineMove;
    platform::Ref<platform::Animation> animation;
    std::string animationName;

    // Bound to the level's alert event.
    void OnAlertFilesGuy();

    static void describe(platform::TypeBuilder<Level3>& t);
};

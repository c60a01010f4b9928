#pragma once
// The helicopter's opening: on the first level the player's figure runs to the helicopter and
// climbs aboard, then the helicopter lifts off along its route; on the levels played from the
// helicopter its guns show from the start.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class PathFollower;
}

class chopperScript : public platform::Behaviour {
public:
    static constexpr const char* kCurrentLevelKey = "CurrentLevel";
    // Levels played from the helicopter, one bit per level number.
    static constexpr unsigned kGunLevels = 0xf9e4;

    platform::Ref<platform::GameObject> chopperCamera;
    platform::Ref<platform::GameObject> tpc_Player;
    platform::Ref<platform::GameObject> tpc_Parent;
    std::vector<platform::Ref<platform::GameObject>> gunMesh;
    int level = 1;
    platform::Ref<platform::PathFollower> sM;

    static void describe(platform::TypeBuilder<chopperScript>& t);

    void startRunning();
    void AdjustParent();
    void startMovingPlane();
    void disableSmoothFollow();

protected:
    void awake() override;
    void start() override;

private:
    void showGuns();
    platform::Routine runAfter(float delay);
    platform::Routine boarding();
};

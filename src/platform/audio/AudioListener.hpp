#pragma once
#include "platform/core/Component.hpp"

namespace platform {

// The ears of the scene, usually on the main camera. With several switched on, the last one
// switched on is used. 3D sources need a listener; without one only their 2D share is heard.
class AudioListener : public Component {
public:
    // Pauses every source (except those that ignore the listener pause); the DSP clock runs on.
    static void setPause(bool paused);
    static bool pause();
    // Overall volume, 0..1.
    static void setVolume(float volume);
    static float volume();

protected:
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace platform

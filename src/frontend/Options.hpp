#pragma once
// The options panel of the main menu: graphics quality (low, medium, high), music and sound.
// Every choice is stored at once, so it survives a restart.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class Image;
class Text;
class Toggle;
}  // namespace platform

class Options : public platform::Behaviour {
public:
    static constexpr float kApplySeconds = 5.0f;

    platform::Ref<platform::Image> graphicsQualityLow, graphicsQualityMedium, graphicsQualityHigh;
    platform::Ref<platform::GameObject> applyingChangesObject;
    platform::Ref<platform::Text> applyingChangesText;
    platform::Ref<platform::Toggle> musicToggle, soundToggle;
    std::string lowQualityOnSprite, lowQualityOffSprite, mediumQualityOnSprite, mediumQualityOffSprite,
        highQualityOnSprite, highQualityOffSprite;
    bool once = false;

    static void describe(platform::TypeBuilder<Options>& t);

    // A stored quality outside 0..2 reads as the nearest valid level.
    static int storedQuality();
    // "APPLYING CHANGES " and one to three dots for the whole seconds elapsed.
    static std::string applyingText(float secondsElapsed);

    void onEnable() override;
    void CheckGameQuality(int index);
    void Music();
    void Sound();

private:
    platform::Routine applying(int index);
    void drawToggles();
};

#pragma once
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

enum class SkyKind { Day, Night, Dusk, Solid };
const std::vector<std::pair<const char*, SkyKind>>& enumNames(SkyKind);
enum class FogMode { Off, Linear, Exponential };
const std::vector<std::pair<const char*, FogMode>>& enumNames(FogMode);

// A sky material: a vertical gradient with a sun or moon disc.
struct SkyMaterial {
    SkyKind kind = SkyKind::Day;
    Color top{0.33f, 0.55f, 0.85f, 1};
    Color horizon{0.78f, 0.86f, 0.93f, 1};
    Color ground{0.42f, 0.40f, 0.37f, 1};
    Color sun{1.0f, 0.95f, 0.8f, 1};
    Vec3 sunDirection{-0.3f, -0.6f, 0.7f};  // direction the light travels
    float sunSize = 0.03f;
    bool stars = false;
    static SkyMaterial day();
    static SkyMaterial night();
    static SkyMaterial dusk();
    static void describe(TypeBuilder<SkyMaterial>& t);
};

// Scene-wide light and atmosphere; one live RenderSettings component sets them for its scene.
class RenderSettings : public Component {
public:
    SkyMaterial skybox = SkyMaterial::day();
    Color ambientLight{0.42f, 0.45f, 0.5f, 1};
    FogMode fog = FogMode::Off;
    Color fogColor{0.7f, 0.75f, 0.8f, 1};
    float fogDensity = 0.005f;
    float fogStartDistance = 50.0f;
    float fogEndDistance = 400.0f;

    static void describe(TypeBuilder<RenderSettings>& t);
    // The live settings of the scene, or defaults when there are none.
    static RenderSettings* current();
    static const RenderSettings& currentOrDefault();
    // Switches the sky (the mission controller does this for day and night levels).
    void setSkybox(const SkyMaterial& sky) { skybox = sky; }

protected:
    void onActivated() override;
    void onDeactivated() override;
};

}  // namespace platform

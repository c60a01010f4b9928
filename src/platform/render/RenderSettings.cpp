/*
 * Supplies the sky presets, the names and fields that scene files use, and the lookup of the
 * settings in force. Components put themselves on RenderWorld's settings list when activated and
 * leave it when deactivated. current() reads the end of that list, so the latest one activated
 * wins.
 */
#include "platform/render/RenderSettings.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

const std::vector<std::pair<const char*, SkyKind>>& enumNames(SkyKind) {
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const std::vector<std::pair<const char*, SkyKind>> names = {
        {"Day", SkyKind::Day}, {"Night", SkyKind::Night}, {"Dusk", SkyKind::Dusk}, {"Solid", SkyKind::Solid}};
    return names;
}

const std::vector<std::pair<const char*, FogMode>>& enumNames(FogMode) {
    static const std::vector<std::pair<const char*, FogMode>> names = {
        {"Off", FogMode::Off}, {"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential}};
    return names;
}

// The struct's member defaults are the day sky, so changing them changes this preset too.
SkyMaterial SkyMaterial::day() { return SkyMaterial{}; }

SkyMaterial SkyMaterial::night() {
    SkyMaterial s;
    s.kind = SkyKind::Night;
    s.top = {0.02f, 0.03f, 0.08f, 1};
    s.horizon = {0.08f, 0.11f, 0.2f, 1};
    s.ground = {0.04f, 0.04f, 0.05f, 1};
    s.sun = {0.85f, 0.9f, 1.0f, 1};  // the moon
    s.sunDirection = {0.4f, -0.5f, 0.8f};
    s.sunSize = 0.02f;
    s.stars = true;
    return s;
}

SkyMaterial SkyMaterial::dusk() {
    // sunSize and stars are not set below and keep the defaults, 0.03 and false.
    SkyMaterial s;
    s.kind = SkyKind::Dusk;
    s.top = {0.2f, 0.25f, 0.5f, 1};
    s.horizon = {0.95f, 0.6f, 0.4f, 1};
    s.ground = {0.3f, 0.25f, 0.25f, 1};
    s.sun = {1.0f, 0.7f, 0.4f, 1};
    s.sunDirection = {-0.2f, -0.15f, 0.95f};
    return s;
}

void SkyMaterial::describe(TypeBuilder<SkyMaterial>& t) {
    t.LS_FIELD(kind)
        .LS_FIELD(top)
        .LS_FIELD(horizon)
        .LS_FIELD(ground)
        .LS_FIELD(sun)
        .LS_FIELD(sunDirection)
        .LS_FIELD(sunSize)
        .LS_FIELD(stars);
}

void RenderSettings::describe(TypeBuilder<RenderSettings>& t) {
    t.LS_FIELD(skybox)
        .LS_FIELD(ambientLight)
        .LS_FIELD(fog)
        .LS_FIELD(fogColor)
        .LS_FIELD(fogDensity)
        .LS_FIELD(fogStartDistance)
        .LS_FIELD(fogEndDistance);
}

void RenderSettings::onActivated() { RenderWorld::add(gameObject().engine()->system<RenderWorld>().settings, this); }
void RenderSettings::onDeactivated() {
    RenderWorld::remove(gameObject().engine()->system<RenderWorld>().settings, this);
}

RenderSettings* RenderSettings::current() {
    RenderWorld* w = RenderWorld::current();
    if (!w || w->settings.empty()) return nullptr;
    // If A is activated and then B, B is returned; once B is deactivated, A is in force again.
    return w->settings.back();
}

const RenderSettings& RenderSettings::currentOrDefault() {
    if (RenderSettings* s = current()) return *s;
    // Belongs to no game object and only carries the member defaults; const keeps callers from
    // changing them for everyone.
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace platform

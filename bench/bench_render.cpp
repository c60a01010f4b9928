// One rendered frame through Mesa's software renderer at 1280x720: a level of 300 objects,
// 20 characters built from parts, and a HUD.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/backend/sdl/SdlBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

using namespace platform;

namespace {

// Fills an engine with a sky, sun, camera, ground, buildings, people and a HUD, then times
// complete frames of it through the SDL backend. The backend must start on the engine before the
// scene is built and any frame is drawn. Each frame follows the same path: beginFrame() supplies
// the time step, the engine steps by it, and endFrame() closes the frame. All positions and
// colours come from loop indices, so every run draws the same scene.
void buildLevel(Engine& e) {
    GameObject& sky = e.createObject("Settings");
    sky.addComponent<RenderSettings>();
    GameObject& sun = e.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>();
    GameObject& cam = e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 25, -60});
    cam.transform().setEulerAngles({12, 0, 0});
    cam.addComponent<Camera>().farClipPlane = 600;
    GameObject& ground = e.createObject("Ground");
    auto& g = ground.addComponent<MeshRenderer>();
    g.mesh = PrimitiveMesh::Plane;
    g.size = {400, 1, 400};
    g.material.color = {0.35f, 0.38f, 0.33f, 1};
    // With the ground, 299 buildings make up the 300 objects of the level.
    for (int i = 0; i < 299; ++i) {
        GameObject& b = e.createObject("Building");
        // Twenty columns 14 apart, from x = -140 to 126. The integer division i / 20 picks the row
        // on purpose, giving 15 rows, the last one not quite full.
        const float x = static_cast<float>((i % 20) - 10) * 14.0f, z = static_cast<float>(i / 20) * 14.0f;
        // Heights run from 4 to 26. As 7 and 23 share no factor, any 23 buildings in a row all
        // differ: i = 1 gives 11 and i = 4 gives 9.
        const float h = 4.0f + static_cast<float>((i * 7) % 23);
        // The box is centred on its object, so half the height puts its base on the ground.
        b.transform().setPosition({x, h * 0.5f, z + 20});
        auto& m = b.addComponent<MeshRenderer>();
        m.size = {8, h, 8};
        m.material.color = {0.55f + 0.01f * (i % 10), 0.5f, 0.45f, 1};
    }
    for (int i = 0; i < 20; ++i) {
        GameObject& c = e.createObject("Person");
        // People stand in a line from x = -25 to 22.5 at z = 12, between the camera and the first
        // buildings, whose fronts are at z = 16.
        c.transform().setPosition({static_cast<float>(i) * 2.5f - 25.0f, 0, 12});
        auto& m = c.addComponent<MeshRenderer>();
        const Color skin{0.85f, 0.7f, 0.55f, 1}, shirt{0.2f + 0.03f * i, 0.3f, 0.6f, 1}, legs{0.2f, 0.2f, 0.25f, 1};
        // One renderer carries all six parts: head, torso, two arms tilted 8 degrees in opposite
        // directions, and two legs. Offsets are measured from the feet at y = 0.
        m.parts = {{PrimitiveMesh::Sphere, {0, 1.62f, 0}, {0, 0, 0}, {0.24f, 0.26f, 0.24f}, skin},
                   {PrimitiveMesh::Box, {0, 1.2f, 0}, {0, 0, 0}, {0.42f, 0.55f, 0.24f}, shirt},
                   {PrimitiveMesh::Box, {-0.28f, 1.2f, 0}, {0, 0, 8}, {0.12f, 0.55f, 0.12f}, shirt},
                   {PrimitiveMesh::Box, {0.28f, 1.2f, 0}, {0, 0, -8}, {0.12f, 0.55f, 0.12f}, shirt},
                   {PrimitiveMesh::Box, {-0.11f, 0.45f, 0}, {0, 0, 0}, {0.16f, 0.85f, 0.16f}, legs},
                   {PrimitiveMesh::Box, {0.11f, 0.45f, 0}, {0, 0, 0}, {0.16f, 0.85f, 0.16f}, legs}};
    }
    GameObject& canvas = e.createObject("HUD");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<Canvas>();
    canvas.addComponent<CanvasScaler>();
    for (int i = 0; i < 12; ++i) {
        GameObject& w = e.createObject("Widget", &canvas.transform());
        auto& rt = w.addComponent<RectTransform>();
        // Equal minimum and maximum anchors pin the widget to a point, so sizeDelta below is its
        // actual size. The first six go down the right side at 0.9 and the rest down the left at
        // 0.1, with heights from 0.15 to 0.75.
        rt.anchorMin = rt.anchorMax = {i < 6 ? 0.9f : 0.1f, 0.15f + 0.12f * (i % 6)};
        rt.sizeDelta = {140, 140};
        auto& img = w.addComponent<Image>();
        img.sprite = i % 2 ? "circle" : "rounded";
        img.color = {1, 1, 1, 0.6f};
        // The label is a child of its widget, so it is placed relative to it.
        GameObject& t = e.createObject("Label", &w.transform());
        auto& trt = t.addComponent<RectTransform>();
        trt.sizeDelta = {300, 60};
        auto& txt = t.addComponent<Text>();
        txt.text = "AMMO 5/25";
        txt.fontSize = 36;
        txt.alignment = TextAnchor::MiddleCenter;
    }
}

void BM_RenderLevelFrame(benchmark::State& state) {
    // The final 0 keeps a value already set in the environment, so another driver can be chosen
    // from outside. Both variables must be in place before the backend starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    registerEngineComponents(Registry::instance());
    Engine engine;
    WindowOptions w;
    w.width = 1280;
    w.height = 720;
    // Waiting for the display would hide the real cost of a frame.
    w.vsync = false;
    w.fixedStep = true;
    // Declared after the engine, so it is destroyed first, while the engine it was started with
    // still exists.
    SdlBackend backend(w);
    std::string error;
    if (!backend.start(engine, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    buildLevel(engine);
    // Five untimed frames go first, so that one-off work on the first frames stays out of the
    // result.
    for (int i = 0; i < 5; ++i) {
        double dt = 0;
        backend.beginFrame(dt);
        engine.step(dt);
        backend.endFrame();
    }
    for (auto _ : state) {
        double dt = 0;
        backend.beginFrame(dt);
        engine.step(dt);
        backend.endFrame();
    }
    // This counts the last frame only, not a total over the run.
    state.counters["draw_calls"] = backend.drawCallsLastFrame();
}
// The benchmark is repeated three times, and only summary figures such as the mean and median are
// printed.
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

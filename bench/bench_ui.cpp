// Layout and pointer routing of a HUD-sized tree: 500 widgets on one canvas (50 panels of 9
// buttons with an image each), as busy as a shop screen gets.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/UiWorld.hpp"

using namespace platform;

namespace {

struct Hud {
    Engine engine;
    EventSystem& events = engine.system<EventSystem>();
    std::vector<RectTransform*> panels;
    int clicks = 0;

    Hud() {
        Screen::reset();
        GameObject& root = engine.createObject("Canvas");
        root.addComponent<RectTransform>();
        root.addComponent<Canvas>();
        root.addComponent<CanvasScaler>();
        for (int p = 0; p < 50; ++p) {
            GameObject& panel = engine.createObject("Panel", &root.transform());
            auto& prt = panel.addComponent<RectTransform>();
            prt.anchorMin = {(p % 10) / 10.0f, (p / 10) / 5.0f};
            prt.anchorMax = {(p % 10 + 1) / 10.0f, (p / 10 + 1) / 5.0f};
            prt.sizeDelta = {-8, -8};
            panel.addComponent<Image>().raycastTarget = false;
            panels.push_back(&prt);
            for (int b = 0; b < 9; ++b) {
                GameObject& button = engine.createObject("Button", &panel.transform());
                auto& brt = button.addComponent<RectTransform>();
                brt.anchorMin = {(b % 3) / 3.0f, (b / 3) / 3.0f};
                brt.anchorMax = {(b % 3 + 1) / 3.0f, (b / 3 + 1) / 3.0f};
                brt.sizeDelta = {-6, -6};
                button.addComponent<Image>().sprite = "rounded";
                button.addComponent<Button>().onClick.addListener([this] { ++clicks; });
            }
        }
        engine.step(1.0 / 60);
    }
};

// Every rectangle recomputed: the screen changes size each iteration.
void BM_LayoutAllAfterResize(benchmark::State& state) {
    Hud hud;
    auto& world = hud.engine.system<UiWorld>();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        Screen::setSize(flip ? 1280 : 1920, flip ? 720 : 1080);
        world.layoutAll();
    }
    Screen::reset();
}
BENCHMARK(BM_LayoutAllAfterResize)->Unit(benchmark::kMicrosecond);

// A steady frame: nothing moved, the layout pass only checks.
void BM_LayoutAllSteady(benchmark::State& state) {
    Hud hud;
    auto& world = hud.engine.system<UiWorld>();
    for (auto _ : state) world.layoutAll();
}
BENCHMARK(BM_LayoutAllSteady)->Unit(benchmark::kMicrosecond);

// One tap: down and up routed through a raycast of all 500 widgets each.
void BM_PointerTap(benchmark::State& state) {
    Hud hud;
    for (auto _ : state) {
        hud.events.pointerDown(0, {961, 541});
        hud.events.pointerUp(0, {961, 541});
        hud.events.process();
    }
    benchmark::DoNotOptimize(hud.clicks);
}
BENCHMARK(BM_PointerTap)->Unit(benchmark::kMicrosecond);

// A whole frame of a busy HUD: one panel animating (its whole subtree re-lays out), a finger
// dragging, and the frame's layout pass.
void BM_FrameWithDragAndAnimation(benchmark::State& state) {
    Hud hud;
    hud.events.pointerDown(0, {500, 500});
    float x = 500;
    for (auto _ : state) {
        x = x > 1400 ? 500 : x + 3;
        hud.panels[7]->anchoredPosition.x = x - 500;
        hud.events.pointerMove(0, {x, 500});
        hud.engine.step(1.0 / 60);
    }
}
BENCHMARK(BM_FrameWithDragAndAnimation)->Unit(benchmark::kMicrosecond);

}  // namespace

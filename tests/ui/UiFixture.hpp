#pragma once
// Small UI trees built in code for the tests: a canvas at the reference resolution and helpers to
// place rectangles, images and controls on it, and to press, move and lift pointers.
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasScaler.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Input.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"

namespace uitest {

using namespace platform;

inline ::testing::AssertionResult near2(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

struct UiFixture : ::testing::Test {
    Engine engine;
    EventSystem& events = engine.system<EventSystem>();

    void SetUp() override {
        Screen::reset();
        Input::reset();
    }
    void TearDown() override {
        Screen::reset();
        Input::reset();
    }

    GameObject& canvas(const std::string& name = "Canvas", int order = 0, bool scaler = true) {
        GameObject& o = engine.createObject(name);
        o.addComponent<RectTransform>();
        auto& c = o.addComponent<Canvas>();
        c.sortingOrder = order;
        if (scaler) o.addComponent<CanvasScaler>();
        return o;
    }

    // A fixed-size rectangle anchored at `anchor` of its parent, its pivot `pos` from there.
    GameObject& rect(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
        GameObject& o = engine.createObject(name, &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return o;
    }

    GameObject& image(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f}) {
        GameObject& o = rect(parent, name, pos, size, anchor);
        o.addComponent<Image>();
        return o;
    }

    RectTransform& rt(GameObject& o) { return *o.getComponent<RectTransform>(); }

    void frame() { engine.step(1.0 / 60.0); }
    void tap(int id, Vec2 p) {
        events.pointerDown(id, p);
        events.pointerUp(id, p);
        frame();
    }
};

}  // namespace uitest

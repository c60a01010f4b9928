#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/render/MeshRenderer.hpp"

using namespace platform;

// A road is one long, flat part: its bounds must stay long and flat (the level plan and the kill
// camera's framing both read them), turned with the part and with the object.
TEST(MeshBounds, PartsKeepTheirShapeAndTurnWithTheirRotation) {
    Engine engine;
    GameObject& road = engine.createObject("Road");
    road.transform().setPosition({10, 0, 0});
    auto& mr = road.addComponent<MeshRenderer>();
    MeshPart strip;
    strip.position = {0, 0.05f, 0};
    strip.rotation = {0, 90, 0};
    strip.size = {40, 0.1f, 2};
    mr.parts.push_back(strip);

    Vec3 lo, hi;
    mr.worldBounds(lo, hi);
    EXPECT_NEAR(lo.x, 9.0f, 1e-3f);
    EXPECT_NEAR(hi.x, 11.0f, 1e-3f);
    EXPECT_NEAR(lo.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hi.y, 0.1f, 1e-3f);
    EXPECT_NEAR(lo.z, -20.0f, 1e-3f);
    EXPECT_NEAR(hi.z, 20.0f, 1e-3f);

    road.transform().setEulerAngles({0, 90, 0});
    mr.worldBounds(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, 40.0f, 1e-2f);
    EXPECT_NEAR(hi.z - lo.z, 2.0f, 1e-2f);
}

/*
 * Checks rotation conventions, then builds small parent chains in an Engine and compares world
 * poses with values worked out by hand or with plain glm matrices. Setters and getters come in
 * local and world forms, and each test writes through one and reads through the other.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"

using namespace platform;

namespace {
// The tolerance is absolute and applies to each component. Angles in degrees that go through a
// quaternion and back lose more precision, so those calls pass 1e-3.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerConventionsMatchTheGame) {
    // Positive yaw turns right, positive pitch looks down.
    expectNear(math::euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    expectNear(math::euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
    const Vec3 e = math::eulerAngles(math::euler(20, 30, 10));
    expectNear(e, Vec3(20, 30, 10), 1e-3f);
    const Vec3 neg = math::eulerAngles(math::euler(-10, -45, 0));
    // Angles come back in the 0 to 360 range, so -10 reads as 350 and -45 as 315.
    expectNear(neg, Vec3(350, 315, 0), 1e-3f);
}

TEST(Transform, LookRotationPointsForwardAlongDirection) {
    const Vec3 dir = glm::normalize(Vec3(1, 0.5f, 2));
    expectNear(math::lookRotation(dir) * Vec3(0, 0, 1), dir);
}

TEST(Transform, WorldPoseThroughParents) {
    Engine engine;
    GameObject& p = engine.createObject("P");
    GameObject& c = engine.createObject("C", &p.transform());
    p.transform().setPosition({10, 0, 0});
    p.transform().setRotation(math::euler(0, 90, 0));
    c.transform().setLocalPosition({0, 0, 1});
    // The parent's yaw of 90 turns the child's local +Z into world +X, giving 10 + 1 = 11.
    expectNear(c.transform().position(), Vec3(11, 0, 0));
    expectNear(c.transform().forward(), Vec3(1, 0, 0));
    c.transform().setPosition({10, 5, 0});
    // The offset from the parent is (0, 5, 0), which lies on the yaw axis, so undoing the rotation
    // leaves it unchanged.
    expectNear(c.transform().localPosition(), Vec3(0, 5, 0));
}

TEST(Transform, WorldMatrixIsTheProductOfEachLevelsTranslateRotateScale) {
    struct Pose {
        Vec3 position;
        Vec3 euler;
        Vec3 scale;
    };
    const Pose poses[] = {{{10, -2, 3}, {0, 90, 0}, {1, 1, 1}},
                          {{0, 1.5f, -4}, {20, -35, 10}, {2, 0.5f, 3}},
                          {{-0.3f, 0.2f, 7}, {-80, 170, 45}, {0.25f, 1, -1}}};
    Engine engine;
    Transform* parent = nullptr;
    Mat4 expected(1.0f);
    for (const Pose& p : poses) {
        Transform& t = engine.createObject("T", parent).transform();
        t.setLocalPosition(p.position);
        t.setLocalRotation(math::euler(p.euler));
        t.setLocalScale(p.scale);
        // The parent's matrix stays on the left as levels are added. Uneven scale under a rotated
        // child produces shear, which position, rotation and scale alone can't express, so whole
        // matrices are compared.
        expected = expected * glm::translate(Mat4(1.0f), p.position) * glm::mat4_cast(math::euler(p.euler)) *
                   glm::scale(Mat4(1.0f), p.scale);
        const Mat4 world = t.localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(world[c][r], expected[c][r], 1e-4f) << c << "," << r;
        parent = &t;
    }
    // A parent that moves carries the cached child with it.
    Transform& leaf = *parent;
    // Reading the position first matters: it makes the leaf compute its world pose before its
    // grandparent moves.
    const Vec3 before = leaf.position();
    // Two levels up is the root, whose x goes from 10 to 11. Nothing above it rotates or scales,
    // so the leaf shifts by exactly 1.
    leaf.parent()->parent()->setLocalPosition(Vec3(11, -2, 3));
    expectNear(leaf.position(), before + Vec3(1, 0, 0));
}

TEST(Transform, SetParentWithAndWithoutKeepingWorldPose) {
    Engine engine;
    GameObject& p = engine.createObject("P");
    p.transform().setPosition({5, 0, 0});
    GameObject& a = engine.createObject("A");
    a.transform().setPosition({1, 0, 0});
    // True keeps the world position, so local x becomes 1 - 5 = -4. False, used for b below, keeps
    // the local one, so world x becomes 5 + 1 = 6.
    a.transform().setParent(&p.transform(), true);
    expectNear(a.transform().position(), Vec3(1, 0, 0));
    expectNear(a.transform().localPosition(), Vec3(-4, 0, 0));
    GameObject& b = engine.createObject("B");
    b.transform().setPosition({1, 0, 0});
    b.transform().setParent(&p.transform(), false);
    expectNear(b.transform().position(), Vec3(6, 0, 0));
    EXPECT_EQ(p.transform().childCount(), 2u);
    EXPECT_EQ(p.transform().child(0), &a.transform());
    b.transform().setSiblingIndex(0);
    EXPECT_EQ(p.transform().child(0), &b.transform());
    EXPECT_EQ(engine.roots().size(), 1u);
}

TEST(Transform, RefusesNonFinitePositions) {
    Engine engine;
    GameObject& a = engine.createObject("A");
    a.transform().setPosition({1, 2, 3});
    // One NaN component rejects the whole vector: the finite zeros for y and z are not applied
    // either.
    a.transform().setPosition({NAN, 0, 0});
    expectNear(a.transform().position(), Vec3(1, 2, 3));
}

#include <cmath>

#include "UiFixture.hpp"

using namespace uitest;

namespace {

struct ScreenCase {
    int width, height;
    float match;
    float scale;  // expected canvas scale factor
};

class ScaledLayout : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

}  // namespace

// A HUD button pinned 40 units in from the bottom-right corner keeps its place and grows or shrinks
// with the canvas scale, on wide and 4:3 screens, whatever the scaler matches.
TEST_P(ScaledLayout, CornerAnchoredWidgetFollowsScreenAndScale) {
    const ScreenCase c = GetParam();
    Screen::setSize(c.width, c.height);
    GameObject& root = canvas();
    root.getComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
    GameObject& fire = image(root, "Fire", {-40, 40}, {200, 100}, {1, 0});
    rt(fire).pivot = {1, 0};
    GameObject& centre = image(root, "Centre", {0, 0}, {300, 300});

    EXPECT_NEAR(root.getComponent<Canvas>()->effectiveScaleFactor(), c.scale, 1e-4f);
    const Vec2 canvasSize = rt(root).rect().size();
    EXPECT_TRUE(near2(canvasSize, Vec2(c.width, c.height) / c.scale, 0.05f));

    auto corners = rt(fire).worldCorners();  // bottom-left, top-left, top-right, bottom-right
    EXPECT_TRUE(near2(Vec2(corners[3]), {c.width - 40 * c.scale, 40 * c.scale}, 0.01f));
    EXPECT_TRUE(near2(Vec2(corners[1]), {c.width - 240 * c.scale, 140 * c.scale}, 0.01f));
    EXPECT_TRUE(near2(Vec2(rt(centre).position()), {c.width / 2.0f, c.height / 2.0f}, 0.01f));
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledLayout,
                         ::testing::Values(ScreenCase{1920, 1080, 0.0f, 1.0f}, ScreenCase{1920, 1080, 1.0f, 1.0f},
                                           ScreenCase{1280, 720, 0.0f, 2.0f / 3.0f},
                                           ScreenCase{1280, 720, 1.0f, 2.0f / 3.0f},
                                           ScreenCase{1024, 768, 0.0f, 1024.0f / 1920.0f},
                                           ScreenCase{1024, 768, 1.0f, 768.0f / 1080.0f},
                                           // Halfway blends logarithmically: the geometric mean.
                                           ScreenCase{1024, 768, 0.5f, 0.615840f}));

TEST_F(UiFixture, ScreenChangeRelaysOutWithoutTouchingTheWidgets) {
    GameObject& root = canvas();
    GameObject& bar = rect(root, "TopBar", {0, 0}, {0, 100}, {0, 1});
    rt(bar).anchorMax = {1, 1};
    rt(bar).pivot = {0.5f, 1};
    auto c = rt(bar).worldCorners();
    EXPECT_TRUE(near2(Vec2(c[0]), {0, 980}));
    EXPECT_TRUE(near2(Vec2(c[2]), {1920, 1080}));

    Screen::setSize(1024, 768);  // 4:3, the scaler matches width: canvas is 1920 x 1440 units
    c = rt(bar).worldCorners();
    const float s = 1024.0f / 1920.0f;
    EXPECT_TRUE(near2(Vec2(c[0]), {0, 768 - 100 * s}, 0.01f));
    EXPECT_TRUE(near2(Vec2(c[2]), {1024, 768}, 0.01f));
    EXPECT_NEAR(rt(bar).rect().width, 1920.0f, 1e-3f);
}

TEST_F(UiFixture, StretchedAnchorsInsetByNegativeSizeDeltaAndFollowTheParent) {
    GameObject& root = canvas();
    GameObject& panel = rect(root, "Panel", {100, 50}, {800, 400});
    GameObject& inner = rect(panel, "Inner", {0, 0}, {-20, -40});
    rt(inner).anchorMin = {0, 0};
    rt(inner).anchorMax = {1, 1};

    auto r = rt(inner).rect();
    EXPECT_FLOAT_EQ(r.width, 780.0f);
    EXPECT_FLOAT_EQ(r.height, 360.0f);
    auto c = rt(inner).worldCorners();
    // Panel spans x 660..1460, y 390..790; the inner rectangle is inset 10 and 20.
    EXPECT_TRUE(near2(Vec2(c[0]), {670, 410}));
    EXPECT_TRUE(near2(Vec2(c[2]), {1450, 770}));

    // Growing the parent later must reach the child on its next query.
    rt(panel).sizeDelta = {1000, 400};
    EXPECT_FLOAT_EQ(rt(inner).rect().width, 980.0f);
    EXPECT_TRUE(near2(Vec2(rt(inner).worldCorners()[0]), {570, 410}));

    // Offsets are the inset edges relative to the anchors.
    EXPECT_TRUE(near2(rt(inner).offsetMin(), {10, 20}));
    EXPECT_TRUE(near2(rt(inner).offsetMax(), {-10, -20}));
    rt(inner).setOffsetMin({0, 0});
    EXPECT_TRUE(near2(Vec2(rt(inner).worldCorners()[0]), {560, 390}));
    EXPECT_TRUE(near2(rt(inner).offsetMax(), {-10, -20}));
}

TEST_F(UiFixture, SetSizeWithCurrentAnchorsAndParentEdges) {
    GameObject& root = canvas();
    GameObject& panel = rect(root, "Panel", {0, 0}, {400, 200});
    GameObject& part = rect(panel, "Part", {0, 0}, {0, 50});
    rt(part).anchorMin = {0.25f, 0.5f};
    rt(part).anchorMax = {0.75f, 0.5f};
    EXPECT_FLOAT_EQ(rt(part).rect().width, 200.0f);
    rt(part).setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rt(part).sizeDelta.x, 100.0f);
    EXPECT_FLOAT_EQ(rt(part).rect().width, 300.0f);
    rt(part).setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_FLOAT_EQ(rt(part).rect().height, 80.0f);

    // The panel spans x 760..1160; 30 in from its right edge and 60 wide is 1070..1130.
    rt(part).setInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 30, 60);
    auto c = rt(part).worldCorners();
    EXPECT_NEAR(c[0].x, 1070.0f, 1e-3f);
    EXPECT_NEAR(c[2].x, 1130.0f, 1e-3f);
}

TEST_F(UiFixture, PivotAndScaleAndRotationShapeTheCorners) {
    GameObject& root = canvas();
    GameObject& box = rect(root, "Box", {0, 0}, {100, 50}, {0, 0});
    rt(box).pivot = {0, 0};
    EXPECT_EQ(rt(box).rect(), (RectTransform::Rect{0, 0, 100, 50}));
    rt(box).pivot = {1, 1};
    EXPECT_EQ(rt(box).rect(), (RectTransform::Rect{-100, -50, 100, 50}));

    rt(box).pivot = {0.5f, 0.5f};
    rt(box).anchoredPosition = {500, 300};
    box.transform().setLocalScale({2, 2, 1});
    box.transform().setLocalEulerAngles({0, 0, 90});
    auto c = rt(box).worldCorners();
    // The local bottom-left (-50, -25) scaled to (-100, -50) and turned a quarter about z.
    const Vec3 expected =
        Vec3(500, 300, 0) + Vec3(glm::angleAxis(glm::radians(90.0f), Vec3(0, 0, 1)) * Vec3(-100, -50, 0));
    EXPECT_NEAR(c[0].x, expected.x, 1e-3f);
    EXPECT_NEAR(c[0].y, expected.y, 1e-3f);
}

TEST_F(UiFixture, MovingTheTransformDirectlyMovesTheAnchoredPosition) {
    GameObject& root = canvas();
    GameObject& handle = rect(root, "Handle", {10, 20}, {50, 50}, {0, 0});
    rt(handle).rect();
    const Vec3 lp = handle.transform().localPosition();
    handle.transform().setLocalPosition({lp.x, lp.y + 100, lp.z});
    EXPECT_TRUE(near2(Vec2(rt(handle).position()), {10, 120}));
    EXPECT_TRUE(near2(rt(handle).anchoredPosition, {10, 120}));
    // and the anchored position still wins when it is the one that changed
    rt(handle).anchoredPosition = {0, 0};
    EXPECT_TRUE(near2(Vec2(rt(handle).position()), {0, 0}));
}

TEST_F(UiFixture, ScreenPointToLocalPointInRectangle) {
    Screen::setSize(1280, 720);  // one pixel is 1.5 canvas units
    GameObject& root = canvas();
    GameObject& pad = rect(root, "Pad", {100, 200}, {400, 300}, {0, 0});
    rt(pad).pivot = {0, 0};
    Vec2 local;
    // The pad's pivot sits at (100, 200) units = (66.67, 133.33) px.
    ASSERT_TRUE(RectTransformUtility::screenPointToLocalPointInRectangle(rt(pad), {100, 200}, nullptr, local));
    EXPECT_TRUE(near2(local, {50, 100}, 1e-2f));
    EXPECT_TRUE(RectTransformUtility::rectangleContainsScreenPoint(rt(pad), {100, 200}));
    EXPECT_FALSE(RectTransformUtility::rectangleContainsScreenPoint(rt(pad), {60, 200}));

    // Rotated a quarter turn: screen +x runs along the pad's -y.
    rt(pad).pivot = {0.5f, 0.5f};
    pad.transform().setLocalEulerAngles({0, 0, 90});
    const Vec2 centre(rt(pad).position());
    ASSERT_TRUE(RectTransformUtility::screenPointToLocalPointInRectangle(rt(pad), centre + Vec2(20, 0), local));
    EXPECT_TRUE(near2(local, {0, -30}, 1e-2f));

    // A rectangle squashed to nothing has no local point.
    pad.transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(RectTransformUtility::screenPointToLocalPointInRectangle(rt(pad), centre, local));
}

TEST_F(UiFixture, ScreenRejectsNonsenseSizes) {
    int raised = 0;
    auto sub = Screen::onChanged().subscribe([&](int, int) { ++raised; });
    Screen::setSize(0, -5, std::nanf(""));
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
    EXPECT_EQ(raised, 1);
    Screen::setSize(1, 1);
    EXPECT_EQ(raised, 1) << "no event without a change";
    GameObject& root = canvas();
    EXPECT_GT(root.getComponent<Canvas>()->effectiveScaleFactor(), 0.0f);
}

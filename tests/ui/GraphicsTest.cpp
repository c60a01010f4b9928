/*
 * Checks the geometry and pixels behind the UI graphics: fill polygons, aspect-fitted areas, text
 * blocks, the draw list and rasterised sprites. Most tests set properties on an image or text and
 * read the computed shape directly, without a frame. The draw-list test does run one and then
 * compares drawing with raycasting, as both must respect the same groups. Sprite tests need no
 * scene; they rasterise a named shape and look at its alpha. Local rectangles are centred on the
 * origin with y upwards, while sprite rows run from the top.
 */
#include <algorithm>

#include "UiFixture.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Sprite.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiWorld.hpp"

using namespace uitest;

namespace {
// Area of a polygon (shoelace), for checking how much of a rectangle a fill covers.
float area(const std::vector<Image::Vertex>& v) {
    float a = 0;
    // j trails i and starts at the last vertex, so the closing edge is counted too. For an empty
    // polygon the loop does not run and the area is 0.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i)
        a += v[j].position.x * v[i].position.y - v[i].position.x * v[j].position.y;
    // Taking the absolute value makes the result the same for either winding.
    return std::fabs(a) * 0.5f;
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vec2 inside;   // a local point the fill must cover (rectangle -50..50)
    Vec2 outside;  // and one it must not
};
class FillTest : public UiFixture, public ::testing::WithParamInterface<FillCase> {};

// Uses the sign of a cross product per edge, with points within the small tolerance of an edge
// counted as covered. The polygon must be convex and not empty: with no vertices neither flag is
// set and the answer is true, so callers check the size first.
bool covers(const std::vector<Image::Vertex>& poly, Vec2 p) {
    // The fill polygons are convex fans or quads: inside when on the same side of every edge.
    bool pos = false, neg = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i, ++i) {
        const Vec2 a = poly[j].position, b = poly[i].position;
        const float c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        pos = pos || c > 1e-3f;
        neg = neg || c < -1e-3f;
    }
    return !(pos && neg);
}
}  // namespace

TEST_P(FillTest, FilledImageCoversTheRightPart) {
    const FillCase c = GetParam();
    GameObject& root = canvas();
    Image& img = *image(root, "Bar", {0, 0}, {100, 100}).getComponent<Image>();
    img.type = ImageType::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.fillAmount = c.amount;
    auto poly = img.fillPolygon();
    ASSERT_GE(poly.size(), 3u);
    // The full square is 10000, so 0.3 must cover 3000. An eighth of a turn is a triangle with
    // sides of 50, which is 1250, or 0.125 of the square.
    EXPECT_NEAR(area(poly), 10000.0f * c.amount, 1.0f);
    // A radial fill beyond half a turn is no longer convex, so covers() cannot judge it and the
    // area check has to do.
    if (c.method != FillMethod::Radial360 || c.amount <= 0.5f) {
        EXPECT_TRUE(covers(poly, c.inside));
        EXPECT_FALSE(covers(poly, c.outside));
    }
}

// The points show what the origins mean: horizontal 0 fills from the left and 1 from the right,
// vertical 0 from the bottom and 1 from the top, radial 2 starts at the top. For example,
// horizontal 0 at 0.3 covers x -50 to -20, so -40 is inside and 0 is not. The 0.625 case leaves
// its points empty, as they are not used past half a turn.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{FillMethod::Horizontal, 0, true, 0.3f, {-40, 0}, {0, 0}},
                      FillCase{FillMethod::Horizontal, 1, true, 0.3f, {40, 0}, {0, 0}},
                      FillCase{FillMethod::Vertical, 0, true, 0.5f, {0, -20}, {0, 20}},
                      FillCase{FillMethod::Vertical, 1, true, 0.25f, {0, 40}, {0, 10}},
                      // From the bottom, clockwise: the first quarter is the lower-left.
                      FillCase{FillMethod::Radial360, 0, true, 0.25f, {-30, -30}, {30, -30}},
                      FillCase{FillMethod::Radial360, 0, false, 0.25f, {30, -30}, {-30, -30}},
                      FillCase{FillMethod::Radial360, 2, true, 0.125f, {10, 40}, {-10, 40}},
                      // Radial amounts are angles; whole octants also give the matching share of the area.
                      FillCase{FillMethod::Radial360, 1, true, 0.625f, {}, {}}));

TEST_F(UiFixture, FillExtremesAndNonsense) {
    GameObject& root = canvas();
    Image& img = *image(root, "Bar", {0, 0}, {100, 100}).getComponent<Image>();
    img.type = ImageType::Filled;
    img.fillAmount = 0;
    EXPECT_TRUE(img.fillPolygon().empty());
    // A NaN amount counts as nothing to draw, not as a full image.
    img.fillAmount = std::nanf("");
    EXPECT_TRUE(img.fillPolygon().empty());
    // Amounts above 1 are clamped, which gives the plain four-cornered rectangle.
    img.fillAmount = 5;
    EXPECT_EQ(img.fillPolygon().size(), 4u);
    img.type = ImageType::Simple;
    img.fillAmount = 0;
    EXPECT_EQ(img.fillPolygon().size(), 4u) << "a simple image ignores the fill";
}

TEST_F(UiFixture, PreserveAspectCentresTheIcon) {
    GameObject& root = canvas();
    Image& img = *image(root, "Icon", {0, 0}, {200, 100}).getComponent<Image>();
    // This icon is square, so in a 200 x 100 rectangle it is limited by the height to 100 x 100
    // and centred, from -50 to 50.
    img.sprite = "pause";
    img.preserveAspect = true;
    auto a = img.drawArea();
    EXPECT_TRUE(near2(a.min, {-50, -50}));
    EXPECT_TRUE(near2(a.max, {50, 50}));
    img.sprite = "rounded";  // stretches to any rectangle
    a = img.drawArea();
    EXPECT_TRUE(near2(a.min, {-100, -50}));
}

// Drawing and raycasting walk the same tree: the draw list shows what the walk lets through and
// with which combined alpha, and a group above the canvas reaches both.
TEST_F(UiFixture, DrawListFollowsGroupsAndLeavesNestedSortingCanvasesOut) {
    GameObject& fader = engine.createObject("Fader");
    auto& outer = fader.addComponent<CanvasGroup>();
    outer.alpha = 0.5f;
    // The canvas is put together by hand because it has to hang below the fader, whose group then
    // applies to everything on it.
    GameObject& root = engine.createObject("Canvas", &fader.transform());
    root.addComponent<RectTransform>();
    root.addComponent<Canvas>();
    root.addComponent<CanvasScaler>();

    GameObject& panel = image(root, "Panel", {0, 0}, {800, 600});
    // Alphas multiply down the tree: 0.5 from the fader times 0.5 here gives 0.25 for the panel
    // and for "Faded" inside it.
    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    image(panel, "Faded", {0, 0}, {100, 100});
    GameObject& own = image(panel, "OwnGroup", {0, 0}, {100, 100});
    auto& ownGroup = own.addComponent<CanvasGroup>();
    ownGroup.alpha = 0.8f;
    // Cuts the chain, so this image is drawn with its own 0.8 and not with 0.8 x 0.25.
    ownGroup.ignoreParentGroups = true;
    image(panel, "Hidden", {0, 0}, {100, 100}).setActive(false);
    image(panel, "Off", {0, 0}, {100, 100}).getComponent<Image>()->setEnabled(false);
    GameObject& popup = image(root, "Popup", {0, 0}, {100, 100});
    // With its own sorting the popup's items are listed under its own canvas, but the fader's 0.5
    // still reaches them.
    popup.addComponent<Canvas>().overrideSorting = true;
    image(popup, "PopupChild", {0, 0}, {100, 100});
    image(root, "Last", {0, 0}, {100, 100});

    frame();
    std::vector<std::pair<std::string, float>> drawn, drawnOnPopup;
    for (const auto& item : engine.system<UiWorld>().drawList()) {
        if (item.canvas == root.getComponent<Canvas>()) drawn.emplace_back(item.graphic->name(), item.alpha);
        if (item.canvas == popup.getComponent<Canvas>()) drawnOnPopup.emplace_back(item.graphic->name(), item.alpha);
    }
    const std::vector<std::pair<std::string, float>> expected = {
        {"Panel", 0.25f}, {"Faded", 0.25f}, {"OwnGroup", 0.8f}, {"Last", 0.5f}};
    // Order matters as well as content: parents come before children and earlier siblings before
    // later ones. Exact comparison works because halves and quarters have no rounding error and
    // 0.8 is passed through unchanged.
    EXPECT_EQ(drawn, expected);
    const std::vector<std::pair<std::string, float>> expectedOnPopup = {{"Popup", 0.5f}, {"PopupChild", 0.5f}};
    EXPECT_EQ(drawnOnPopup, expectedOnPopup);

    // "Last" is a later sibling at the same spot, but the nested sorting canvas lies above it, so
    // the popup's child is hit.
    auto hit = events.raycast({960, 540});
    ASSERT_TRUE(hit.isValid());
    EXPECT_EQ(hit.gameObject->name(), "PopupChild");
    // Turning the outer group off takes the popup, the panel and "Last" out of the raycast at
    // once, with no frame needed.
    outer.blocksRaycasts = false;
    hit = events.raycast({960, 540});
    ASSERT_TRUE(hit.isValid());
    EXPECT_EQ(hit.gameObject->name(), "OwnGroup") << "only the group that ignores its parents still takes presses";
}

TEST_F(UiFixture, TextMeasuresAndAligns) {
    GameObject& root = canvas();
    GameObject& label = rect(root, "Label", {0, 0}, {400, 100});
    Text& t = label.addComponent<Text>();
    t.text = "ZOOM";
    t.fontSize = 40;
    // Without a measurer a character is 0.55 of the font size wide: 4 x 22 = 88.
    EXPECT_NEAR(t.preferredWidth(), 4 * 0.55f * 40, 1e-3f);
    EXPECT_NEAR(t.preferredHeight(), 40.0f, 1e-3f);
    t.text = "x6\n\xC3\xA9t\xC3\xA9";  // the second line has three characters in five bytes
    // Width follows the widest line and counts characters: 3 x 22 = 66, where counting bytes would
    // give 110. The height is 40 for the first line plus 1.2 x 40 = 48 for the second.
    EXPECT_NEAR(t.preferredWidth(), 3 * 0.55f * 40, 1e-3f);
    EXPECT_NEAR(t.preferredHeight(), 40 + 48, 1e-3f);

    t.text = "AB";
    t.alignment = TextAnchor::MiddleCenter;
    // The origin is the lower-left corner of the text block. "AB" is 44 x 40, so centred it starts
    // at (-22, -20), and at the upper right of the 400 x 100 label at (200 - 44, 50 - 40).
    EXPECT_TRUE(near2(t.blockOrigin(), {-22, -20}));
    t.alignment = TextAnchor::UpperRight;
    EXPECT_TRUE(near2(t.blockOrigin(), {200 - 44, 10}));
    t.alignment = TextAnchor::LowerLeft;
    EXPECT_TRUE(near2(t.blockOrigin(), {-200, -50}));

    Text::setMeasurer([](const std::string& s, int size, FontStyle) { return Vec2(s.size() * size, size); });
    EXPECT_FLOAT_EQ(t.preferredWidth(), 80.0f);
    // The measurer is static and shared by every Text, so the built-in one must be put back or
    // later tests would measure with this one.
    Text::setMeasurer(nullptr);
    EXPECT_FALSE(t.raycastTarget) << "labels let presses through unless asked";
}

TEST(SpriteLibrary, EveryShapeRasterisesAsWhiteCoverage) {
    for (const std::string& name : Sprite::names()) {
        SCOPED_TRACE(name);
        const Sprite* s = Sprite::find(name);
        ASSERT_NE(s, nullptr);
        // Large enough for the reticle's hair-thin wires to show solid somewhere.
        auto px = s->rasterize(256, 256);
        ASSERT_EQ(px.size(), 256u * 256u * 4u);
        int opaque = 0, clear = 0, partial = 0;
        for (size_t i = 0; i < px.size(); i += 4) {
            if (s->outline <= 0.0f) {
                EXPECT_EQ(px[i], 255) << "white, except in an outline's dark rim";
            }
            // Pixels take four bytes, with alpha last. The three counters sort them into solid,
            // empty and edge pixels.
            const int a = px[i + 3];
            opaque += a == 255;
            clear += a == 0;
            partial += a > 0 && a < 255;
        }
        EXPECT_GT(opaque, 0);
        // A plain rectangle may fill its whole square, so it is excused from having empty or
        // partly covered pixels.
        if (s->kind != SpriteKind::Rect) {
            EXPECT_GT(clear, 0) << "a shape leaves some of its square empty";
            EXPECT_GT(partial, 0) << "edges are anti-aliased";
        }
    }
    EXPECT_EQ(Sprite::find("no such sprite"), nullptr);
}

TEST(SpriteLibrary, ShapesSitWhereExpected) {
    auto alphaAt = [](const char* name, int w, int h, int x, int y) {
        auto px = Sprite::find(name)->rasterize(w, h);
        // The cast comes before the multiplication so that the index is computed in size_t. The
        // name must exist, since the result of find() is used without a check.
        return px[(static_cast<size_t>(y) * w + x) * 4 + 3];
    };
    EXPECT_EQ(alphaAt("circle", 64, 64, 32, 32), 255);
    EXPECT_EQ(alphaAt("circle", 64, 64, 1, 1), 0);
    EXPECT_EQ(alphaAt("ring", 64, 64, 32, 32), 0) << "a ring is hollow";
    // The top middle, one row down, is solid, so the ring reaches the border of its square.
    EXPECT_EQ(alphaAt("ring", 64, 64, 32, 1), 255);
    EXPECT_EQ(alphaAt("pause", 64, 64, 32, 32), 0) << "the gap between the bars";
    EXPECT_EQ(alphaAt("scope_reticle", 256, 256, 128, 128), 0) << "the middle of the reticle is open";
    // Rounded corners are cut in pixels: the corner pixel is empty, the edge middle is full.
    EXPECT_EQ(alphaAt("rounded", 200, 50, 0, 0), 0);
    EXPECT_EQ(alphaAt("rounded", 200, 50, 100, 0), 255);
    // Rows run from the top: the play triangle's tip points right, its flat side is on the left.
    EXPECT_EQ(alphaAt("play", 64, 64, 20, 32), 255);
    EXPECT_EQ(alphaAt("play", 64, 64, 56, 8), 0);
    EXPECT_EQ(Sprite::find("rect")->rasterize(0, -4).size(), 4u) << "sizes are clamped to at least one pixel";
}

// The promotion cards are solid cards with their game's emblem cut out, told apart by the emblem.
TEST(SpriteLibrary, PromotionCardsShowTheirEmblemAsAHole) {
    auto alphaAt = [](const char* name, int x, int y) {
        // The cards are checked at a fixed 160 x 200, which puts the middle at (80, 100).
        auto px = Sprite::find(name)->rasterize(160, 200);
        return px[(static_cast<size_t>(y) * 160 + x) * 4 + 3];
    };
    for (const char* name : {"1", "2", "3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(alphaAt(name, 20, 100), 255) << "the card round the emblem is solid";
        EXPECT_EQ(alphaAt(name, 0, 0), 0) << "rounded corners";
    }
    EXPECT_EQ(alphaAt("3", 80, 100), 0) << "the star's middle is cut out";
    EXPECT_EQ(alphaAt("2", 80, 100), 0) << "the crosshair's dot";
    EXPECT_EQ(alphaAt("1", 84, 100), 0) << "the triangle of the skip emblem";
    // This point is 14 px across and 14 up from the middle, about 20 px away, where the card must
    // be solid again.
    EXPECT_EQ(alphaAt("2", 94, 86), 255) << "the gap between the crosshair's dot and its ring";
}

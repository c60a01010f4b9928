/*
 * Loads a HUD scene from the test data and checks that its layout, its event wiring and the
 * registered UI types work together. Set-up registers the UI components and a small receiver and
 * points the content root at the test data before a test loads anything. Pointer presses on the
 * loaded button and slider must then travel through the scene's own events into the receiver's
 * fields.
 */
#include "UiFixture.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneLoader.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiComponents.hpp"

using namespace uitest;

namespace {

// Stands in for the game side the HUD's scene events call.
struct ShotCounter : Behaviour {
    int shots = 0;
    bool held = false;
    // Starts outside the slider's range, so the 0 expected later proves that the event arrived.
    float zoom = -1;
    void Shoot() { ++shots; }
    void Hold(bool on) { held = on; }
    void Zoom(float v) { zoom = v; }
    static void describe(TypeBuilder<ShotCounter>& t) {
        // Methods are registered by name so that events stored in the scene can find them;
        // renaming one here breaks that link.
        t.method("Shoot", &ShotCounter::Shoot).method("Hold", &ShotCounter::Hold).method("Zoom", &ShotCounter::Zoom);
    }
};

struct HudSceneTest : UiFixture {
    std::string previousRoot;
    void SetUp() override {
        UiFixture::SetUp();
        registerUiComponents(Registry::instance());
        Registry::instance().add<ShotCounter>();
        // The content root is shared by the whole process, so the old value is kept and put back
        // in TearDown for the tests that follow.
        previousRoot = Resources::contentRoot();
        Resources::setContentRoot(std::string(LONGSHOT_TEST_DATA_DIR) + "/data");
    }
    void TearDown() override {
        Resources::setContentRoot(previousRoot);
        UiFixture::TearDown();
    }
};

}  // namespace

TEST_F(HudSceneTest, LoadedHudLaysOutAndWiresItsEvents) {
    // Set before loading, so the first frame lays the HUD out for this size.
    Screen::setSize(1280, 720);
    SceneLoadResult r = SceneLoader(engine).load("scenes/Hud");
    ASSERT_TRUE(r.ok) << r.error;
    frame();
    auto* game = engine.find("Game")->getComponent<ShotCounter>();
    GameObject* fire = engine.find("HudCanvas/FireButton");
    ASSERT_TRUE(fire && game);

    // Matched to the height: 720 / 1080 of a pixel per unit; the button sits 40 units in.
    const float s = 720.0f / 1080.0f;
    auto c = fire->getComponent<RectTransform>()->worldCorners();
    // Corner 3 is the lower right. At a scale of 2/3 the 40 units become about 26.7 px from the
    // right and bottom edges.
    EXPECT_TRUE(near2(Vec2(c[3]), {1280 - 40 * s, 40 * s}, 0.01f));
    EXPECT_EQ(fire->getComponent<Image>()->color, Color(1, 0, 0, 128.0f / 255.0f));

    // The midpoint of two opposite corners is the button's centre, whatever its pivot.
    const Vec2 centre = Vec2(c[0] + c[2]) * 0.5f;
    events.pointerDown(0, centre);
    frame();
    EXPECT_TRUE(game->held);
    events.pointerUp(0, centre);
    frame();
    EXPECT_FALSE(game->held);
    EXPECT_EQ(game->shots, 1);

    // The slider read its value after its range, and reports drags as whole steps.
    auto* zoom = engine.find("HudCanvas/Zoom")->getComponent<Slider>();
    EXPECT_FLOAT_EQ(zoom->value(), 4.0f);
    auto* track = zoom->getComponent<RectTransform>();
    // One unit above the track's lower edge keeps the press inside it, and a value that close to
    // the start rounds to 0.
    const Vec2 bottom = track->localToScreen({0, track->rect().y + 1});
    events.pointerDown(1, bottom);
    frame();
    EXPECT_FLOAT_EQ(zoom->value(), 0.0f);
    EXPECT_FLOAT_EQ(game->zoom, 0.0f);

    auto* label = engine.find("HudCanvas/Label")->getComponent<Text>();
    EXPECT_EQ(label->alignment, TextAnchor::UpperCenter);
    EXPECT_EQ(label->fontStyle, FontStyle::Bold);
    EXPECT_FALSE(label->raycastTarget);
}

TEST_F(HudSceneTest, EveryUiTypeIsRegisteredWithItsFields) {
    const char* types[] = {"RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "Image",     "Text",
                           "Button",        "Toggle", "ToggleGroup",  "Slider",      "ScrollRect"};
    // Every missing type is reported by name, since the expectation does not stop the loop.
    for (const char* t : types) EXPECT_NE(Registry::instance().find(t), nullptr) << t;
    const TypeInfo* image = Registry::instance().find("Image");
    for (const char* f : {"color", "raycastTarget", "sprite", "imageType", "fillMethod", "fillOrigin", "fillAmount",
                          "fillClockwise", "preserveAspect"})
        EXPECT_NE(image->field(f), nullptr) << f;
    // The field is looked up on Button although its base class declares it, so field() has to
    // search the base types as well.
    EXPECT_NE(Registry::instance().find("Button")->field("targetGraphic"), nullptr) << "inherited from Selectable";
}

/*
 * Checks the event and view helpers, the enum texts, the child search and the small scene
 * components, each on objects built for the test. Controllers enter a static registry under their
 * object's name; Notify calls one controller's callback for an event id, while NotifyAll walks the
 * whole registry. Because that registry outlives an Engine, the controller tests clear it before
 * and after. The remaining tests trigger a component through activation, a press or stepped frames
 * and then read its public state.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/services/Random.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "util/BaseController.hpp"
#include "util/EnumExtensions.hpp"
#include "util/EventViews.hpp"
#include "util/SceneProps.hpp"
#include "util/TransformEx.hpp"

using namespace platform;

namespace {

constexpr double kDt = 1.0 / 60;

struct ControllersTest : ::testing::Test {
    Engine engine;
    void SetUp() override { Controllers::clear(); }
    void TearDown() override { Controllers::clear(); }
    // The object's name is the key under which the controller registers, so a repeated name
    // replaces the earlier entry.
    BaseController& controller(const std::string& name) {
        return engine.createObject(name).addComponent<BaseController>();
    }
};

enum class Grade { Rookie = 0, Marksman = 1, Ghost = 2 };
// The unnamed parameter only selects the overload by type. Marksman has no entry here, so its
// description has to come from enumNames.
inline const std::vector<std::pair<Grade, const char*>>& enumDescriptions(Grade) {
    static const std::vector<std::pair<Grade, const char*>> d = {{Grade::Rookie, "Rookie shooter"},
                                                                 {Grade::Ghost, "Ghost sniper"}};
    return d;
}
inline const std::vector<std::pair<const char*, Grade>>& enumNames(Grade) {
    static const std::vector<std::pair<const char*, Grade>> n = {
        {"Rookie", Grade::Rookie}, {"Marksman", Grade::Marksman}, {"Ghost", Grade::Ghost}};
    return n;
}
// Has neither a description table nor a name table, which leaves only the number 4 to print.
enum class Bare { A = 4 };

}  // namespace

TEST_F(ControllersTest, ControllersRegisterByObjectNameAndALaterOneReplaces) {
    BaseController& menu = controller("MenuController");
    BaseController& store = controller("StoreController");
    EXPECT_EQ(Controllers::find("MenuController"), &menu);
    EXPECT_EQ(Controllers::find("StoreController"), &store);
    BaseController& menu2 = controller("MenuController");
    EXPECT_EQ(Controllers::find("MenuController"), &menu2);
    // Two entries, not three: the second MenuController took over the name although the first
    // one's object still exists.
    EXPECT_EQ(Controllers::controllers().size(), 2u);
    engine.destroyImmediate(store.gameObject());
    EXPECT_EQ(Controllers::find("StoreController"), nullptr);
}

TEST_F(ControllersTest, NotifyRunsTheHandledCallbackAndNotifyAllReachesEveryController) {
    BaseController& a = controller("A");
    BaseController& b = controller("B");
    controller("C");  // handles nothing
    std::vector<std::string> calls;
    a.HandleEvent(eventId(AppEvents::ChangeScreen),
                  [&](GameObject*, EventData& d) { calls.push_back("a:" + d.keyValuePairs["screen"]); });
    // Registered for the same id on the same controller, so this callback takes the place of the
    // one above and "a:store" must not appear.
    a.HandleEvent(eventId(AppEvents::ChangeScreen), [&](GameObject*, EventData&) { calls.push_back("a2"); });
    b.HandleEvent(eventId(GameEvents::GameStart),
                  [&](GameObject* src, EventData&) { calls.push_back(src ? "b:" + src->name() : "b"); });
    b.HandleEvent(eventId(AppEvents::ChangeScreen),
                  [&](GameObject*, EventData& d) { calls.push_back("b:" + d.keyValuePairs["screen"]); });

    EventData data;
    data.keyValuePairs["screen"] = "store";
    a.Notify(eventId(AppEvents::ChangeScreen), nullptr, data);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2"})) << "HandleEvent replaces the earlier callback";
    calls.clear();

    BaseController::NotifyAll(eventId(AppEvents::ChangeScreen), nullptr, data);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b:store"})) << "in registration order";
    calls.clear();
    // Only B handles this id. The source object is passed through to the callback, whose \"b:A\"
    // is built from that object's name.
    BaseController::NotifyAll(eventId(GameEvents::GameStart), &a.gameObject(), data);
    EXPECT_EQ(calls, (std::vector<std::string>{"b:A"}));
    calls.clear();
    // These ids come from enums other than the handled ones; if eventId gave two enums the same
    // number, a callback registered above could run here.
    BaseController::NotifyAll(eventId(PlayerEvents::Collision), nullptr, data);
    b.Notify(eventId(LevelEvents::LevelWin), nullptr, data);
    EXPECT_TRUE(calls.empty()) << "an id nobody handles does nothing";
}

TEST_F(ControllersTest, ViewReachesItsControllerAndDataThroughReferences) {
    BaseController& c = controller("T_T");
    auto& data = c.gameObject().addComponent<T_T_Data>();
    data.ThisIsAString = "hello";
    auto& view = engine.createObject("View").addComponent<T_T_View>();
    view.controller = Ref<BaseController>(&c);
    c.data_ = Ref<BaseData>(&data);
    c.view_ = Ref<BaseView>(&view);
    // data() returns the base type, so a caller needs the cast to reach the fields of its own data
    // class.
    EXPECT_EQ(dynamic_cast<T_T_Data*>(c.data())->ThisIsAString, "hello");
    EXPECT_EQ(c.view(), &view);
    EventData d;
    EXPECT_TRUE(d.objects.empty());
    EXPECT_TRUE(d.keyValuePairs.empty());
}

TEST(EventViews, OnEnableHandlerRaisesEveryTimeItIsEnabled) {
    Engine engine;
    GameObject& g = engine.createObject("Panel");
    g.setActive(false);
    auto& h = g.addComponent<OnEnableEventHandler>();
    int raised = 0;
    h.onEnableEventHandler.addListener([&] { ++raised; });
    g.setActive(true);
    g.setActive(false);
    g.setActive(true);
    h.setEnabled(false);
    h.setEnabled(true);
    // Two activations of the object and one re-enabling of the component make three; switching off
    // raises nothing. The listener was added while the panel was inactive, so the first activation
    // counts too.
    EXPECT_EQ(raised, 3);
}

TEST(EventViews, InvokeButtonClicksItsOwnButtonOrNothing) {
    Engine engine;
    GameObject& g = engine.createObject("Play");
    auto& b = g.addComponent<Button>();
    auto& ib = g.addComponent<InvokeButton>();
    int clicks = 0;
    b.onClick.addListener([&] { ++clicks; });
    ib.Invoke();
    EXPECT_EQ(clicks, 1);
    // This object has no Button, so Invoke must neither fail nor reach the button of another
    // object.
    auto& lonely = engine.createObject("Lonely").addComponent<InvokeButton>();
    lonely.Invoke();
    EXPECT_EQ(clicks, 1);
}

TEST(EnumExtensions, DescriptionThenNameThenNumber) {
    EXPECT_EQ(EnumExtensions::GetDescription(Grade::Ghost), "Ghost sniper");
    EXPECT_EQ(EnumExtensions::GetDescription(Grade::Marksman), "Marksman") << "no text: the enumerator's name";
    EXPECT_EQ(EnumExtensions::GetDescription(Bare::A), "4");
    // 9 matches no enumerator, so both tables miss and the number is printed.
    EXPECT_EQ(EnumExtensions::GetDescription(static_cast<Grade>(9)), "9");
}

TEST(TransformEx, FirstChildOrDefaultSearchesDepthFirstAndSkipsTheRoot) {
    Engine engine;
    GameObject& root = engine.createObject("Target");
    GameObject& a = engine.createObject("A", &root.transform());
    GameObject& a1 = engine.createObject("Target", &a.transform());
    engine.createObject("Target", &root.transform());  // B: later in depth-first order than A's child
    auto named = [](const char* n) { return [n](Transform& t) { return t.gameObject().name() == n; }; };
    // The root bears the name as well but is not a candidate. A's child is visited before A's
    // sibling, so the deeper match wins over the nearer one.
    EXPECT_EQ(TransformEx::FirstChildOrDefault(root.transform(), named("Target")), &a1.transform());
    EXPECT_EQ(TransformEx::FirstChildOrDefault(root.transform(), named("Nobody")), nullptr);
    EXPECT_EQ(TransformEx::FirstChildOrDefault(a1.transform(), named("Target")), nullptr);
}

TEST(SceneProps, ShakeJittersWithinItsAmountThenRestoresThePosition) {
    Engine engine;
    // A fixed seed makes the jitter the same on every run.
    Random::seed(3);
    GameObject& cam = engine.createObject("Camera");
    cam.transform().setLocalPosition(Vec3(1, 2, 3));
    auto& s = cam.addComponent<Shake>();
    s.shakeAmount = 0.5f;
    s.shakeDuration = 0.5f;
    bool moved = false;
    // 20 frames last about 0.33 s, inside the 0.5 s shake, so each offset is measured while it is
    // still running. A single offset may happen to be tiny, hence moved collects over all frames.
    for (int i = 0; i < 20; ++i) {
        engine.step(kDt);
        const float d = glm::length(cam.transform().localPosition() - Vec3(1, 2, 3));
        EXPECT_LE(d, 0.5f + 1e-4f);
        moved = moved || d > 1e-3f;
    }
    EXPECT_TRUE(moved);
    // Brings the total to about 0.63 s, past the end. The component counts shakeDuration itself
    // down and must leave it at exactly 0, with the position restored exactly rather than nearly.
    engine.runFor(0.3, kDt);
    EXPECT_EQ(s.shakeDuration, 0.0f);
    EXPECT_EQ(cam.transform().localPosition(), Vec3(1, 2, 3));
}

TEST(SceneProps, RotateTurnsWithGameTimeAndStopRotationSetsTheSpeed) {
    Engine engine;
    auto& r = engine.createObject("Fan").addComponent<Rotate>();
    r.rot = Vec3(0, 90, 0);
    engine.runFor(1.0, kDt);
    // At 90 degrees a second one frame turns 1.5 degrees, so the tolerance of 1 degree is less
    // than a single frame.
    EXPECT_NEAR(r.transform().localEulerAngles().y, 90.0f, 1.0f);
    r.StopRotation(0.0f);
    engine.runFor(1.0, kDt);
    EXPECT_NEAR(r.transform().localEulerAngles().y, 90.0f, 1.0f);
}

TEST(SceneProps, ButtonImageTransitionsShowsTheToggledImageOnTheFirstClickOnly) {
    Engine engine;
    GameObject& g = engine.createObject("Mute");
    auto& img = g.addComponent<Image>();
    img.sprite = "normal";
    auto& b = g.addComponent<Button>();
    auto& t = g.addComponent<ButtonImageTransitions>();
    t.button = Ref<Button>(&b);
    t.NormalImage = "normal";
    t.ToggledImage = "toggled";
    engine.step(kDt);
    b.press();
    EXPECT_TRUE(t.toggled);
    EXPECT_EQ(img.sprite, "toggled");
    // Set by hand so that the second press would be noticed if it wrote the toggled image again.
    img.sprite = "normal";
    b.press();
    EXPECT_FALSE(t.toggled);
    EXPECT_EQ(img.sprite, "normal") << "turning it off does not switch the image back";
}

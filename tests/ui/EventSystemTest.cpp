/*
 * Checks how queued pointer input becomes handler calls: which object is hit, which ancestor takes
 * the event, and in what order presses, drags and clicks arrive. Small recording components append
 * a line per call to a log owned by the running test, reached through a file-wide pointer that
 * set-up fills and tear-down clears. Tests queue events, run a frame to have them handled, and
 * compare the whole log, so a missing, extra or misplaced call fails. Whether an event is a click
 * or a drag follows from distance moved, handlers present and where the release lands.
 */
#include <sstream>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "platform/ui/CanvasGroup.hpp"

using namespace uitest;

namespace {

// Components are made by addComponent with no arguments, so they cannot be handed a log and find
// it here instead. It points into the current fixture and is valid from SetUp to TearDown.
std::vector<std::string>* g_log = nullptr;

// Default stream formatting writes whole floats without decimals, so a delta of 25 by 0 reads
// "(25,0)" in the expected logs.
std::string fmt(const Vec2& v) {
    std::ostringstream s;
    s << "(" << v.x << "," << v.y << ")";
    return s.str();
}

// Takes every pointer event and writes it down with its object, pointer and delta.
struct Recorder : Behaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler,
                  IScrollHandler {
    // Builds lines such as "Pad.drag#0(25,0)": object, event, pointer id, and the delta for the
    // drag events that ask for it.
    void note(const std::string& what, const PointerEventData& e, bool withDelta = false) {
        // With no log set, as during the base tear-down, the call is dropped.
        if (!g_log) return;
        std::string line = name() + "." + what + "#" + std::to_string(e.pointerId);
        if (withDelta) line += fmt(e.delta);
        g_log->push_back(line);
    }
    void onPointerDown(PointerEventData& e) override { note("down", e); }
    void onPointerUp(PointerEventData& e) override { note("up", e); }
    void onPointerClick(PointerEventData& e) override { note("click", e); }
    void onBeginDrag(PointerEventData& e) override { note("begin", e, true); }
    void onDrag(PointerEventData& e) override { note("drag", e, true); }
    void onEndDrag(PointerEventData& e) override { note("end", e, true); }
    void onScroll(PointerEventData& e) override {
        // A scroll line carries no pointer id, just the scroll amount, as in "List.scroll(0,2)".
        if (g_log) g_log->push_back(name() + ".scroll" + fmt(e.scrollDelta));
    }
};

// Only presses and clicks (a button inside a list that scrolls).
struct ClickOnly : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
    // These lines leave the pointer id out, so the tests expect "Card.down" and not "Card.down#0".
    void onPointerDown(PointerEventData&) override { g_log->push_back(name() + ".down"); }
    void onPointerUp(PointerEventData&) override { g_log->push_back(name() + ".up"); }
    void onPointerClick(PointerEventData&) override { g_log->push_back(name() + ".click"); }
};

// Only drags (the list itself).
struct DragOnly : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void onBeginDrag(PointerEventData&) override { g_log->push_back(name() + ".begin"); }
    void onDrag(PointerEventData&) override { g_log->push_back(name() + ".drag"); }
    void onEndDrag(PointerEventData&) override { g_log->push_back(name() + ".end"); }
};

struct EventsTest : UiFixture {
    std::vector<std::string> log;
    void SetUp() override {
        UiFixture::SetUp();
        g_log = &log;
    }
    void TearDown() override {
        // Cleared before the base tear-down, so a Recorder called while the scene is being taken
        // apart writes nothing.
        g_log = nullptr;
        UiFixture::TearDown();
    }
    // The image gives the object a surface for the raycast to hit, and the Recorder on it receives
    // the event.
    GameObject& target(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
        GameObject& o = image(parent, name, pos, size);
        o.addComponent<Recorder>();
        return o;
    }
    using Log = std::vector<std::string>;
};

}  // namespace

TEST_F(EventsTest, OverlappingTargetsTheLaterSiblingIsOnTop) {
    GameObject& root = canvas();
    target(root, "A", {0, 0}, {300, 300});
    target(root, "B", {100, 0}, {300, 300});
    // A covers x 810 to 1110 and B 910 to 1210, so 1000 lies in both and 850, further down, in A
    // alone.
    tap(0, {1000, 540});  // inside both
    EXPECT_EQ(log, (Log{"B.down#0", "B.up#0", "B.click#0"}));
    log.clear();
    tap(0, {850, 540});  // only A
    EXPECT_EQ(log, (Log{"A.down#0", "A.up#0", "A.click#0"}));
    log.clear();
    tap(0, {10, 10});  // nothing there
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, CanvasSortOrderBeatsCreationOrderAndTiesGoToTheLaterCanvas) {
    GameObject& high = canvas("High", 5);
    target(high, "Popup", {0, 0}, {400, 400});
    // Created after High, so creation order alone would put it on top; the higher sorting order
    // has to win.
    GameObject& low = canvas("Low", 0);
    target(low, "Hud", {0, 0}, {400, 400});
    tap(0, {960, 540});
    EXPECT_EQ(log, (Log{"Popup.down#0", "Popup.up#0", "Popup.click#0"}));

    log.clear();
    high.getComponent<Canvas>()->sortingOrder = 0;
    tap(0, {960, 540});
    EXPECT_EQ(log, (Log{"Hud.down#0", "Hud.up#0", "Hud.click#0"})) << "equal orders: the later canvas is on top";
}

namespace {
struct BlockerCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*change)(GameObject& overlay);
    bool passesThrough;
};
class BlockerTest : public EventsTest, public ::testing::WithParamInterface<BlockerCase> {};
}  // namespace

// An overlay drawn over a button: which of its settings let the press reach the button.
TEST_P(BlockerTest, OverlayOnTopOfAButton) {
    GameObject& root = canvas();
    target(root, "Button", {0, 0}, {200, 200});
    // The overlay is the later sibling and covers the button completely, so without a change it
    // takes the tap.
    GameObject& overlay = target(root, "Overlay", {0, 0}, {800, 800});
    GetParam().change(overlay);
    tap(0, {960, 540});
    const std::string who = GetParam().passesThrough ? "Button" : "Overlay";
    EXPECT_EQ(log, (Log{who + ".down#0", who + ".up#0", who + ".click#0"}));
}

// Alpha does not affect hits: a fully transparent overlay still takes the press. It lets the press
// through when its image is off or not a raycast target, its group does not block, or the object
// is inactive. The last argument turns the case name into the test's name, so names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Overlays, BlockerTest,
    ::testing::Values(
        BlockerCase{"Plain", [](GameObject&) {}, false},
        BlockerCase{"NoRaycastTarget", [](GameObject& o) { o.getComponent<Image>()->raycastTarget = false; }, true},
        BlockerCase{"GroupNotBlocking", [](GameObject& o) { o.addComponent<CanvasGroup>().blocksRaycasts = false; },
                    true},
        BlockerCase{"GroupOnlyFaded", [](GameObject& o) { o.addComponent<CanvasGroup>().alpha = 0.0f; }, false},
        BlockerCase{"Inactive", [](GameObject& o) { o.setActive(false); }, true},
        BlockerCase{"ImageDisabled", [](GameObject& o) { o.getComponent<Image>()->setEnabled(false); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, TheNearestAncestorWithAHandlerTakesTheEvent) {
    GameObject& root = canvas();
    GameObject& button = target(root, "Button", {0, 0}, {300, 120});
    image(button, "Icon", {0, 0}, {80, 80});  // no handler of its own
    tap(0, {960, 540});
    EXPECT_EQ(log, (Log{"Button.down#0", "Button.up#0", "Button.click#0"}));
    // The raycast reports the topmost graphic, here the icon. Finding the handler is a separate
    // step that climbs from there to the button.
    auto hit = events.raycast({960, 540});
    ASSERT_TRUE(hit.isValid());
    EXPECT_EQ(hit.gameObject->name(), "Icon");

    // A disabled handler is passed over on the way up.
    log.clear();
    button.getComponent<Recorder>()->setEnabled(false);
    tap(0, {960, 540});
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, DragBeginsPastTheThresholdAndReportsDeltas) {
    GameObject& root = canvas();
    target(root, "Pad", {0, 0}, {800, 600});
    events.pointerDown(0, {900, 500});
    frame();
    // Five pixels from the press, so no drag yet. The next move is 30 px from the press and starts
    // one, but its delta is 25, counted from this position and not from the press.
    events.pointerMove(0, {905, 500});  // within 10 px: still a press
    frame();
    EXPECT_EQ(log, (Log{"Pad.down#0"}));
    events.pointerMove(0, {930, 500});
    frame();
    events.pointerMove(0, {950, 520});
    // The move and the release are handled one after the other in the same frame: first a drag of
    // (20,20), then the up, the click, and an end with no movement.
    events.pointerUp(0, {950, 520});
    frame();
    // The pad takes both the press and the drag, so the release is still a click.
    EXPECT_EQ(log, (Log{"Pad.down#0", "Pad.begin#0(25,0)", "Pad.drag#0(25,0)", "Pad.drag#0(20,20)", "Pad.up#0",
                        "Pad.click#0", "Pad.end#0(0,0)"}));
}

TEST_F(EventsTest, ADragTakenByAnotherHandlerReleasesThePressWithoutAClick) {
    GameObject& root = canvas();
    GameObject& list = image(root, "List", {0, 0}, {800, 600});
    list.addComponent<DragOnly>();
    GameObject& card = image(list, "Card", {0, 0}, {200, 200});
    card.addComponent<ClickOnly>();

    events.pointerDown(0, {960, 540});
    // 40 px is past the threshold. The card has no drag handler, so the drag goes up to the list,
    // and the card gets its up at once, between the list's begin and its first drag.
    events.pointerMove(0, {1000, 540});
    frame();
    EXPECT_EQ(log, (Log{"Card.down", "List.begin", "Card.up", "List.drag"}));
    log.clear();
    events.pointerUp(0, {1000, 540});
    frame();
    EXPECT_EQ(log, (Log{"List.end"})) << "no click, no second up";

    // A plain tap on the card still clicks it.
    log.clear();
    tap(0, {960, 540});
    EXPECT_EQ(log, (Log{"Card.down", "Card.up", "Card.click"}));
}

TEST_F(EventsTest, ReleasingOverAnotherObjectIsNotAClick) {
    GameObject& root = canvas();
    target(root, "A", {-300, 0}, {200, 200});
    target(root, "B", {300, 0}, {200, 200});
    events.pointerDown(-1, {660, 540});
    // A spans x 560 to 760 and B 1160 to 1360. No move was queued, so no drag begins although the
    // release is 600 px away.
    events.pointerUp(-1, {1260, 540});
    frame();
    EXPECT_EQ(log, (Log{"A.down#-1", "A.up#-1"}));

    // Dragged across: A keeps the drag and the release, B gets nothing.
    log.clear();
    events.pointerDown(-1, {660, 540});
    // With a move in between, A begins a drag. It takes both press and drag, as the pad did
    // earlier, but the release is over B, so there is an up and no click.
    events.pointerMove(-1, {1260, 540});
    events.pointerUp(-1, {1260, 540});
    frame();
    EXPECT_EQ(log, (Log{"A.down#-1", "A.begin#-1(600,0)", "A.drag#-1(600,0)", "A.up#-1", "A.end#-1(0,0)"}));
}

TEST_F(EventsTest, TwoFingersAreIndependent) {
    GameObject& root = canvas();
    target(root, "LookPad", {-400, 0}, {800, 1000});
    target(root, "FireButton", {600, -300}, {200, 200});

    events.pointerDown(0, {300, 500});  // finger 0 on the look pad
    frame();
    events.pointerDown(1, {1560, 240});  // finger 1 on the fire button while finger 0 stays down
    // Deltas are kept per finger: 340 - 300 gives (40,0) here, and the next move gives (20,10),
    // whatever finger 1 does.
    events.pointerMove(0, {340, 500});
    frame();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
    // Events of different fingers are handled in the order they were queued, so the button's up
    // and click come before the pad's next drag.
    events.pointerUp(1, {1560, 240});
    events.pointerMove(0, {360, 510});
    frame();
    events.pointerUp(0, {360, 510});
    frame();
    EXPECT_EQ(log, (Log{"LookPad.down#0", "FireButton.down#1", "LookPad.begin#0(40,0)", "LookPad.drag#0(40,0)",
                        "FireButton.up#1", "FireButton.click#1", "LookPad.drag#0(20,10)", "LookPad.up#0",
                        "LookPad.click#0", "LookPad.end#0(0,0)"}));
    EXPECT_FALSE(events.pointer(0)) << "a lifted finger is forgotten";
}

TEST_F(EventsTest, ScrollGoesToTheScrollHandlerUnderThePointer) {
    GameObject& root = canvas();
    target(root, "List", {0, 0}, {400, 400});
    events.scroll({960, 540}, {0, 2});
    // Nothing lies under (10, 10), so this scroll is dropped and the log holds a single line.
    events.scroll({10, 10}, {0, 2});
    frame();
    EXPECT_EQ(log, (Log{"List.scroll(0,2)"}));
}

TEST_F(EventsTest, EventsWaitForTheInputPhase) {
    GameObject& root = canvas();
    target(root, "A", {0, 0}, {200, 200});
    events.pointerDown(0, {960, 540});
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(log, (Log{"A.down#0"}));
    EXPECT_TRUE(events.isPointerOverGameObject(0));
    // Pointer 3 has sent no event; asking about an unknown pointer answers false.
    EXPECT_FALSE(events.isPointerOverGameObject(3));
}

TEST_F(EventsTest, AHandlerDestroyedMidPressGetsNothingMore) {
    GameObject& root = canvas();
    GameObject& a = target(root, "A", {0, 0}, {200, 200});
    events.pointerDown(0, {960, 540});
    frame();
    engine.destroy(a);
    // This frame carries out the destruction before more input arrives. The press still belonged
    // to A, so the event system has to let go of it and call nothing on the move and release.
    frame();
    events.pointerMove(0, {1000, 540});
    events.pointerUp(0, {1000, 540});
    frame();
    EXPECT_EQ(log, (Log{"A.down#0"}));
}

/*
 * Drives a headless game with seeded random input until a frame budget is spent or an invariant
 * breaks. runMonkey opens the data folder, starts the engine and calls act() repeatedly; each
 * action feeds pointer events to the EventSystem and advances play through frames(). An
 * end-of-frame hook does the counting and checking, so it also sees frames that the bot runs
 * inside an aimed shot. The first failure is kept in broken_, which stops frames() and then the
 * main loop. When the game asks to quit, engine and Monkey are rebuilt on the same settings and
 * the old counts are carried over.
 */
#include "app/Monkey.hpp"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/Bot.hpp"
#include "app/GameSetup.hpp"
#include "economy/Constants.hpp"
#include "frontend/LoadingScene.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/backend/headless/Backend.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/AtomicFile.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"

namespace longshot {

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Pointer ids of the monkey's fingers, clear of the ones the bot's aimed shots use.
constexpr int kFirstFinger = 20;
// The playing fingers use ids 20 to 23 at most, so this one can go down while another finger is
// still held.
constexpr int kRescueFinger = 40;

// Takes the midpoint of the diagonal between corners 0 and 2, which is the centre even for a
// rotated rectangle.
Vec2 centreOf(const RectTransform& rt) {
    const auto c = rt.worldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

}  // namespace

// snprintf cuts the text at the buffer's size instead of writing past it.
std::string describeMonkey(const MonkeyStats& s) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "monkey: %ld frames, %d taps, %d drags, %d multi-touch, %d pauses, %d buttons, %d aimed shots, "
                  "%d restarts; missions %d, result screens %d (%d won), kills %d",
                  s.frames, s.taps, s.drags, s.multiTouch, s.pauses, s.buttons, s.aimedShots, s.restarts, s.missions,
                  s.resultScreens, s.wins, s.kills);
    return line;
}

// The hook and the scene subscription both capture this, so the object must stay at one address
// and the engine must outlive it.
Monkey::Monkey(Engine& engine, std::string dataDir, uint64_t seed)
    : engine_(engine), dataDir_(std::move(dataDir)), rng_(seed ^ 0x6d6f6e6b6579ULL) {
    engine_.system<EventSystem>();
    // The frame is counted first, so a failure found by check() names the frame that has just
    // ended.
    hook_ = engine_.addHook(Phase::EndOfFrame, 1000, [this] {
        ++stats_.frames;
        watchMission();
        check();
        rescueFrozenShot();
    });
    // A newly loaded scene may hold a new mission, so its start and its result can each be counted
    // once more.
    sceneSub_ = engine_.system<SceneManager>().sceneLoaded.subscribe([this](const std::string&) {
        missionCounted_ = false;
        resultCounted_ = false;
    });
}

// The hook's lambda holds this; left in place, the engine's next frame would call into a destroyed
// object.
Monkey::~Monkey() { engine_.removeHook(hook_); }

// Keeps the first reason only, since later failures are often consequences of it. A filled broken_
// also makes frames() stop running the engine.
void Monkey::fail(const std::string& why) {
    if (broken_.empty()) broken_ = "frame " + std::to_string(stats_.frames) + ": " + why;
}

// Reads the current stored values and compares progress with the highest values this Monkey has
// seen. It changes nothing but those marks and broken_, so it can be called between frames as
// well.
void Monkey::check() {
    const int coins = Sniper::Constants::GetCoins();
    if (coins < 0) fail("coins went negative (" + std::to_string(coins) + ")");
    const int headerCoins = StoredSettings::getInt(SingleSceneTemplate::Constants::coins, 0);
    if (headerCoins < 0) fail("the header's coins went negative (" + std::to_string(headerCoins) + ")");

    const int chapters = Sniper::Constants::GetUnlockedChapters();
    // The mark starts at 0, so the first check accepts the stored progress as its baseline. After
    // 3 has been seen, a reading of 2 fails.
    if (chapters < unlockedChapters_)
        fail("unlocked chapters fell from " + std::to_string(unlockedChapters_) + " to " + std::to_string(chapters));
    unlockedChapters_ = std::max(unlockedChapters_, chapters);
    const LevelData* data = LevelData::Instance();
    // Without level data only chapter 0 is looked at.
    const int chapterCount = data ? data->chapterCount() : 1;
    for (int c = 0; c < chapterCount; ++c) {
        const int now = Sniper::Constants::GetUnlockedLevels(c);
        // The map creates a missing entry as 0, so a chapter's first reading sets its baseline.
        int& best = unlocked_[c];
        if (now < best)
            fail("unlocked levels of chapter " + std::to_string(c) + " fell from " + std::to_string(best) + " to " +
                 std::to_string(now));
        best = std::max(best, now);
    }

    if (!LoadingScene::contentError().empty()) fail("content error: " + LoadingScene::contentError());

    // The error code keeps a missing file or an unreadable folder from throwing here; opening the
    // folder then gives an empty listing.
    std::error_code ec;
    const std::string path = StoredSettings::filePath();
    // No settings file yet is fine, as nothing may have been saved; one that exists must parse
    // completely.
    if (!path.empty() && fs::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string problem;
        if (!StoredSettings::parseText(text, problem)) fail("the settings file does not parse: " + problem);
    }
    for (const auto& entry : fs::directory_iterator(dataDir_, ec)) {
        const std::string name = entry.path().filename().string();
        // This compares path text, so dataDir_ has to be spelt as in the settings path; runMonkey
        // gives the same string to both.
        const bool temp = entry.path().string() == AtomicFile::tempPath(path);
        if (temp || name.find(".corrupt") != std::string::npos) fail("left behind in the data folder: " + name);
    }
}

// Counts a mission when its level script has started and a result when the bot reads it as
// finished. Both states last for many frames, so the two flags limit each to one count per loaded
// scene.
void Monkey::watchMission() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (level && level->started() && !missionCounted_) {
        missionCounted_ = true;
        ++stats_.missions;
    }
    if (!gm || resultCounted_) return;
    LevelBot reader(engine_);
    const BotResult r = reader.result();
    if (r.finished) {
        resultCounted_ = true;
        ++stats_.resultScreens;
        if (r.won) ++stats_.wins;
        // Kills are added with the result, so a mission left before its result screen adds none.
        stats_.kills += r.kills;
    }
}

// Runs one frame at a time so that a broken invariant or a quit request ends the wait at once.
// Callers still go on to their pointerUp, so a finger is lifted even when the wait was cut short.
void Monkey::frames(int n) {
    for (int i = 0; i < n && broken_.empty() && !engine_.quitRequested(); ++i) engine_.run(1);
}

Vec2 Monkey::randomPoint() {
    std::uniform_real_distribution<float> x(0.0f, static_cast<float>(Screen::width()));
    std::uniform_real_distribution<float> y(0.0f, static_cast<float>(Screen::height()));
    // Braces evaluate from left to right, so x is drawn before y.
    return {x(rng_), y(rng_)};
}

void Monkey::tap() {
    ++stats_.taps;
    auto& es = engine_.system<EventSystem>();
    const Vec2 at = randomPoint();
    es.pointerDown(kFirstFinger, at);
    frames(std::uniform_int_distribution<int>(1, 8)(rng_));
    es.pointerUp(kFirstFinger, at);
    frames(1);
}

// Moves by the same step every frame, so the path is a straight line: a step of (10, -5) over 20
// frames ends 200 right and 100 down the y axis. The point is not clamped and may leave the
// screen.
void Monkey::drag() {
    ++stats_.drags;
    auto& es = engine_.system<EventSystem>();
    Vec2 at = randomPoint();
    std::uniform_real_distribution<float> step(-40.0f, 40.0f);
    const Vec2 d(step(rng_), step(rng_));
    es.pointerDown(kFirstFinger, at);
    const int n = std::uniform_int_distribution<int>(3, 40)(rng_);
    for (int i = 0; i < n; ++i) {
        at += d;
        es.pointerMove(kFirstFinger, at);
        frames(1);
    }
    es.pointerUp(kFirstFinger, at);
    frames(1);
}

// Finger f has pointer id kFirstFinger + f and its position in at[f]; the two must stay in step
// until it lifts.
void Monkey::fingers() {
    ++stats_.multiTouch;
    auto& es = engine_.system<EventSystem>();
    const int count = std::uniform_int_distribution<int>(2, 4)(rng_);
    std::vector<Vec2> at;
    for (int f = 0; f < count; ++f) {
        at.push_back(randomPoint());
        es.pointerDown(kFirstFinger + f, at.back());
        // With no frame run here, the next finger lands in the same frame as this one.
        if (std::bernoulli_distribution(0.5)(rng_)) frames(1);
    }
    std::uniform_real_distribution<float> step(-30.0f, 30.0f);
    const int n = std::uniform_int_distribution<int>(1, 30)(rng_);
    for (int i = 0; i < n; ++i) {
        for (int f = 0; f < count; ++f) {
            at[static_cast<size_t>(f)] += Vec2(step(rng_), step(rng_));
            es.pointerMove(kFirstFinger + f, at[static_cast<size_t>(f)]);
        }
        frames(1);
    }
    // Fingers lift in any order; now and then the system cancels one (a call comes in).
    std::vector<int> order(static_cast<size_t>(count));
    // Shuffling a list of all the indices releases each finger exactly once: with three, an order
    // of 2, 0, 1 lifts ids 22, 20 and 21.
    for (int f = 0; f < count; ++f) order[static_cast<size_t>(f)] = f;
    std::shuffle(order.begin(), order.end(), rng_);
    for (int f : order) {
        if (std::bernoulli_distribution(0.15)(rng_))
            es.pointerCancel(kFirstFinger + f);
        else
            es.pointerUp(kFirstFinger + f, at[static_cast<size_t>(f)]);
        if (std::bernoulli_distribution(0.5)(rng_)) frames(1);
    }
    frames(1);
}

void Monkey::pauseAndResume() {
    ++stats_.pauses;
    // No frame runs between pause and resume, so the end-of-frame hook would not see this state;
    // hence the direct check.
    engine_.applicationPause(true);
    check();  // the pause saves: the file must be whole at once
    engine_.applicationPause(false);
    frames(std::uniform_int_distribution<int>(1, 30)(rng_));
}

// The bot's aim waits on game time; a pause, a death or a result screen that stops the clock
// mid-shot would hold it for ever. A second finger then presses a button on screen (resume,
// revive, retry), as a player would.
void Monkey::rescueFrozenShot() {
    // Any frame with the clock running clears the count, so only an unbroken freeze during an
    // aimed shot leads to a press.
    if (!inShot_ || Time::timeScale() > 0.0f) {
        frozenFrames_ = 0;
        return;
    }
    auto& es = engine_.system<EventSystem>();
    ++frozenFrames_;
    if (frozenFrames_ == 90) {
        std::vector<std::pair<Button*, Vec2>> buttons;
        // With nothing to press the count starts over, and the next look comes 90 frozen frames
        // later.
        if (!pressable(buttons)) {
            frozenFrames_ = 0;
            return;
        }
        // Only the position is kept, because the button itself may be gone by the time the finger
        // lifts.
        rescueAt_ = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng_)].second;
        es.pointerDown(kRescueFinger, rescueAt_);
    } else if (frozenFrames_ == 93) {
        es.pointerUp(kRescueFinger, rescueAt_);
        frozenFrames_ = 0;
    }
}

bool Monkey::pressable(std::vector<std::pair<Button*, Vec2>>& out) {
    // Whatever buttons are on screen and would take a finger at their centre: asked of the
    // event system, so a button hidden under a panel is not pressed through it.
    auto& es = engine_.system<EventSystem>();
    out.clear();
    for (Button* b : engine_.findObjectsOfType<Button>()) {
        if (!b->isInteractable() || !b->gameObject().activeInHierarchy()) continue;
        auto* rt = b->gameObject().getComponent<RectTransform>();
        if (!rt) continue;
        const Vec2 at = centreOf(*rt);
        const RaycastResult hit = es.raycast(at);
        if (!hit.isValid()) continue;
        // The object under the point must lead to this very button as its click handler; otherwise
        // the press would go elsewhere.
        if (EventSystem::findHandler<IPointerClickHandler>(hit.gameObject.get()) != b) continue;
        out.push_back({b, at});
    }
    // True means the list has an entry, which the callers need: they draw an index up to size() -
    // 1, and that would wrap round on an empty list.
    return !out.empty();
}

bool Monkey::pressButton() {
    auto& es = engine_.system<EventSystem>();
    std::vector<std::pair<Button*, Vec2>> pressable;
    if (!this->pressable(pressable)) return false;
    ++stats_.buttons;
    // The button is used only before frames run, since a frame may load another scene; the
    // position lives in the local list and stays valid for the release.
    const auto& [button, at] = pressable[std::uniform_int_distribution<size_t>(0, pressable.size() - 1)(rng_)];
    Log::debug("monkey: pressing " + button->gameObject().name());
    es.pointerDown(kFirstFinger, at);
    frames(std::uniform_int_distribution<int>(1, 4)(rng_));
    es.pointerUp(kFirstFinger, at);
    frames(1);
    return true;
}

// Returns false without a shot when no mission has started, the clock is stopped, the result is up
// or no target is left. act() then lets a few frames pass instead.
bool Monkey::aimedShot() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level || !level->started() || Time::timeScale() <= 0.0f) return false;
    LevelBot bot(engine_);
    if (bot.result().finished) return false;
    // The training mission locks the fire button behind its steps: follow them first, as a
    // player reading the panels would.
    bot.readyToFire();
    const auto targets = bot.requiredTargets();
    if (targets.empty()) return false;
    ++stats_.aimedShots;
    const auto part = std::bernoulli_distribution(0.7)(rng_) ? LevelBot::Part::Head : LevelBot::Part::Body;
    // shootAt runs frames of its own, and this flag tells the hook inside them that a stopped
    // clock would hold up the shot.
    inShot_ = true;
    bot.shootAt(targets.front(), part, 15.0);
    inShot_ = false;
    return true;
}

// Picks one action by weight. Normally the weights add up to 98 and a button press has 18 of them,
// about 18 percent; on a result screen it has 60 of 140, about 43 percent.
void Monkey::act() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    const bool resultUp = gm && LevelBot(engine_).result().finished;
    // On a result screen, fingers go to its buttons more often; in a mission an aimed shot
    // comes now and then so that missions end.
    const int weights[] = {30, 22, 10, 3, resultUp ? 60 : 18, 10, 5};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    switch (pick(rng_)) {
        case 0:
            tap();
            break;
        case 1:
            drag();
            break;
        case 2:
            fingers();
            break;
        case 3:
            pauseAndResume();
            break;
        case 4:
            // An action that finds nothing to do still lets time pass, so play moves on and the
            // frame budget is used up.
            if (!pressButton()) frames(5);
            break;
        case 5:
            if (!aimedShot()) frames(5);
            break;
        default:
            frames(std::uniform_int_distribution<int>(1, 90)(rng_));
            break;
    }
}

namespace {

// The game as the binary runs it headless, from a fresh or given data folder.
struct MonkeyGame {
    std::string dir;
    bool owned = false;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessBackend> backend;

    bool start(std::string& error) {
        // The old engine goes first, while the backend it was started on still exists.
        engine.reset();
        backend = std::make_unique<HeadlessBackend>();
        engine = std::make_unique<Engine>();
        // Settings are attached before startGame, which takes the run state's first values from
        // them, and the scene is loaded only after that.
        StoredSettings::attach(*engine);
        engine->system<EventSystem>();
        if (!backend->start(*engine, error)) return false;
        startGame(*engine);
        SceneLoadResult loaded = engine->system<SceneManager>().loadSceneNow("LoadingScene");
        if (!loaded.ok) error = "cannot load the loading scene: " + loaded.error;
        return loaded.ok;
    }
    ~MonkeyGame() {
        // The engine is torn down before the settings close and the folder goes, so nothing in it
        // outlives what it stores into.
        engine.reset();
        StoredSettings::close();
        if (owned) {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    }
};

}  // namespace

int runMonkey(const Options& o) {
    if (!o.contentDir.empty()) Resources::setContentRoot(o.contentDir);
    MonkeyGame game;
    game.dir = o.dataDir;
    if (game.dir.empty()) {
        // mkdtemp replaces the X characters in place, so afterwards pattern holds the real folder
        // name.
        std::string pattern = (fs::temp_directory_path() / "longshot-monkey-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "longshot: cannot make a scratch data folder\n");
            return 1;
        }
        game.dir = pattern;
        // Only a folder made here is deleted at the end; one given by the caller stays.
        game.owned = true;
    }
    if (!StoredSettings::open(game.dir)) {
        std::fprintf(stderr, "longshot: cannot use the data folder %s\n", game.dir.c_str());
        return 1;
    }
    // Without a seed the run uses 1, so it does not vary by a random default.
    const uint64_t seed = o.seed.value_or(1);
    Random::seed(seed);
    // Component types go into the shared registry once, before the first scene is loaded; a
    // restart reuses them.
    registerEngineComponents(Registry::instance());
    registerGameComponents(Registry::instance());
    std::string error;
    if (!game.start(error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    auto monkey = std::make_unique<Monkey>(*game.engine, game.dir, seed);
    // Counts 60 frames to a second and rounds to the nearest: the default gives 3600, and 0.01
    // seconds gives 1. The loop compares it between actions, so the last action may run past it.
    const long budget = static_cast<long>(o.seconds.value_or(60.0) * 60.0 + 0.5);
    MonkeyStats carried;
    // Adds the current Monkey's counts to those of earlier ones. It refers to the variable, so it
    // follows the replacement after a restart. Restarts are assigned, not added, because only this
    // loop counts them.
    auto total = [&] {
        MonkeyStats s = monkey->stats();
        s.frames += carried.frames;
        s.taps += carried.taps;
        s.drags += carried.drags;
        s.multiTouch += carried.multiTouch;
        s.pauses += carried.pauses;
        s.buttons += carried.buttons;
        s.aimedShots += carried.aimedShots;
        s.restarts = carried.restarts;
        s.missions += carried.missions;
        s.resultScreens += carried.resultScreens;
        s.wins += carried.wins;
        s.kills += carried.kills;
        return s;
    };
    std::string broken;
    while (total().frames < budget) {
        monkey->act();
        // Looked at before the quit request, so a failure in the quitting run is reported and not
        // lost with its Monkey.
        if (!monkey->broken().empty()) {
            broken = monkey->broken();
            break;
        }
        if (game.engine->quitRequested()) {
            // A quit button: the player starts the game again on the same data folder.
            game.engine->applicationQuit();
            StoredSettings::save();
            // The counts die with the Monkey, so they are taken first: 1000 frames here and 500
            // after the restart make 1500.
            carried = total();
            ++carried.restarts;
            // Its destructor removes a hook from the engine, which start() is about to destroy.
            monkey.reset();
            if (!game.start(error)) {
                broken = "restart failed: " + error;
                break;
            }
            // The shifted seed keeps the new run from repeating the same choices: seed 7 continues
            // as 8, then 9.
            monkey = std::make_unique<Monkey>(*game.engine, game.dir, seed + static_cast<uint64_t>(carried.restarts));
            // Checks what the restart left on disk and takes the reloaded progress as the new
            // baseline before any action.
            monkey->check();
        }
    }
    const MonkeyStats s = total();
    monkey.reset();
    std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), describeMonkey(s).c_str());
    if (!broken.empty()) {
        std::printf("seed %llu: BROKEN at %s\n", static_cast<unsigned long long>(seed), broken.c_str());
        game.owned = false;  // kept for a look
        std::printf("data folder kept: %s\n", game.dir.c_str());
        return 1;
    }
    return 0;
}

}  // namespace longshot

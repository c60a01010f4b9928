/*
 * Plays missions without a person, by sending the touches a player would make, and reports how
 * each one ended. runBot opens one GameSession, works out the list of levels and passes each to
 * playOne, which loads the scene and lets a LevelBot play it. LevelBot picks a target, steers the
 * view with a dragged finger, zooms, fires and repeats until a result screen is up. It advances
 * the game only through frame(), so its waits are loops of frames, mostly bounded by a Deadline.
 * The session owns the engine and backend and must outlive the bot.
 */
#include "app/Bot.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Bot_Scan.hpp"
#include "app/GameSetup.hpp"
#include "audio/GameSounds.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "economy/Constants.hpp"
#include "economy/WeaponList.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelCompleteFail.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/backend/headless/Backend.hpp"
#include "platform/backend/headless/EngineSetup.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/Resources.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"
#include "platform/ui/Text.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/SmoothMouseLook.hpp"
#include "weapon/TouchScriptNavy.hpp"
#include "weapon/WeaponBehavior.hpp"

namespace longshot {

using namespace platform;

namespace {

// Each kind of touch has a pointer id of its own, so the event system can tell a button tap from a
// look stroke or a zoom drag.
constexpr int kLookFinger = 1;
constexpr int kZoomFinger = 2;
constexpr int kButtonFinger = 3;
constexpr float kRadToDeg = 57.2957795f;
// A wait gives up when the game clock has not moved for this long in real time.
constexpr double kStillSeconds = 20.0;

// Zero looks along +z and +x is 90 degrees, so the direction (1, 0, 1) gives 45.
float yawOf(const Vec3& v) { return std::atan2(v.x, v.z) * kRadToDeg; }
// Positive means looking down: (0, -1, 1) gives 45. The floor on the length avoids dividing by
// zero, and the clamp keeps rounding from pushing the ratio outside the range of asin.
float pitchDownOf(const Vec3& v) {
    return -std::asin(std::clamp(v.y / std::max(1e-6f, length(v)), -1.0f, 1.0f)) * kRadToDeg;
}
// Differences of two yaws go through here so that the view takes the short way round: from 170 to
// -170 the plain difference is -340, which becomes 20.
float wrap180(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

// A hit counts for the character when the collider sits on the character's own object or on one
// nested below it, such as a limb.
bool belongsTo(const Collider* c, const GameObject* character) {
    if (!c || !character) return false;
    const Transform& t = c->gameObject().transform();
    return &c->gameObject() == character || t.isChildOf(character->transform());
}

// The mission controller has handed the last shot to the slow bullet.
bool finishingShotRunning() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm && (gm->isLastBulletFired || SessionManager::isSlowMotion);
}

// The take-over leaves its "BulletHolder" in the scene until the next scene load.
bool bulletCameraRan(Engine& engine) {
    for (GameObject* root : engine.roots())
        if (root && root->name() == "BulletHolder") return true;
    return false;
}

LayerMask shotMask(const WeaponBehavior* w) { return w ? w->bulletMask : LayerMask::everything(); }

// Gives null when the skeleton has no such chain of bones; aimPoint then falls back to the body.
GameObject* headOf(GameObject* character) {
    if (!character) return nullptr;
    Transform* t = character->transform().find("Hips/Spine/Chest/Neck/Head");
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

std::string describeResult(int chapter, int level, const BotResult& r) {
    char buf[512];
    // A run without a result screen is reported as unfinished whatever the won flag says. A full
    // line reads like "level 0:2 won in 41.3 s, shots 3, kills 3, revived 1 time".
    const char* outcome = !r.finished ? "unfinished" : (r.won ? "won" : "failed");
    std::snprintf(buf, sizeof buf, "level %d:%d %s in %.1f s, shots %d, kills %d", chapter, level, outcome, r.seconds,
                  r.shots, r.kills);
    std::string line = buf;
    if (r.finished && !r.won && !r.failText.empty()) line += " (\"" + r.failText + "\")";
    if (r.revives > 0) line += ", revived " + std::to_string(r.revives) + (r.revives == 1 ? " time" : " times");
    if (r.revivesDeclined > 0) line += ", turned the revive down";
    if (!r.finished && !r.stalled.empty()) line += "; gave up waiting for " + r.stalled;
    return line;
}

void prepareSelection(int chapter, int level) {
    // The level is chosen the way --level chooses it for a player: held for this run only. The
    // weapons' statistics, the chapter sizes and the tutorial mode are the game's own business
    // (start-up and the first mission's result), so a fresh folder meets what a player meets.
    Sniper::Constants::HoldSelectionForThisRun(chapter, level);
}

// An empty step function means that the bot runs the engine itself, one frame per call of frame().
// A window session passes a function that also drives the window.
LevelBot::LevelBot(Engine& engine, Stepper step) : engine_(engine), step_(std::move(step)) {
    engine_.system<EventSystem>();
}

LevelBot::~LevelBot() = default;

namespace {

// Keeps references rather than plain pointers because the lists are used for many frames after
// they were gathered. requiredTargets and aiTargets read them through Scan::live.
template <class T>
void gather(const GameObject& root, std::vector<Ref<T>>& refs) {
    for (T* c : root.getComponentsInChildren<T>(true)) refs.emplace_back(c);
}

}  // namespace

const LevelBot::Scan& LevelBot::scan() const {
    // Objects a level switches on are in the lists already (inactive ones are gathered too);
    // one it spawns changes the object count. Every two seconds the lists are gathered anyway.
    constexpr int64_t kRegatherFrames = 120;
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!scan_) scan_ = std::make_unique<Scan>();
    // The lists are reused only while the level and the object count are unchanged and they are
    // under 120 frames old: gathered at frame 1000, they serve up to frame 1119. The age limit
    // also catches one object replacing another, which leaves the count the same.
    Scan& s = *scan_;
    if (s.level.get() == level && s.objects == engine_.objectCount() &&
        Time::frameCount() - s.gatheredAt < kRegatherFrames)
        return s;
    // Starting from an empty Scan drops the references to the previous level. Without a level the
    // empty lists are stamped and kept like any others.
    s = Scan{};
    s.level = level;
    s.objects = engine_.objectCount();
    s.gatheredAt = Time::frameCount();
    if (!level) return s;
    const GameObject& root = level->gameObject();
    gather(root, s.people);
    gather(root, s.enemies);
    gather(root, s.drones);
    gather(root, s.tyres);
    gather(root, s.loads);
    gather(root, s.explosives);
    gather(root, s.cars);
    gather(root, s.panes);
    return s;
}

// The first path part names a root and the rest is looked up beneath it. Finding an object says
// nothing about whether it is shown, so callers check activeInHierarchy themselves.
GameObject* LevelBot::find(const std::string& path) const {
    for (auto* root : engine_.roots()) {
        const std::string& name = root->name();
        if (path == name) return root;
        if (path.rfind(name + "/", 0) == 0)
            if (auto* t = root->transform().find(path.substr(name.size() + 1))) return &t->gameObject();
    }
    return nullptr;
}

// On screen here means active with a RectTransform; neither the screen's edges nor anything drawn
// on top is checked. The centre is written only when the result is true.
bool LevelBot::onScreen(const std::string& path, Vec2& centre) const {
    GameObject* g = find(path);
    if (!g || !g->activeInHierarchy()) return false;
    auto* rt = g->getComponent<RectTransform>();
    if (!rt) return false;
    const auto c = rt->worldCorners();
    centre = Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    return true;
}

void LevelBot::tapDown(int id, const Vec2& at) { engine_.system<EventSystem>().pointerDown(id, at); }
void LevelBot::tapUp(int id, const Vec2& at) { engine_.system<EventSystem>().pointerUp(id, at); }

// Starts a wait with two limits, one on the game clock and one on the real clock. A wait of 15
// game seconds may take up to 15 * 2 + 5 = 35 real seconds.
LevelBot::Deadline LevelBot::deadline(std::string what, double gameSeconds) const {
    Deadline d;
    d.what = std::move(what);
    d.seconds = gameSeconds;
    d.gameFrom = Time::time();
    d.gameUntil = d.gameFrom + gameSeconds;
    d.realFrom = Time::realtimeSinceStartup();
    // Room for slow motion and a slow machine; a clock that has stopped still ends the wait.
    d.realUntil = d.realFrom + gameSeconds * 2.0 + 5.0;
    d.lastGame = d.gameFrom;
    d.lastMove = d.realFrom;
    return d;
}

// Reaching the game-time limit is an ordinary end and leaves no message. The real-time limits mean
// that the game is stuck, and they record the reason in stalled_. For a 15-second wait a frozen
// clock ends it after 20 real seconds; for a 2-second wait the limit of 9 comes first. It must be
// called on every pass, since it also notes when the clock last moved.
bool LevelBot::over(Deadline& d) {
    if (stopped_) return true;
    const double now = Time::time(), real = Time::realtimeSinceStartup();
    if (now >= d.gameUntil) return true;
    if (now != d.lastGame) {
        d.lastGame = now;
        d.lastMove = real;
    }
    const bool still = real - d.lastMove >= kStillSeconds;
    if (real < d.realUntil && !still) return false;
    char buf[512];
    if (still)
        std::snprintf(
            buf, sizeof buf,
            "%s (%.0f s of game time asked): the game clock has stood still at %.1f s for %.0f s of real time",
            d.what.c_str(), d.seconds, now, real - d.lastMove);
    else
        std::snprintf(buf, sizeof buf,
                      "%s (%.0f s of game time asked): %.0f s of real time passed but the game clock moved only %.1f s",
                      d.what.c_str(), d.seconds, real - d.realFrom, now - d.gameFrom);
    stalled_ = buf;
    // A dialog that pauses the game stops the clock in just this way, so the message names the
    // time scale as a likely cause.
    if (Time::timeScale() == 0.0f) stalled_ += "; the time scale is 0 (paused?)";
    Log::warning("bot: gave up waiting for " + stalled_);
    return true;
}

// The one place where the bot lets the game advance. After a stop it does nothing, and over() then
// ends each wait at its next check.
void LevelBot::frame() {
    if (stopped_) return;
    if (step_) {
        if (!step_()) {
            stopped_ = true;
            stalled_ = "the game (its window was closed)";
            return;
        }
    } else {
        engine_.run(1);
    }
    // Shots are counted from the magazine, not from taps: going from 5 to 4 adds one, while a
    // reload raises the number and adds none. A negative lastBullets_ means that no count has been
    // taken yet. The time noted here is what weaponReady measures the fire rate from.
    if (WeaponBehavior* w = weapon()) {
        if (lastBullets_ >= 0 && w->bulletsLeft < lastBullets_) {
            shots_ += lastBullets_ - w->bulletsLeft;
            lastShotAt_ = Time::time();
        }
        lastBullets_ = w->bulletsLeft;
    }
}

// The arsenal's current weapon comes first, and the search through the scene is used only when
// there is none. The result can be null, and callers check for that.
WeaponBehavior* LevelBot::weapon() const {
    GamePlayManager* gm = GamePlayManager::instance.get();
    PlayerArsenal* arsenal = gm ? gm->playerWeapons.get() : nullptr;
    GameObject* current = arsenal ? arsenal->currentWeapon() : nullptr;
    if (current) return current->getComponent<WeaponBehavior>();
    return engine_.findObjectOfType<WeaponBehavior>();
}

bool LevelBot::pressStart() {
    Vec2 at;
    Deadline button = deadline("the objective's start button", 2.0);
    while (!onScreen("UI/ObjectiveScreen/Briefing/StartButton", at) && !over(button)) frame();
    if (!onScreen("UI/ObjectiveScreen/Briefing/StartButton", at)) return false;
    // Press and release fall in different frames, as with a real finger. The other button taps
    // follow the same pattern of down, frame, up, frame.
    tapDown(kButtonFinger, at);
    frame();
    tapUp(kButtonFinger, at);
    frame();
    // Mission time is counted from the tap, so the opening and the tour are part of the reported
    // seconds.
    startedAt_ = Time::time();
    passOpening();
    passTour(30.0);
    // The start counts as successful only once the HUD is active, because the fire button and the
    // zoom handle that the bot needs are inside it.
    Deadline hudUp = deadline("the HUD after the start button", 3.0);
    while (!over(hudUp)) {
        GameObject* hud = find("UI/HUD");
        if (hud && hud->activeInHierarchy()) return true;
        frame();
    }
    return false;
}

// Collects the scripted people who are still to be killed and adds the AI enemies, then sorts them
// so that the caller can take the first one it can see. Nothing here tests visibility.
std::vector<GameObject*> LevelBot::requiredTargets() const {
    std::vector<GameObject*> out;
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return out;
    for (CharacterBehaviour* cb : Scan::live(scan().people)) {
        GameObject& g = cb->gameObject();
        if (!g.transform().isChildOf(level->transform())) continue;
        // Bystanders, the dead, those who cannot be killed and those already blown up would only
        // waste shots.
        if (cb->type != CharacterTypeEnum::ENEMY || cb->isDead || !cb->canBeKilled || cb->isExploded) continue;
        auto* dmg = g.getComponent<ScriptedCharacterDamage>();
        if (!dmg || dmg->isDead()) continue;
        out.push_back(&g);
    }
    for (GameObject* g : aiTargets()) out.push_back(g);
    Camera* cam = Camera::main();
    const Vec3 eye = cam ? cam->transform().position() : Vec3(0.0f);
    // An enemy sniper first: his laser kills once it has closed in, whatever else goes on.
    auto laser = [](GameObject* g) {
        auto* cb = g->getComponent<CharacterBehaviour>();
        return cb && cb->isLaserEnemy;
    };
    // A laser enemy at distance 80 comes before an ordinary one at 20; within each group the
    // nearer one comes first. Equal entries compare false both ways, which std::sort requires.
    std::sort(out.begin(), out.end(), [&](GameObject* a, GameObject* b) {
        if (laser(a) != laser(b)) return laser(a);
        return length(a->transform().position() - eye) < length(b->transform().position() - eye);
    });
    return out;
}

// These enemies carry CharacterDamage, whereas the scripted people are checked through
// ScriptedCharacterDamage, which is why the two are gathered separately.
std::vector<GameObject*> LevelBot::aiTargets() const {
    std::vector<GameObject*> out;
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return out;
    for (AI* ai : Scan::live(scan().enemies)) {
        GameObject& g = ai->gameObject();
        // Body parts sit on layer 23 under the enemy's own object; that object is the target.
        if (g.layer() == 23) continue;
        auto* dmg = g.getComponent<CharacterDamage>();
        if (!dmg || dmg->isDead()) continue;
        out.push_back(&g);
    }
    return out;
}

// AI enemies are aimed at in the head. Scripted people get a head shot only when HeadshotKill is
// set, and otherwise a body shot.
LevelBot::Part LevelBot::partFor(GameObject* target) const {
    if (!target) return Part::Body;
    if (target->getComponent<AI>()) return Part::Head;
    auto* cb = target->getComponent<CharacterBehaviour>();
    return cb && cb->HeadshotKill ? Part::Head : Part::Body;
}

GameObject* LevelBot::character(const std::string& name) const {
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return nullptr;
    Transform* t = level->transform().find("People/" + name);
    return t ? &t->gameObject() : nullptr;
}

// The head point is an offset in the head bone's own space, so it follows a nodding or turning
// head. The body point is a fixed height above the character's origin, and it also serves when no
// head bone is found.
Vec3 LevelBot::aimPoint(GameObject* character, Part part) const {
    if (part == Part::Head)
        if (GameObject* head = headOf(character)) return head->transform().transformPoint(Vec3(0.0f, 0.12f, 0.01f));
    return character->transform().position() + Vec3(0.0f, 1.05f, 0.0f);
}

// The part has to match as well: a head shot needs a collider tagged Head, and a body shot refuses
// one, so a head in front of the chest holds the fire.
bool LevelBot::rayOn(GameObject* character, Part part) const {
    return shotLinesLand([&](Collider& c) {
        if (!belongsTo(&c, character)) return false;
        const bool isHead = c.gameObject().tag() == "Head";
        return part == Part::Head ? isHead : !isHead;
    });
}

// Tests two lines from the camera's position, one through the middle of the screen and one along
// the weapon's forward direction. Both must land, so nothing passes while the weapon still trails
// behind the view. Only the first hit on each line counts, so cover in between blocks it.
bool LevelBot::shotLinesLand(const std::function<bool(Collider&)>& lands) const {
    Camera* cam = Camera::main();
    WeaponBehavior* w = weapon();
    if (!cam || !w) return false;
    const Ray centre = cam->screenPointToRay(Vec2(Screen::width() * 0.5f, Screen::height() * 0.5f));
    for (const Vec3& d : {centre.direction, w->transform().forward()}) {
        RaycastHit hit;
        if (!Physics::raycast(cam->transform().position(), d, hit, w->range, shotMask(w))) return false;
        Collider* c = hit.collider.get();
        if (!c || !lands(*c)) return false;
    }
    return true;
}

// Checks the line to the body point even when the head will be the target. The ray runs one unit
// past that point so that a collider lying slightly behind it is still reached.
bool LevelBot::visible(GameObject* character) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 eye = cam->transform().position();
    const Vec3 to = aimPoint(character, Part::Body) - eye;
    RaycastHit hit;
    if (!Physics::raycast(eye, to, hit, length(to) + 1.0f, shotMask(weapon()))) return false;
    return belongsTo(hit.collider.get(), character);
}

// Moves the look finger one step towards the point and returns the larger remaining error in
// degrees. It does not advance the game, so the caller runs a frame after each call. When the
// camera, look script or pad is missing it returns 180, which no caller takes for aligned.
float LevelBot::steer(const Vec3& point) {
    Camera* cam = Camera::main();
    SmoothMouseLook* look = engine_.findObjectOfType<SmoothMouseLook>();
    TouchScriptNavy* pad = engine_.findObjectOfType<TouchScriptNavy>();
    if (!cam || !look || !pad) return 180.0f;
    const Vec3 want = point - cam->transform().position();
    // The step is worked out from where the look script is heading, not from where the camera is
    // now. Measured from the lagging camera, the same error would be sent again each frame and the
    // view would overshoot.
    const Vec3 aimed = look->targetRotation() * Vec3(0.0f, 0.0f, 1.0f);
    const float errYaw = wrap180(yawOf(want) - yawOf(aimed));
    const float errPitch = pitchDownOf(want) - pitchDownOf(aimed);
    // The pad's divisor turns degrees into finger travel: with a divisor of 10, an error of 4
    // degrees asks for 40. An error of 30 asks for 300, is cut to 160, and the rest follows in
    // later frames.
    const float divisor = std::max(0.01f, pad->divisor());
    // Right turns right; up looks up (pitch down falls).
    Vec2 d(errYaw * divisor, -errPitch * divisor);
    const float cap = 160.0f;
    d.x = std::clamp(d.x, -cap, cap);
    d.y = std::clamp(d.y, -cap, cap);
    // The real view lags the look target; remaining error counts both.
    const Vec3 actual = cam->transform().forward();
    const float errActual =
        std::max(std::fabs(wrap180(yawOf(want) - yawOf(actual))), std::fabs(pitchDownOf(want) - pitchDownOf(actual)));
    const float errTarget = std::max(std::fabs(errYaw), std::fabs(errPitch));
    // Less than half a unit on both axes is not worth a move. The finger stays down, and the error
    // still reports how far the real view has to catch up.
    if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f) return std::max(errTarget, errActual);

    auto& es = engine_.system<EventSystem>();
    // A long turn would carry the finger off towards the edges and buttons, so past 500 across or
    // 300 up or down it is lifted and set down again in the middle.
    if (looking_ && (std::fabs(lookAt_.x - lookStart_.x) > 500.0f || std::fabs(lookAt_.y - lookStart_.y) > 300.0f))
        endLook();
    if (!looking_) {
        // Start a fresh stroke in the open middle of the screen, clear of the buttons, and get
        // past the drag threshold so the next moves steer.
        lookStart_ = Vec2(Screen::width() * 0.52f, Screen::height() * 0.55f);
        lookAt_ = lookStart_;
        es.pointerDown(kLookFinger, lookAt_);
        lookAt_ = lookAt_ + Vec2(0.0f, es.dragThreshold + 2.0f);
        es.pointerMove(kLookFinger, lookAt_);
        looking_ = true;
        // A new stroke uses up this call; the wanted turn is worked out afresh and applied on the
        // next one.
        return std::max(errTarget, errActual);
    }
    lookAt_ = lookAt_ + d;
    es.pointerMove(kLookFinger, lookAt_);
    return std::max(errTarget, errActual);
}

// Does nothing when no stroke is down, so it can be called on any way out. The finger is lifted
// where it last was, which adds no turn.
void LevelBot::endLook() {
    if (!looking_) return;
    engine_.system<EventSystem>().pointerUp(kLookFinger, lookAt_);
    looking_ = false;
}

// Succeeds when the error measured before the frame is under the given number of degrees. The
// finger is lifted on both outcomes, so the next action starts without a stroke.
bool LevelBot::lookAt(const Vec3& point, double timeout, float degrees) {
    Deadline d = deadline("the view to turn to a point", timeout);
    while (!over(d)) {
        const float err = steer(point);
        frame();
        if (err < degrees) {
            endLook();
            frame();
            return true;
        }
    }
    endLook();
    return false;
}

TaviCustomeSlider::SliderController* LevelBot::zoomSlider() const {
    // Searching the whole scene is done only when the kept reference is empty.
    if (!slider_) slider_ = engine_.findObjectOfType<TaviCustomeSlider::SliderController>();
    return slider_.get();
}

// Only the slider's full travel counts as zoomed, so a half-open scope makes the bot go on
// zooming. A missing slider reads as not zoomed.
bool LevelBot::zoomed() const {
    auto* slider = zoomSlider();
    return slider && slider->sliderValue >= 1.0f;
}

// Drags the handle up by 40 a frame until the slider is full or time runs out. The finger is
// lifted either way, and the answer is read again after the release.
bool LevelBot::zoomIn(double timeout) {
    if (zoomed()) return true;
    Vec2 at;
    if (!onScreen("UI/HUD/Zoom/Handle", at)) return false;
    auto& es = engine_.system<EventSystem>();
    es.pointerDown(kZoomFinger, at);
    frame();
    Deadline d = deadline("the scope to zoom in", timeout);
    while (!zoomed() && !over(d)) {
        at = at + Vec2(0.0f, 40.0f);
        es.pointerMove(kZoomFinger, at);
        frame();
    }
    es.pointerUp(kZoomFinger, at);
    frame();
    return zoomed();
}

bool LevelBot::weaponReady() const {
    WeaponBehavior* w = weapon();
    if (!w || !w->isActiveAndEnabled()) return false;
    if (w->bulletsLeft < 1 || w->reloading() || w->isReloadRunning()) return false;
    // The extra tenth of a second leaves a margin: with a fire rate of 1.5 the bot waits 1.6
    // seconds after its last counted shot.
    if (Time::time() - lastShotAt_ < w->fireRate + 0.1) return false;
    // Let the last kick settle before trusting the view.
    if (Camera* cam = Camera::main()) {
        // The w of a rotation is the cosine of half its angle, so 0.99999 allows about half a
        // degree away from rest. The absolute value is needed because q and -q are the same
        // rotation.
        const Quat q = cam->transform().localRotation();
        if (std::fabs(q.w) < 0.99999f) return false;
    }
    return true;
}

// True means that a bullet left the magazine, not that it hit anything.
bool LevelBot::fireNow(double timeout) {
    Deadline d = deadline("the weapon to be ready to fire", timeout);
    Vec2 at;
    // The fire button leaves the screen while a menu or dialog is up.
    while ((!weaponReady() || !onScreen("UI/HUD/FireButton", at)) && !over(d)) frame();
    // The wait above can also end by running out of time, so both conditions are tested again
    // before the tap.
    if (!weaponReady() || !onScreen("UI/HUD/FireButton", at)) return false;
    // Noted before the tap, because the shot may be counted during the frames of the tap itself.
    const int before = shots_;
    tapDown(kButtonFinger, at);
    frame();
    tapUp(kButtonFinger, at);
    frame();
    Deadline shot = deadline("the shot to leave the rifle", 0.5);
    while (shots_ == before && !over(shot)) frame();
    return shots_ > before;
}

// True means that a dialog was up and has been answered, so the caller starts its loop again with
// a fresh look at the scene. False leaves the game as it was, apart from a lifted look finger when
// the decline button is not there.
bool LevelBot::takeRevive() {
    Vec2 revive;
    if (!onScreen("UI/ReviveDialog/Panel/Buttons/ReviveButton", revive)) return false;
    endLook();
    if (declineRevives_) {
        // Playing without videos: the mission is lost, and the result screen follows.
        Vec2 decline;
        if (!onScreen("UI/ReviveDialog/Panel/Buttons/DeclineButton", decline)) return false;
        Log::debug("bot: killed; declining the revive");
        tapDown(kButtonFinger, decline);
        frame();
        tapUp(kButtonFinger, decline);
        frame();
        ++revivesDeclined_;
        return true;
    }
    // Shot down: take the video revive and carry on.
    Log::debug("bot: killed; taking the revive");
    ++revives_;
    tapDown(kButtonFinger, revive);
    frame();
    tapUp(kButtonFinger, revive);
    // The video card counts down in real time, so frames (not game time) bound the wait.
    for (int i = 0; i < 60 * 6 && !stopped_ && onScreen("UI/ReviveDialog/Panel/Buttons/ReviveButton", revive); ++i)
        frame();
    return true;
}

// Turns roughly without the scope, zooms in, aims finely and fires, with the aim point read again
// each frame so that a walking target is followed. True means that a shot left the rifle or that
// the finishing shot is already running; it does not promise a hit.
bool LevelBot::shootAt(GameObject* character, Part part, double timeout) {
    if (!character) return false;
    // Frames pass while aiming and the target may be destroyed in one of them; the loop tests this
    // reference instead of trusting the plain pointer.
    Ref<GameObject> who(character);
    Deadline d = deadline("a clear shot at " + character->name(), timeout);
    while (!over(d) && who && who->activeInHierarchy()) {
        if (finishingShotRunning()) return true;
        // Enemies that fight back can shoot the player down mid-aim; the dialog stops the clock.
        if (takeRevive()) continue;
        if (zoomed() == false) {
            // Coarse turn unzoomed, where the pad turns fast, then bring the scope up.
            if (steer(aimPoint(who.get(), part)) > 2.0f) {
                frame();
                continue;
            }
            endLook();
            if (!zoomIn(3.0)) return false;
            continue;
        }
        const float err = steer(aimPoint(who.get(), part));
        // All three must hold in the same frame: the aim within 0.3 degrees, the weapon ready and
        // both shot lines on the wanted part. A small angle alone is not enough, since something
        // may stand in between.
        if (err < 0.3f && weaponReady() && rayOn(who.get(), part)) {
            endLook();
            // The rifle may still be coming up after the level opened; aim again and retry.
            if (fireNow(1.0)) {
                lastShotAtPiece_ = false;
                return true;
            }
            continue;
        }
        frame();
    }
    endLook();
    return false;
}

bool LevelBot::waitForResult(double timeout) {
    Deadline d = deadline("a result screen", timeout);
    while (!over(d)) {
        if (result().finished) return true;
        frame();
    }
    // The last frame before the limit may have brought the screen up, so the result is read once
    // more.
    return result().finished;
}

// Reads the outcome from the screens that are active now, so it can be called at any moment;
// before the end it gives finished as false with the counts so far. If both screens were active,
// the win would count.
BotResult LevelBot::result() const {
    BotResult r;
    GameObject* done = find("UI/LevelComplete");
    GameObject* failed = find("UI/LevelFailed");
    r.won = done && done->activeInHierarchy();
    r.finished = r.won || (failed && failed->activeInHierarchy());
    if (r.finished && !r.won)
        if (GamePlayManager* gm = GamePlayManager::instance.get())
            if (LevelCompleteFail* f = gm->levelFailScript.get())
                if (Text* t = f->txt_failHint.get()) {
                    // The screen wraps long hints; the report keeps them on one line.
                    r.failText = t->text;
                    std::replace(r.failText.begin(), r.failText.end(), '\n', ' ');
                }
    r.shots = shots_;
    r.setPieceShots = pieceShots_;
    r.revives = revives_;
    r.revivesDeclined = revivesDeclined_;
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (LevelScript* level = gm->currentLevelScript.get()) r.kills = level->killCount;
    // A mission whose start button was never pressed reports 0 seconds.
    r.seconds = startedAt_ >= 0.0 ? Time::time() - startedAt_ : 0.0;
    r.stalled = stalled_;
    return r;
}

// After the start each pass handles the most pressing thing first: a revive dialog, then a set
// piece, then the first visible target, then a tyre, and otherwise one idle frame. Each branch
// that acts goes back to the top, because the scene may have changed while it ran.
BotResult LevelBot::play(double timeout) {
    if (!pressStart()) {
        Log::warning("bot: the objective's start button never came up");
        return result();
    }
    // Set after the start and the tour, so those do not use up the mission's time; the tutorial
    // does.
    Deadline mission = deadline("the end of the mission", timeout);
    playTutorial(60.0);
    while (!over(mission) && !result().finished) {
        if (takeRevive()) continue;
        if (playSetPiece()) continue;
        GameObject* next = nullptr;
        for (GameObject* g : requiredTargets())
            if (visible(g)) {
                next = g;
                break;
            }
        if (!next) {
            // An enemy car is stopped by its tyres before anyone inside can be reached.
            if (shootTyre(20.0)) continue;
            frame();
            continue;
        }
        const Part part = partFor(next);
        const std::string name = next->name();
        Log::debug("bot: aiming at " + name);
        const bool fired = shootAt(next, part, 15.0);
        Log::debug(std::string("bot: ") + (fired ? "fired at " : "no shot at ") + name +
                   " t=" + std::to_string(Time::time()) + " zoomed=" + std::to_string(zoomed()));
        if (finishingShotRunning()) {
            // The bullet camera has the shot: the weapon is off until the mission ends.
            Log::debug("bot: the finishing shot is in flight");
            break;
        }
        // Give the hit a moment to land before choosing again.
        for (int i = 0; i < 30 && !result().finished && !stopped_; ++i) frame();
    }
    // Gives the bullet camera the time that is left: after 40 of 300 seconds, 260 remain. When a
    // wait has already been given up, this one is skipped and the recorded reason stays in the
    // result.
    if (!result().finished && stalled_.empty()) waitForResult(std::max(0.0, mission.gameUntil - Time::time()));
    return result();
}

// Starts the game in the same order as runApplication: settings, seed, component types, engine,
// backend, game. On false the error text is set, and the destructor clears away whatever was
// already made.
bool GameSession::open(const Options& o, std::string& error) {
    if (!o.contentDir.empty()) Resources::setContentRoot(o.contentDir);
    windowed = !o.headless;
    // Nobody hears a headless game: its sounds are made at their lengths only.
    if (!windowed) GameSounds::makeSilent(true);
    if (windowed && !displayAvailable()) {
        error = "no display for the bot's window; add --headless to play without one";
        return false;
    }
    dir = o.dataDir;
    if (dir.empty()) {
        // Scratch progress is thrown away at the end: memory-backed /dev/shm, where there is one,
        // spares the run the disk syncs of every save (most of its wall time).
        std::error_code shm;
        // The error-code form reports a missing folder as false without throwing, and access then
        // checks that this user may write there. Otherwise the system's temporary folder is used.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "longshot-bot-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X characters, so it needs the string's
        // own buffer; that same string then becomes the data folder.
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a scratch data folder";
            return false;
        }
        dir = pattern;
        // Marks the folder for deletion by the destructor. A folder given in the options leaves
        // this unset and is kept.
        owned = true;
    }
    if (!StoredSettings::open(dir)) Log::warning("bot: progress is not kept: cannot use " + dir);
    // Without a seed option the bot uses 1, so its runs start from the same random sequence,
    // unlike the normal game, which takes its seed from the clock.
    Random::seed(o.seed.value_or(1));
    Registry& registry = Registry::instance();
    registerEngineComponents(registry);
    registerGameComponents(registry);
    engine = std::make_unique<Engine>();
    StoredSettings::attach(*engine);
    engine->system<EventSystem>();
    if (windowed) {
        WindowOptions w;
        w.width = o.windowWidth;
        w.height = o.windowHeight;
        w.fullscreen = o.fullscreen;
        w.vsync = !o.noVsync;
        w.title = "Longshot (bot)";
        // --screenshot with --frames: one frame of the bot's play, on fixed steps, then it stops.
        w.screenshotPath = o.screenshot;
        w.screenshotFrames = o.frames.value_or(60);
        backend = openWindowBackend(w, error);
        if (!backend) return false;
    } else {
        backend = std::make_unique<HeadlessBackend>();
    }
    if (!backend->start(*engine, error)) return false;
    startGame(*engine);
    return true;
}

// False tells the bot to stop: on a quit request, when the backend refuses a frame, or when the
// window has finished. Headless it returns true each time, so there the limits come from the bot's
// own deadlines.
bool GameSession::frame() {
    if (!windowed) {
        engine->run(1);
        return true;
    }
    double dt = 0.0;
    if (engine->quitRequested() || !backend->beginFrame(dt)) return false;
    engine->step(dt);
    backend->endFrame();
    // The cast holds because a session with windowed set gets its backend from openWindowBackend
    // alone.
    return !static_cast<WindowBackend&>(*backend).finished();
}

// The function keeps a pointer to this session, so the session must neither move nor end while a
// bot uses it.
LevelBot::Stepper GameSession::stepper() {
    if (!windowed) return {};
    return [this] { return frame(); };
}

GameSession::~GameSession() {
    // The window and sound go first: they hold on to the engine's systems.
    backend.reset();
    engine.reset();
    // The settings are closed before their folder is deleted. The held level selection is let go
    // as well, since it is not stored in the session and would outlast it.
    StoredSettings::close();
    Sniper::Constants::ReleaseSelectionForThisRun();
    if (owned) {
        // With an error code, a folder that cannot be deleted does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

std::string openLevel(GameSession& game, const LevelData& data, int chapter, int level) {
    return openLevel(*game.engine, data, chapter, level,
                     game.windowed ? LevelBot::Stepper([&game] { return game.frame(); }) : LevelBot::Stepper());
}

// An empty string means that the wanted level is loaded and ready; any other text is the reason it
// is not. An empty frame function makes it run the engine directly.
std::string openLevel(Engine& engine, const LevelData& data, int chapter, int level, const LevelBot::Stepper& frame) {
    if (!data.isPlayable(chapter, level)) return data.whyNotPlayable(chapter, level);
    prepareSelection(chapter, level);
    // A fresh mission, as after the result screen's next or retry.
    SessionManager::LEVEL_END = false;
    // Static values survive a scene load, so a mission that ended in slow motion would otherwise
    // pass that state to the next one.
    SessionManager::isSlowMotion = false;
    Time::setTimeScale(1.0f);
    SceneLoadResult loaded = engine.system<SceneManager>().loadSceneNow("GamePlayScene");
    if (!loaded.ok) return "cannot load the gameplay scene: " + loaded.error;
    for (int i = 0; i < 2; ++i) {
        if (!frame)
            engine.run(1);
        else if (!frame())
            return "the window was closed";
    }
    // The mission controller plays the stored selection; when the scene has no level object for
    // it, no other level is played in its place.
    const int want = data.globalNumberOf(chapter, level);
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* script = gm ? gm->currentLevelScript.get() : nullptr;
    const GameObject* expected = gm && want >= 0 && want < static_cast<int>(gm->levelsArr.size())
                                     ? gm->levelsArr[static_cast<size_t>(want)].get()
                                     : nullptr;
    // Three things must agree: the controller has a level script, the script sits on the object
    // listed under the wanted number, and the session reports that same number. A number outside
    // the list leaves expected null and fails here too.
    if (!script || !expected || &script->gameObject() != expected || SessionManager::currentLevelNumber != want)
        return "the gameplay scene has no level object for level " + std::to_string(chapter) + ":" +
               std::to_string(level) + " (global number " + std::to_string(want) +
               "); no other level is played in its place";
    return "";
}

namespace {

// Both halves must be whole numbers from 0 up: "0:2" passes, while "2", ":2", "0:" and "0:2x" do
// not. The outputs may already be changed when it returns false, so they are of use only on true.
bool parseLevel(const std::string& text, int& chapter, int& level) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    char* end = nullptr;
    const std::string a = text.substr(0, colon), b = text.substr(colon + 1);
    chapter = static_cast<int>(std::strtol(a.c_str(), &end, 10));
    if (a.empty() || *end) return false;
    level = static_cast<int>(std::strtol(b.c_str(), &end, 10));
    if (b.empty() || *end) return false;
    return chapter >= 0 && level >= 0;
}

// When skipped holds text, the result keeps its defaults and describes no play.
struct Played {
    BotResult result;
    bool bulletCamera = false;
    std::string skipped;   // why the level was not played; empty when it was
    bool stopped = false;  // the window was closed
};

Played playOne(GameSession& game, const LevelData& data, int chapter, int level) {
    Played p;
    p.skipped = openLevel(game, data, chapter, level);
    if (!p.skipped.empty()) return p;
    // An empty answer from openLevel means that the controller and its script were found and that
    // the level is playable, so neither is tested for null again here.
    LevelScript* script = GamePlayManager::instance->currentLevelScript.get();
    LevelBot bot(*game.engine, game.stepper());
    // A target above what the scene can give would keep the bot shooting until its time runs out.
    const int countable = CountableKills(script->gameObject());
    const int target = data.levelAt(chapter, level)->enemiesToKill;
    if (target > countable) {
        p.skipped = "level " + std::to_string(chapter) + ":" + std::to_string(level) + " asks for " +
                    std::to_string(target) + " kills but its scene holds only " + std::to_string(countable) +
                    " that count; it can never be won";
        return p;
    }
    p.result = bot.play();
    p.bulletCamera = bulletCameraRan(*game.engine);
    p.stopped = bot.stopped();
    return p;
}

}  // namespace

// The result screen as the player sees it once its panels have animated in (--screenshot).
static bool saveResultScreenshot(GameSession& game, const std::string& path) {
    // Stays null in a headless session, which has no picture to save.
    auto* window = game.windowed ? static_cast<WindowBackend*>(game.backend.get()) : nullptr;
    if (!window) {
        std::fprintf(stderr, "longshot: --screenshot needs a window (leave out --headless)\n");
        return false;
    }
    // The level-end interstitial runs its countdown first.
    for (int i = 0; i < 90 || (i < 900 && AdService::instance().card().showing); ++i)
        if (!game.frame()) return false;
    // The request has to come before the frame it is meant to catch; the save then writes out that
    // frame.
    window->captureNextFrame();
    if (!game.frame()) return false;
    std::string error;
    if (!window->saveScreenshot(path, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return false;
    }
    std::printf("result screen written to %s\n", path.c_str());
    return true;
}

// Returns 0 when each level played was won, 1 when one was not or when the session or screenshot
// failed, 2 for a bad level choice or a missing catalogue, and 3 when nothing could be played.
int runBot(const Options& options) {
    GameSession game;
    std::string error;
    if (!game.open(options, error)) {
        std::fprintf(stderr, "longshot: %s\n", error.c_str());
        return 1;
    }
    LevelData* data = LevelData::Instance();
    if (!data) {
        std::string e;
        if (auto loaded = LevelData::load(e)) LevelData::setInstance(loaded);
        data = LevelData::Instance();
    }
    std::vector<std::pair<int, int>> levels;
    // A chapter option takes precedence over a single level and queues all of that chapter's
    // levels in order. With neither option, level 0:0 is played.
    if (options.botChapter) {
        const int c = *options.botChapter;
        if (!data || c < 0 || c >= data->chapterCount()) {
            std::fprintf(stderr, "longshot: no chapter %d in the level catalogue\n", c);
            return 2;
        }
        for (int l = 0; l < static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size()); ++l)
            levels.push_back({c, l});
    } else {
        int c = 0, l = 0;
        if (!parseLevel(options.botLevel.empty() ? "0:0" : options.botLevel, c, l)) {
            std::fprintf(stderr, "longshot: --level wants CHAPTER:LEVEL, such as 0:2\n");
            return 2;
        }
        // The catalogue may still be missing at this point; that case is reported just below,
        // after the form of the level option has been checked.
        if (data && (c >= data->chapterCount() ||
                     l >= static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size()))) {
            std::fprintf(stderr, "longshot: no level %d:%d in the level catalogue\n", c, l);
            return 2;
        }
        levels.push_back({c, l});
    }
    if (!data) {
        std::fprintf(stderr, "longshot: no level catalogue; nothing to play\n");
        return 2;
    }
    int lost = 0, played = 0, skipped = 0;
    // The levels share one session, so progress stored during one is still there for the next.
    for (auto [c, l] : levels) {
        const Played p = playOne(game, *data, c, l);
        if (!p.skipped.empty()) {
            std::printf("level %d:%d skipped: %s\n", c, l, p.skipped.c_str());
            // Flushing after each level lets a reader of a pipe or log follow a long run as it
            // goes.
            std::fflush(stdout);
            ++skipped;
            continue;
        }
        ++played;
        std::printf("%s%s\n", describeResult(c, l, p.result).c_str(),
                    p.bulletCamera ? ", ended by the bullet camera" : "");
        std::fflush(stdout);
        // An unfinished mission counts as lost too, since only a win sets the flag.
        if (!p.result.won) ++lost;
        if (p.stopped || game.engine->quitRequested()) break;
    }
    if (played == 0) {
        std::fprintf(stderr, "longshot: no level was played (%d skipped)\n", skipped);
        return 3;
    }
    if (!options.screenshot.empty() && !saveResultScreenshot(game, options.screenshot)) return 1;
    if (skipped > 0) std::printf("%d played, %d skipped\n", played, skipped);
    // Skipped levels do not change the exit code once something was played: three wins and two
    // skips still give 0.
    return lost == 0 ? 0 : 1;
}

}  // namespace longshot

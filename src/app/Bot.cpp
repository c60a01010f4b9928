#include "app/Bot.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/GameSetup.hpp"
#include "characters/CharacterBehaviour.hpp"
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

constexpr int kLookFinger = 1;
constexpr int kZoomFinger = 2;
constexpr int kButtonFinger = 3;
constexpr float kRadToDeg = 57.2957795f;

float yawOf(const Vec3& v) { return std::atan2(v.x, v.z) * kRadToDeg; }
float pitchDownOf(const Vec3& v) { return -std::asin(std::clamp(v.y / std::max(1e-6f, length(v)), -1.0f, 1.0f)) * kRadToDeg; }
float wrap180(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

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

GameObject* headOf(GameObject* character) {
    if (!character) return nullptr;
    Transform* t = character->transform().find("Hips/Spine/Chest/Neck/Head");
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

std::string describeResult(int chapter, int level, const BotResult& r) {
    char buf[512];
    const char* outcome = !r.finished ? "unfinished" : (r.won ? "won" : "failed");
    std::snprintf(buf, sizeof buf, "level %d:%d %s in %.1f s, shots %d, kills %d", chapter, level, outcome, r.seconds,
                  r.shots, r.kills);
    std::string line = buf;
    if (r.finished && !r.won && !r.failText.empty()) line += " (\"" + r.failText + "\")";
    return line;
}

void prepareSelection(int chapter, int level) {
    using Sniper::Constants;
    // The menus write every weapon's stats before the first mission; the bot starts from a
    // fresh folder, so it writes them the same way from the weapon list.
    std::string error;
    if (!Sniper::WeaponList::Instance()) {
        if (auto list = Sniper::WeaponList::load(error)) Sniper::WeaponList::setInstance(list);
        else Log::warning("bot: no weapon list: " + error);
    }
    if (const Sniper::WeaponList* list = Sniper::WeaponList::Instance())
        for (int w = 0; w < list->count(); ++w) {
            const auto& d = list->weapons[static_cast<size_t>(w)];
            if (Constants::GetWeaponMagazine(w) <= 0) Constants::SetWeaponMagazine(w, d.magazineSize);
            if (Constants::GetWeaponMaxZoom(w) <= 0) Constants::SetWeaponMaxZoom(w, d.maxZoom);
        }
    Constants::SetTutorialMode(0);
    if (LevelData* data = LevelData::Instance())
        for (int c = 0; c < data->chapterCount(); ++c)
            Constants::SetLevelsInChapter(c, static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size()));
    Constants::SetCurrentChapter(chapter);
    Constants::SetCurrentLevelSelected(level);
}

LevelBot::LevelBot(Engine& engine) : engine_(engine) { engine_.system<EventSystem>(); }

LevelBot::~LevelBot() = default;

GameObject* LevelBot::find(const std::string& path) const {
    for (auto* root : engine_.roots()) {
        const std::string& name = root->name();
        if (path == name) return root;
        if (path.rfind(name + "/", 0) == 0)
            if (auto* t = root->transform().find(path.substr(name.size() + 1))) return &t->gameObject();
    }
    return nullptr;
}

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

void LevelBot::frame() {
    engine_.run(1);
    if (WeaponBehavior* w = weapon()) {
        if (lastBullets_ >= 0 && w->bulletsLeft < lastBullets_) {
            shots_ += lastBullets_ - w->bulletsLeft;
            lastShotAt_ = Time::time();
        }
        lastBullets_ = w->bulletsLeft;
    }
}

WeaponBehavior* LevelBot::weapon() const {
    GamePlayManager* gm = GamePlayManager::instance.get();
    PlayerArsenal* arsenal = gm ? gm->playerWeapons.get() : nullptr;
    GameObject* current = arsenal ? arsenal->currentWeapon() : nullptr;
    if (current) return current->getComponent<WeaponBehavior>();
    return engine_.findObjectOfType<WeaponBehavior>();
}

bool LevelBot::pressStart() {
    Vec2 at;
    for (int i = 0; i < 120 && !onScreen("UI/ObjectiveScreen/Briefing/StartButton", at); ++i) frame();
    if (!onScreen("UI/ObjectiveScreen/Briefing/StartButton", at)) return false;
    tapDown(kButtonFinger, at);
    frame();
    tapUp(kButtonFinger, at);
    frame();
    startedAt_ = Time::time();
    for (int i = 0; i < 180; ++i) {
        GameObject* hud = find("UI/HUD");
        if (hud && hud->activeInHierarchy()) return true;
        frame();
    }
    return false;
}

std::vector<GameObject*> LevelBot::requiredTargets() const {
    std::vector<GameObject*> out;
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return out;
    for (CharacterBehaviour* cb : engine_.findObjectsOfType<CharacterBehaviour>()) {
        GameObject& g = cb->gameObject();
        if (!g.activeInHierarchy() || !g.transform().isChildOf(level->transform())) continue;
        if (cb->type != CharacterTypeEnum::ENEMY || cb->isDead || !cb->canBeKilled || cb->isExploded) continue;
        auto* dmg = g.getComponent<ScriptedCharacterDamage>();
        if (!dmg || dmg->isDead()) continue;
        out.push_back(&g);
    }
    Camera* cam = Camera::main();
    const Vec3 eye = cam ? cam->transform().position() : Vec3(0.0f);
    // An enemy sniper first: his laser kills once it has closed in, whatever else goes on.
    auto laser = [](GameObject* g) {
        auto* cb = g->getComponent<CharacterBehaviour>();
        return cb && cb->isLaserEnemy;
    };
    std::sort(out.begin(), out.end(), [&](GameObject* a, GameObject* b) {
        if (laser(a) != laser(b)) return laser(a);
        return length(a->transform().position() - eye) < length(b->transform().position() - eye);
    });
    return out;
}

GameObject* LevelBot::character(const std::string& name) const {
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return nullptr;
    Transform* t = level->transform().find("People/" + name);
    return t ? &t->gameObject() : nullptr;
}

Vec3 LevelBot::aimPoint(GameObject* character, Part part) const {
    if (part == Part::Head)
        if (GameObject* head = headOf(character)) return head->transform().transformPoint(Vec3(0.0f, 0.12f, 0.01f));
    return character->transform().position() + Vec3(0.0f, 1.05f, 0.0f);
}

bool LevelBot::rayOn(GameObject* character, Part part) const {
    Camera* cam = Camera::main();
    WeaponBehavior* w = weapon();
    if (!cam || !w) return false;
    // The crosshair and the rifle's own line must both lie on the part: the shot leaves from the
    // camera along the rifle's forward.
    const Ray centre = cam->screenPointToRay(Vec2(Screen::width() * 0.5f, Screen::height() * 0.5f));
    const Vec3 dirs[2] = {centre.direction, w->transform().forward()};
    for (const Vec3& d : dirs) {
        RaycastHit hit;
        if (!Physics::raycast(cam->transform().position(), d, hit, w->range, shotMask(w))) return false;
        Collider* c = hit.collider.get();
        if (!belongsTo(c, character)) return false;
        const bool isHead = c->gameObject().tag() == "Head";
        if (part == Part::Head && !isHead) return false;
        if (part == Part::Body && isHead) return false;
    }
    return true;
}

bool LevelBot::visible(GameObject* character) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Vec3 eye = cam->transform().position();
    const Vec3 to = aimPoint(character, Part::Body) - eye;
    RaycastHit hit;
    if (!Physics::raycast(eye, to, hit, length(to) + 1.0f, shotMask(weapon()))) return false;
    return belongsTo(hit.collider.get(), character);
}

float LevelBot::steer(const Vec3& point) {
    Camera* cam = Camera::main();
    SmoothMouseLook* look = engine_.findObjectOfType<SmoothMouseLook>();
    TouchScriptNavy* pad = engine_.findObjectOfType<TouchScriptNavy>();
    if (!cam || !look || !pad) return 180.0f;
    const Vec3 want = point - cam->transform().position();
    const Vec3 aimed = look->targetRotation() * Vec3(0.0f, 0.0f, 1.0f);
    const float errYaw = wrap180(yawOf(want) - yawOf(aimed));
    const float errPitch = pitchDownOf(want) - pitchDownOf(aimed);
    const float divisor = std::max(0.01f, pad->divisor());
    // Right turns right; up looks up (pitch down falls).
    Vec2 d(errYaw * divisor, -errPitch * divisor);
    const float cap = 160.0f;
    d.x = std::clamp(d.x, -cap, cap);
    d.y = std::clamp(d.y, -cap, cap);
    // The real view lags the look target; remaining error counts both.
    const Vec3 actual = cam->transform().forward();
    const float errActual = std::max(std::fabs(wrap180(yawOf(want) - yawOf(actual))),
                                     std::fabs(pitchDownOf(want) - pitchDownOf(actual)));
    const float errTarget = std::max(std::fabs(errYaw), std::fabs(errPitch));
    if (std::fabs(d.x) < 0.5f && std::fabs(d.y) < 0.5f) return std::max(errTarget, errActual);

    auto& es = engine_.system<EventSystem>();
    if (looking_ && (std::fabs(lookAt_.x - lookStart_.x) > 500.0f || std::fabs(lookAt_.y - lookStart_.y) > 300.0f)) endLook();
    if (!looking_) {
        // Start a fresh stroke in the open middle of the screen, clear of the buttons, and get
        // past the drag threshold so the next moves steer.
        lookStart_ = Vec2(Screen::width() * 0.52f, Screen::height() * 0.55f);
        lookAt_ = lookStart_;
        es.pointerDown(kLookFinger, lookAt_);
        lookAt_ = lookAt_ + Vec2(0.0f, es.dragThreshold + 2.0f);
        es.pointerMove(kLookFinger, lookAt_);
        looking_ = true;
        return std::max(errTarget, errActual);
    }
    lookAt_ = lookAt_ + d;
    es.pointerMove(kLookFinger, lookAt_);
    return std::max(errTarget, errActual);
}

void LevelBot::endLook() {
    if (!looking_) return;
    engine_.system<EventSystem>().pointerUp(kLookFinger, lookAt_);
    looking_ = false;
}

bool LevelBot::lookAt(const Vec3& point, double timeout, float degrees) {
    const double until = Time::time() + timeout;
    while (Time::time() < until) {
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

bool LevelBot::zoomed() const {
    auto* slider = engine_.findObjectOfType<TaviCustomeSlider::SliderController>();
    return slider && slider->sliderValue >= 1.0f;
}

bool LevelBot::zoomIn(double timeout) {
    if (zoomed()) return true;
    Vec2 at;
    if (!onScreen("UI/HUD/Zoom/Handle", at)) return false;
    auto& es = engine_.system<EventSystem>();
    es.pointerDown(kZoomFinger, at);
    frame();
    const double until = Time::time() + timeout;
    while (!zoomed() && Time::time() < until) {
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
    if (Time::time() - lastShotAt_ < w->fireRate + 0.1) return false;
    // Let the last kick settle before trusting the view.
    if (Camera* cam = Camera::main()) {
        const Quat q = cam->transform().localRotation();
        if (std::fabs(q.w) < 0.99999f) return false;
    }
    return true;
}

bool LevelBot::fireNow(double timeout) {
    const double until = Time::time() + timeout;
    while (!weaponReady() && Time::time() < until) frame();
    if (!weaponReady()) return false;
    Vec2 at;
    if (!onScreen("UI/HUD/FireButton", at)) return false;
    const int before = shots_;
    tapDown(kButtonFinger, at);
    frame();
    tapUp(kButtonFinger, at);
    frame();
    return shots_ > before;
}

bool LevelBot::shootAt(GameObject* character, Part part, double timeout) {
    if (!character) return false;
    Ref<GameObject> who(character);
    const double until = Time::time() + timeout;
    while (Time::time() < until && who && who->activeInHierarchy()) {
        if (finishingShotRunning()) return true;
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
        if (err < 0.3f && weaponReady() && rayOn(who.get(), part)) {
            endLook();
            // The rifle may still be coming up after the level opened; aim again and retry.
            if (fireNow(1.0)) return true;
            continue;
        }
        frame();
    }
    endLook();
    return false;
}

bool LevelBot::waitForResult(double timeout) {
    const double until = Time::time() + timeout;
    while (Time::time() < until) {
        if (result().finished) return true;
        frame();
    }
    return result().finished;
}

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
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (LevelScript* level = gm->currentLevelScript.get()) r.kills = level->killCount;
    r.seconds = startedAt_ >= 0.0 ? Time::time() - startedAt_ : 0.0;
    return r;
}

BotResult LevelBot::play(double timeout) {
    if (!pressStart()) {
        Log::warning("bot: the objective's start button never came up");
        return result();
    }
    const double until = Time::time() + timeout;
    while (Time::time() < until && !result().finished) {
        Vec2 revive;
        if (onScreen("UI/ReviveDialog/Panel/Buttons/ReviveButton", revive)) {
            // Shot down: take the video revive and carry on.
            Log::debug("bot: killed; taking the revive");
            endLook();
            tapDown(kButtonFinger, revive);
            frame();
            tapUp(kButtonFinger, revive);
            for (int i = 0; i < 60 * 6 && onScreen("UI/ReviveDialog/Panel/Buttons/ReviveButton", revive); ++i) frame();
            continue;
        }
        GameObject* next = nullptr;
        for (GameObject* g : requiredTargets())
            if (visible(g)) {
                next = g;
                break;
            }
        if (!next) {
            frame();
            continue;
        }
        auto* cb = next->getComponent<CharacterBehaviour>();
        const Part part = cb && cb->HeadshotKill ? Part::Head : Part::Body;
        const std::string name = next->name();
        Log::debug("bot: aiming at " + name);
        const bool fired = shootAt(next, part, 15.0);
        Log::debug(std::string("bot: ") + (fired ? "fired at " : "no shot at ") + name + " t=" + std::to_string(Time::time()) +
                   " zoomed=" + std::to_string(zoomed()));
        if (finishingShotRunning()) {
            // The bullet camera has the shot: the weapon is off until the mission ends.
            Log::debug("bot: the finishing shot is in flight");
            break;
        }
        // Give the hit a moment to land before choosing again.
        for (int i = 0; i < 30 && !result().finished; ++i) frame();
    }
    if (!result().finished) waitForResult(std::max(0.0, until - Time::time()));
    return result();
}

namespace {

// A headless game with a scratch data folder, set up as the application does.
struct BotGame {
    std::string dir;
    std::unique_ptr<Engine> engine;
    HeadlessBackend backend;

    bool open(const Options& o, std::string& error) {
        if (!o.contentDir.empty()) Resources::setContentRoot(o.contentDir);
        dir = o.dataDir;
        if (dir.empty()) {
            // Scratch progress is thrown away at the end: memory-backed /dev/shm, where there is
            // one, spares the run the disk syncs of every save (most of its wall time).
            std::error_code shm;
            const std::filesystem::path base =
                std::filesystem::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0
                    ? std::filesystem::path("/dev/shm")
                    : std::filesystem::temp_directory_path();
            std::string pattern = (base / "longshot-bot-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) {
                error = "cannot make a scratch data folder";
                return false;
            }
            dir = pattern;
            owned = true;
        }
        if (!StoredSettings::open(dir)) Log::warning("bot: progress is not kept: cannot use " + dir);
        Random::seed(o.seed.value_or(1));
        Registry& registry = Registry::instance();
        registerEngineComponents(registry);
        registerGameComponents(registry);
        engine = std::make_unique<Engine>();
        StoredSettings::attach(*engine);
        engine->system<EventSystem>();
        if (!backend.start(*engine, error)) return false;
        startGame(*engine);
        return true;
    }
    ~BotGame() {
        engine.reset();
        StoredSettings::close();
        if (owned) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
    bool owned = false;
};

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

BotResult playOne(BotGame& game, int chapter, int level, bool& bulletCamera) {
    bulletCamera = false;
    prepareSelection(chapter, level);
    // A fresh mission, as after the result screen's next or retry.
    SessionManager::LEVEL_END = false;
    SessionManager::isSlowMotion = false;
    Time::setTimeScale(1.0f);
    SceneLoadResult loaded = game.engine->system<SceneManager>().loadSceneNow("GamePlayScene");
    if (!loaded.ok) {
        std::fprintf(stderr, "longshot: cannot load the gameplay scene: %s\n", loaded.error.c_str());
        return {};
    }
    game.engine->run(2);
    LevelBot bot(*game.engine);
    BotResult r = bot.play();
    bulletCamera = bulletCameraRan(*game.engine);
    return r;
}

}  // namespace

int runBot(const Options& options) {
    BotGame game;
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
    if (options.botChapter) {
        const int c = *options.botChapter;
        if (!data || c < 0 || c >= data->chapterCount()) {
            std::fprintf(stderr, "longshot: no chapter %d in the level catalogue\n", c);
            return 2;
        }
        for (int l = 0; l < static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size()); ++l) levels.push_back({c, l});
    } else {
        int c = 0, l = 0;
        if (!parseLevel(options.botLevel.empty() ? "0:0" : options.botLevel, c, l)) {
            std::fprintf(stderr, "longshot: --level wants CHAPTER:LEVEL, such as 0:2\n");
            return 2;
        }
        if (data && (c >= data->chapterCount() || l >= static_cast<int>(data->chapters[static_cast<size_t>(c)].levels.size()))) {
            std::fprintf(stderr, "longshot: no level %d:%d in the level catalogue\n", c, l);
            return 2;
        }
        levels.push_back({c, l});
    }
    int lost = 0;
    for (auto [c, l] : levels) {
        bool bulletCamera = false;
        const BotResult r = playOne(game, c, l, bulletCamera);
        std::printf("%s%s\n", describeResult(c, l, r).c_str(), bulletCamera ? ", ended by the bullet camera" : "");
        std::fflush(stdout);
        if (!r.won) ++lost;
    }
    return lost == 0 ? 0 : 1;
}

}  // namespace longshot

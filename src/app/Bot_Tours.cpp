// The bot's way through the last chapter's openings: a level's camera tour (it
// watches the first shot, then presses SKIP) and an enemy car that must be stopped by a shot in a
// tyre before the crew inside can be dropped. Everything goes through the on-screen controls.
#include <algorithm>

#include "app/Bot.hpp"
#include "app/Bot_Scan.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Screen.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/CutsceneTweener.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace longshot {

namespace {

constexpr int kButtonFinger = 3;
// How long the bot watches a tour before it skips the rest.
constexpr double kTourWatchSeconds = 1.5;
// A car further off than this is left to come closer first.
constexpr float kTyreRange = 160.0f;

LayerMask shotMaskOf(const WeaponBehavior* w) { return w ? w->bulletMask : LayerMask::everything(); }

Sniper::CutsceneTweener* runningTour(Engine& engine) {
    for (Sniper::CutsceneTweener* t : engine.findObjectsOfType<Sniper::CutsceneTweener>())
        if (t->playOnce && t->isActiveAndEnabled() && !t->finished()) return t;
    return nullptr;
}

}  // namespace

bool LevelBot::passTour(double timeout) {
    // Most levels have no tour: they are not held up by the frames the start button's tour takes
    // to come up.
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    if (!level) return false;
    const auto tours = level->gameObject().getComponentsInChildren<Sniper::CutsceneTweener>(true);
    if (std::none_of(tours.begin(), tours.end(), [](const Sniper::CutsceneTweener* t) { return t->playOnce; }))
        return false;
    for (int i = 0; i < 3 && !runningTour(engine_); ++i) frame();
    if (!runningTour(engine_)) return false;
    Deadline watch = deadline("the first shot of the tour", kTourWatchSeconds);
    while (runningTour(engine_) && !over(watch)) frame();
    Deadline d = deadline("the camera tour to end", timeout);
    while (runningTour(engine_) && !over(d)) {
        Sniper::CutsceneTweener* t = runningTour(engine_);
        GameObject* skip = t->SkipCutscene.get();
        auto* rt = skip && skip->activeInHierarchy() ? skip->getComponent<RectTransform>() : nullptr;
        if (rt) {
            const auto c = rt->worldCorners();
            const Vec2 at((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
            Log::debug("bot: skipping the camera tour");
            tapDown(kButtonFinger, at);
            frame();
            tapUp(kButtonFinger, at);
        }
        frame();
    }
    return !runningTour(engine_);
}

GameObject* LevelBot::tyreInSight() const {
    GamePlayManager* gm = GamePlayManager::instance.get();
    LevelScript* level = gm ? gm->currentLevelScript.get() : nullptr;
    Camera* cam = Camera::main();
    if (!level || !cam) return nullptr;
    const Vec3 eye = cam->transform().position();
    GameObject* best = nullptr;
    float bestDistance = kTyreRange;
    for (SimpleVehicle* car : Scan::live(scan().cars)) {
        if (!car->isActive) continue;
        for (BurstTire* tyre : car->gameObject().getComponentsInChildren<BurstTire>(false)) {
            GameObject& g = tyre->gameObject();
            const auto* box = g.getComponent<Collider>();
            if (!box || !box->enabled()) continue;
            const Vec3 to = g.transform().position() - eye;
            const float d = length(to);
            if (d >= bestDistance) continue;
            RaycastHit hit;
            if (!Physics::raycast(eye, to, hit, d + 1.0f, shotMaskOf(weapon()))) continue;
            if (&hit.collider->gameObject() != &g) continue;
            best = &g;
            bestDistance = d;
        }
    }
    return best;
}

bool LevelBot::rayOnTyre(GameObject* tyre) const {
    return tyre && shotLinesLand([tyre](Collider& c) { return &c.gameObject() == tyre; });
}

bool LevelBot::shootTyre(double timeout) {
    GameObject* first = tyreInSight();
    if (!first) return false;
    Ref<GameObject> tyre(first);
    Log::debug("bot: aiming at the tyre " + first->name());
    Deadline d = deadline("a clear shot at a tyre", timeout);
    while (!over(d) && tyre && !result().finished) {
        if (takeRevive()) continue;
        auto* box = tyre->getComponent<Collider>();
        if (!box || !box->enabled()) break;  // the car is stopped
        const Vec3 point = tyre->transform().position();
        if (!zoomed()) {
            if (steer(point) > 2.0f) {
                frame();
                continue;
            }
            endLook();
            if (!zoomIn(3.0)) break;
            continue;
        }
        const float err = steer(point);
        if (err < 0.3f && weaponReady() && rayOnTyre(tyre.get())) {
            endLook();
            if (fireNow(1.0)) {
                ++pieceShots_;
                for (int i = 0; i < 20 && !stopped_; ++i) frame();
                endLook();
                return true;
            }
            continue;
        }
        frame();
    }
    endLook();
    return false;
}

}  // namespace longshot

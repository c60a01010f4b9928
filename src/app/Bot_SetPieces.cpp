// The bot's way with the things a level is won through besides people: a drone closing in, the
// tyre of a car on the run, a load hanging over the targets, a fuel barrel beside one, a pane of
// glass in front of one. Each is shot through the same look pad, zoom slider and fire button a
// player uses.
#include <algorithm>
#include <cmath>

#include "app/Bot.hpp"
#include "app/Bot_Scan.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Screen.hpp"
#include "projectiles/DropHeavyObject.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/Drone.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "weapon/WeaponBehavior.hpp"

using namespace platform;

namespace longshot {

namespace {

// A fuel barrel is worth a shot when the target stands this close: the blast still does
// 200 x (1 - 0.4) = 120 damage there, enough for anyone.
constexpr float kBarrelReach = 0.4f;
// A hanging load is worth a shot when a target stands this close to the point under it.
constexpr float kUnderLoad = 1.5f;

bool within(const Collider* c, const GameObject& piece) {
    if (!c) return false;
    const GameObject& g = c->gameObject();
    return &g == &piece || g.transform().isChildOf(piece.transform());
}

LevelScript* currentLevel() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm ? gm->currentLevelScript.get() : nullptr;
}

bool inLevel(const GameObject& g, const LevelScript& level) {
    return g.activeInHierarchy() && g.transform().isChildOf(level.transform());
}

// Someone the mission punishes for: a civilian or a police officer still standing.
bool bystander(CharacterBehaviour& cb) { return cb.type != CharacterTypeEnum::ENEMY && !cb.isDead; }

// The slow bullet has the last shot: the rifle is off until the mission ends.
bool finishingShot() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm && (gm->isLastBulletFired || SessionManager::isSlowMotion);
}

}  // namespace

bool LevelBot::outcomeDecided() const {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm && gm->isLevelEnd;
}

bool LevelBot::pieceWanted(GameObject* piece) const {
    if (!piece || !piece->activeInHierarchy()) return false;
    if (auto* drone = piece->getComponent<Drone>()) {
        auto* e = drone->getComponent<ExplosiveObject>();
        return !e || !e->detonated;
    }
    if (auto* tyre = piece->getComponent<BurstTire>()) {
        SimpleVehicle* car = tyre->simpleVehicleController.get();
        return car && car->isActive;
    }
    if (piece->getComponent<DropHeavyObject>()) {
        auto* body = piece->getComponent<Rigidbody>();
        return body && body->isKinematic();
    }
    if (auto* e = piece->getComponent<ExplosiveObject>()) return !e->detonated;
    if (auto* pane = piece->getComponent<BreakableProp>()) return !pane->broken();
    return false;
}

bool LevelBot::pieceInSight(GameObject* piece, const Vec3& point) const {
    Camera* cam = Camera::main();
    if (!cam || !piece) return false;
    const Vec3 eye = cam->transform().position();
    const Vec3 to = point - eye;
    WeaponBehavior* w = weapon();
    RaycastHit hit;
    if (!Physics::raycast(eye, to, hit, length(to) + 1.0f, w ? w->bulletMask : LayerMask::everything())) return false;
    return within(hit.collider.get(), *piece);
}

GameObject* LevelBot::setPieceTarget(Vec3& aim) const {
    LevelScript* level = currentLevel();
    Camera* cam = Camera::main();
    if (!level || !cam) return nullptr;
    const Vec3 eye = cam->transform().position();

    // A drone first: once it reaches the roof the mission is lost, whatever else goes on.
    for (Drone* drone : Scan::live(scan().drones)) {
        GameObject& g = drone->gameObject();
        if (!pieceWanted(&g)) continue;
        if (pieceInSight(&g, g.transform().position())) {
            aim = g.transform().position();
            return &g;
        }
    }

    // The nearest tyre in sight of a car still on its way.
    GameObject* tyre = nullptr;
    float best = 1e9f;
    for (BurstTire* t : Scan::live(scan().tyres)) {
        GameObject& g = t->gameObject();
        if (!pieceWanted(&g)) continue;
        const float d = length(g.transform().position() - eye);
        if (d < best && pieceInSight(&g, g.transform().position())) {
            best = d;
            tyre = &g;
        }
    }
    if (tyre) {
        aim = tyre->transform().position();
        return tyre;
    }

    const std::vector<GameObject*> targets = requiredTargets();
    std::vector<CharacterBehaviour*> people = Scan::live(scan().people);

    // A load hanging over a target.
    for (DropHeavyObject* heavy : Scan::live(scan().loads)) {
        GameObject& g = heavy->gameObject();
        if (!pieceWanted(&g)) continue;
        const Vec3 at = g.transform().position();
        bool under = false;
        for (GameObject* t : targets) {
            const Vec3 p = t->transform().position();
            const float flat = std::hypot(p.x - at.x, p.z - at.z);
            if (flat < kUnderLoad && p.y < at.y) under = true;
        }
        if (under && pieceInSight(&g, at)) {
            aim = at;
            return &g;
        }
    }

    // A barrel a shot sets off (scenery layer) with a target in its blast and no bystander in it;
    // the body of a vehicle is no barrel, even one that counts no kill (an armoured car).
    for (ExplosiveObject* e : Scan::live(scan().explosives)) {
        GameObject& g = e->gameObject();
        if (g.layer() != 0 || e->CarEnemy || e->DroneEnemy || g.getComponentInParent<SimpleVehicle>() ||
            !pieceWanted(&g))
            continue;
        const Vec3 at = g.transform().position();
        bool target = false, innocent = false;
        for (GameObject* t : targets)
            if (length(t->transform().position() - at) < e->radius * kBarrelReach) target = true;
        for (CharacterBehaviour* cb : people)
            if (bystander(*cb) && inLevel(cb->gameObject(), *level) &&
                length(cb->transform().position() - at) < e->radius)
                innocent = true;
        if (target && !innocent && pieceInSight(&g, at)) {
            aim = at;
            return &g;
        }
    }

    // A pane between the rifle and a target: break it first (a ray per target, so only where the
    // level has panes left).
    if (Scan::live(scan().panes).empty()) return nullptr;
    for (GameObject* t : targets) {
        const Vec3 point = t->transform().position() + Vec3(0.0f, 1.05f, 0.0f);
        const Vec3 to = point - eye;
        WeaponBehavior* w = weapon();
        RaycastHit hit;
        if (!Physics::raycast(eye, to, hit, length(to) + 1.0f, w ? w->bulletMask : LayerMask::everything())) continue;
        Collider* c = hit.collider.get();
        if (!c || c->gameObject().layer() != 1) continue;
        GameObject& pane = c->gameObject();
        if (!pane.getComponent<BreakableProp>() || !pieceWanted(&pane)) continue;
        aim = hit.point;
        return &pane;
    }
    return nullptr;
}

bool LevelBot::rayOnPiece(GameObject* piece) const {
    return piece && shotLinesLand([piece](Collider& c) { return within(&c, *piece); });
}

bool LevelBot::shootPiece(GameObject* piece, const Vec3& aim, double timeout) {
    if (!piece) return false;
    Ref<GameObject> what(piece);
    // The aim rides with the piece: a tyre on a moving car, a drone on its route.
    const Vec3 local = piece->transform().inverseTransformPoint(aim);
    Deadline d = deadline("a clear shot at " + piece->name(), timeout);
    while (!over(d) && what && pieceWanted(what.get())) {
        if (finishingShot() || outcomeDecided()) break;
        if (takeRevive()) continue;
        const Vec3 point = what->transform().transformPoint(local);
        if (!zoomed()) {
            if (steer(point) > 2.0f) {
                frame();
                continue;
            }
            endLook();
            if (!zoomIn(3.0)) return false;
            continue;
        }
        const float err = steer(point);
        if (err < 0.3f && weaponReady() && rayOnPiece(what.get())) {
            endLook();
            if (fireNow(1.0)) {
                ++pieceShots_;
                lastShotAtPiece_ = true;
                return true;
            }
            continue;
        }
        frame();
    }
    endLook();
    return false;
}

bool LevelBot::playSetPiece() {
    if (outcomeDecided()) {
        // The mission is decided (a crash, a catch): nothing more to shoot at.
        frame();
        return true;
    }
    Vec3 aim(0.0f);
    GameObject* piece = setPieceTarget(aim);
    if (!piece) return false;
    const std::string name = piece->name();
    Log::debug("bot: aiming at the set piece " + name);
    // A fuse or a falling load takes a while, and its targets must not be shot on its way to them.
    const bool slow = piece->getComponent<DropHeavyObject>() ||
                      (piece->getComponent<ExplosiveObject>() && !piece->getComponent<Drone>());
    const bool fired = shootPiece(piece, aim, 15.0);
    Log::debug(std::string("bot: ") + (fired ? "fired at " : "no shot at ") + name +
               " t=" + std::to_string(Time::time()));
    // Give the hit a moment to land before choosing again.
    const int frames = fired && slow ? 150 : 30;
    for (int i = 0; i < frames && !result().finished && !stopped_; ++i) frame();
    return true;
}

}  // namespace longshot

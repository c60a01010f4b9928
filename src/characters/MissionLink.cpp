/*
 * Looks up the mission controller afresh on each call and falls back to a scene search or a plain
 * false without one.
 */
#include "characters/MissionLink.hpp"

#include "mission/GamePlayManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/PlayerVitals.hpp"

using namespace platform;

namespace MissionLink {

PlayerVitals* playerVitals() {
    // An unset player script in the controller also leads on to the scene search.
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (PlayerVitals* v = gm->fpsPlayerScript.get()) return v;
    Engine* e = Engine::currentOrNull();
    return e ? e->findObjectOfType<PlayerVitals>() : nullptr;
}

GameObject* player() {
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (PlayerVitals* v = gm->fpsPlayerScript.get()) return &v->gameObject();
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    if (GameObject* g = e->findWithTag("Player")) return g;
    // Last resort for a player object without the tag: the owner of the health component.
    PlayerVitals* v = e->findObjectOfType<PlayerVitals>();
    return v ? &v->gameObject() : nullptr;
}

bool cutSceneRunning() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    // Without a controller nothing holds fire back.
    return gm && gm->CutSceneRunning;
}

bool lastBulletFired() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm && gm->isLastBulletFired;
}

}  // namespace MissionLink

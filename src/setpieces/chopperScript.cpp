/*
 * Reads the current level number and uses it to decide how the helicopter opens. Levels in the gun
 * mask show the guns at once, while level 1 starts a chain of timed routines: run, adjust the
 * parent, then fly. The steps of the chain are also published by name, so they can be called one
 * at a time. Missing scene objects are skipped without stopping the chain.
 */
#include "setpieces/chopperScript.hpp"

#include "platform/anim/Animation.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/settings/StoredSettings.hpp"

using namespace platform;

void chopperScript::describe(TypeBuilder<chopperScript>& t) {
    t.LS_FIELD(chopperCamera)
        .LS_FIELD(tpc_Player)
        .LS_FIELD(tpc_Parent)
        .LS_FIELD(gunMesh)
        .LS_FIELD(level)
        .LS_FIELD(sM)
        .method("startRunning", &chopperScript::startRunning)
        .method("AdjustParent", &chopperScript::AdjustParent)
        .method("startMovingPlane", &chopperScript::startMovingPlane)
        .method("disableSmoothFollow", &chopperScript::disableSmoothFollow);
}

void chopperScript::awake() {
    // A follower set in the scene wins; the one on this object is only the fallback.
    if (!sM) sM = getComponent<PathFollower>();
}

void chopperScript::start() {
    level = StoredSettings::getInt(kCurrentLevelKey, 1);
    // The mask has bits for levels 0 to 15. The check also keeps the shift below from getting a
    // negative or too large count.
    if (level > 15 || level < 0) return;
    // Level 5 shifts 0xf9e4 down to 0x7cf, whose lowest bit is 1, so the guns show. Bit 1 is 0, so
    // level 1 starts without them and gets them in startMovingPlane.
    if ((kGunLevels >> level) & 1u) showGuns();
    // The flight starts 2.2 + 3.0 + 4.0 = 9.2 s after this, counting the waits in boarding.
    if (level == 1) startRoutine(runAfter(2.2f));
}

Routine chopperScript::runAfter(float delay) {
    co_await seconds(delay);
    startRunning();
}

void chopperScript::startRunning() {
    if (GameObject* figure = tpc_Player.get())
        if (auto* anim = figure->getComponent<Animation>()) anim->play("Run");
    startRoutine(boarding());
}

Routine chopperScript::boarding() {
    co_await seconds(3.0f);
    AdjustParent();
    co_await seconds(4.0f);
    startMovingPlane();
}

void chopperScript::AdjustParent() {
    GameObject* parent = tpc_Parent.get();
    if (!parent) return;
    Vec3 p = parent->transform().position();
    // Only the height changes; x and z stay where the parent has got to by now.
    p.y = 0.33f;
    parent->transform().setPosition(p);
}

void chopperScript::startMovingPlane() {
    showGuns();
    // The figure is hidden as the flight starts, so it does not stay behind on the ground.
    if (GameObject* figure = tpc_Player.get()) figure->setActive(false);
    if (PathFollower* route = sM.get()) route->startFollowing();
    if (GameObject* cam = chopperCamera.get()) cam->setActive(false);
}

void chopperScript::showGuns() {
    // However many guns the helicopter carries: a missing one is skipped.
    for (auto& g : gunMesh)
        if (GameObject* gun = g.get())
            for (MeshRenderer* r : gun->getComponentsInChildren<MeshRenderer>(true)) r->setEnabled(true);
}

void chopperScript::disableSmoothFollow() {
    GameObject* cam = chopperCamera.get();
    if (!cam) return;
    // A message to whatever follows on the camera: its type is the scene's choice.
    for (auto& c : cam->components())
        if (const TypeInfo* type = Registry::instance().typeOf(*c); type && type->method("disableSmoothFollow"))
            callMethod(*c, "disableSmoothFollow", Arg::none());
}

#pragma once
// What the files of the rifle's behaviour share: their includes and small helpers. Nothing
// outside WeaponBehavior*.cpp includes this.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/LevelScript.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/kit/AmmoReadout.hpp"
#include "platform/kit/BreakableProp.hpp"
#include "platform/kit/CameraRig.hpp"
#include "platform/kit/FallingProp.hpp"
#include "platform/kit/HitZoneDamage.hpp"
#include "platform/kit/ImpactEffects.hpp"
#include "platform/kit/LandMine.hpp"
#include "platform/kit/ObjectPool.hpp"
#include "platform/kit/PlayerMover.hpp"
#include "platform/kit/PlayerSights.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/Random.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "projectiles/BreakableWithPerson.hpp"
#include "projectiles/DropHeavyObject.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/Drone.hpp"
#include "setpieces/TutorialManager.hpp"
#include "util/PhysicsLayers.hpp"
#include "weapon/Damageable.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/SmoothMouseLook.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponSounds.hpp"

using namespace platform;

namespace weaponimpl {

// The first component of `go` (or, with `up`, of it and its parents) that answers as `kind`.
inline Damageable* findDamageable(GameObject& go, Damageable::Kind kind, bool up) {
    for (Transform* t = &go.transform(); t; t = up ? t->parent() : nullptr) {
        for (auto* d : t->gameObject().getComponents<Damageable>())
            if (d->damageKind() == kind) return d;
        if (!up) break;
    }
    return nullptr;
}

inline Component* asComponent(Damageable* d) { return dynamic_cast<Component*>(d); }

// The player's state the weapon reads, each answering "no" when the rig lacks the component
// (a bare test stand, a menu preview).
inline bool zoomedIn(const PlayerVitals* v) { return v && v->zoomed; }
inline bool underWater(const PlayerMover* m) { return m && m->holdingBreath; }
inline bool crouched(const PlayerMover* m) { return m && m->crouched; }
inline bool prone(const PlayerMover* m) { return m && m->prone; }
inline bool sprinting(const PlayerMover* m) { return m && m->sprintActive; }
inline bool weaponHidden(const PlayerMover* m) { return m && m->hideWeapon; }
inline bool switching(const PlayerArsenal* a) { return a && a->switching; }
inline bool cameraRotating(const CameraRig* r) { return r && r->rotating; }
inline bool thirdPerson(const CameraRig* r) { return r && r->thirdPersonActive; }
inline bool fireHeld(const InputControl* in) { return in && in->fireHold; }
inline bool reloadPressed(const InputControl* in) { return in && in->reloadPress; }

inline LevelScript* levelScript() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm ? gm->currentLevelScript.get() : nullptr;
}

inline void triggerCutScene() {
    if (LevelScript* ls = levelScript()) ls->EnemyReloadCutSceneTrigger();
}

// The flesh tag marks a collider already hit, for the blood effects; a head keeps its own tag so
// later shots still count as head shots.
inline void tagFlesh(GameObject& go) {
    if (!go.compareTag("Head")) go.setTag("Flesh");
}

}  // namespace weaponimpl
using namespace weaponimpl;

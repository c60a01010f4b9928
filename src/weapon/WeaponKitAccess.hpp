/*
 * Answers the weapon's questions about the player's components and the mission in two layers.
 * Beneath are templates ending in Of, which test at compile time whether a type has the member and
 * at run time whether the pointer is null. Above them, plain inline functions take a Component
 * pointer, cast it with dynamic_cast and pass the result down, so null or a component of another
 * kind gets the same neutral answer. Where an optional header is absent, its templates vanish and
 * the plain function keeps its signature with a fixed answer, so callers need no conditions of
 * their own.
 */
#pragma once
// The weapon's view of the first-person kit and the mission: the flags it reads and writes on
// the player's components. The components are found by their registered names and read through
// these few functions, so the weapon keeps working (with neutral answers) on a rig that lacks
// one of them, such as a bare test stand or a menu preview.
#include <type_traits>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/time/Time.hpp"

#if __has_include("platform/kit/PlayerSights.hpp")
#include "platform/kit/PlayerSights.hpp"
// The WEAPON_HAS macros stay defined after this header, unlike the two WEAPONKIT ones, which are
// undefined at its end. The code below tests them with #ifdef, so being defined counts, not the
// value.
#define WEAPON_HAS_SIGHTS 1
#endif
#if __has_include("platform/kit/CameraRig.hpp")
#include "platform/kit/CameraRig.hpp"
#define WEAPON_HAS_CAMERA_RIG 1
#endif
#if __has_include("platform/kit/PlayerMover.hpp")
#include "platform/kit/PlayerMover.hpp"
#define WEAPON_HAS_MOVER 1
#endif
#if __has_include("platform/kit/PlayerArsenal.hpp")
#include "platform/kit/PlayerArsenal.hpp"
#define WEAPON_HAS_ARSENAL 1
#endif
#if __has_include("weapon/InputControl.hpp")
#include "weapon/InputControl.hpp"
#define WEAPON_HAS_INPUT 1
#endif
#if __has_include("weapon/SmoothMouseLook.hpp")
#include "weapon/SmoothMouseLook.hpp"
#define WEAPON_HAS_LOOK 1
#endif
#if __has_include("mission/GamePlayManager.hpp")
#include "mission/GamePlayManager.hpp"
#define WEAPON_HAS_MISSION 1
#endif

namespace weaponkit {

// Reads a bool member when the type has it; `fallback` otherwise.
#define WEAPONKIT_BOOL(fn, Type, member)                                        \
    template <class T = Type>                                                   \
    bool fn##Of(const T* c, bool fallback = false) {                            \
        if constexpr (requires { c->member; }) return c ? bool(c->member) : fallback; \
        else return fallback;                                                   \
    }
#define WEAPONKIT_SET_BOOL(fn, Type, member)                                     \
    template <class T = Type>                                                    \
    void fn##Of(T* c, bool v) {                                                  \
        if constexpr (requires { c->member = v; }) { if (c) c->member = v; }     \
        else (void)v;                                                            \
    }

// This line generates zoomedOf. The functions are templates although one type is meant, because
// only inside a template does a failed requires select the other branch; in ordinary code a
// missing member would stop the build.
WEAPONKIT_BOOL(zoomed, platform::PlayerVitals, zoomed)
WEAPONKIT_SET_BOOL(setZoomed, platform::PlayerVitals, zoomed)
WEAPONKIT_BOOL(showAmmo, platform::PlayerVitals, showAmmo)

template <class T = platform::PlayerVitals>
void markHitOf(T* v) {
    // A type with its own UpdateHitTime is left to do the work; failing that, lastHitTime is set
    // to the current time, and with neither nothing happens.
    if constexpr (requires { v->UpdateHitTime(); }) { if (v) v->UpdateHitTime(); }
    else if constexpr (requires { v->lastHitTime; }) { if (v) v->lastHitTime = platform::Time::time(); }
}

#ifdef WEAPON_HAS_ARSENAL
WEAPONKIT_BOOL(switching, platform::PlayerArsenal, switching)
#endif

inline platform::PlayerVitals* vitals(platform::Component* c) { return dynamic_cast<platform::PlayerVitals*>(c); }

inline bool zoomed(platform::Component* vitalsC) { return zoomedOf(vitals(vitalsC)); }
inline void setZoomed(platform::Component* vitalsC, bool v) { setZoomedOf(vitals(vitalsC), v); }
inline void markHit(platform::Component* vitalsC) { markHitOf(vitals(vitalsC)); }
// Here the neutral answer is true: with no vitals, or vitals without the flag, the ammo display
// counts as wanted.
inline bool showAmmo(platform::Component* vitalsC) { return showAmmoOf(vitals(vitalsC), true); }

inline bool switching(platform::Component* arsenal) {
#ifdef WEAPON_HAS_ARSENAL
    // switchingOf exists only with the arsenal header, so the call to it has to sit under the same
    // condition.
    return switchingOf(dynamic_cast<platform::PlayerArsenal*>(arsenal));
#else
    (void)arsenal;
    return false;
#endif
}

#ifdef WEAPON_HAS_SIGHTS
WEAPONKIT_BOOL(reloading, platform::PlayerSights, reloading)
WEAPONKIT_SET_BOOL(setReloading, platform::PlayerSights, reloading)
#endif
inline void setSightsReloading(platform::Component* sights, bool v) {
#ifdef WEAPON_HAS_SIGHTS
    setReloadingOf(dynamic_cast<platform::PlayerSights*>(sights), v);
#else
    (void)sights;
    (void)v;
#endif
}

#ifdef WEAPON_HAS_CAMERA_RIG
WEAPONKIT_BOOL(rotating, platform::CameraRig, rotating)
WEAPONKIT_BOOL(thirdPerson, platform::CameraRig, thirdPersonActive)
template <class T = platform::CameraRig>
platform::GameObject* rigPlayerOf(const T* c) {
    // The requires clause only checks that the expression compiles and evaluates nothing, so the
    // null test on the rig is still needed.
    if constexpr (requires { c->playerObj.get(); }) return c ? c->playerObj.get() : nullptr;
    else return nullptr;
}
template <class T = platform::CameraRig>
platform::GameObject* rigWeaponHolderOf(const T* c) {
    if constexpr (requires { c->weaponObj.get(); }) return c ? c->weaponObj.get() : nullptr;
    else return nullptr;
}
#endif
inline bool cameraRotating(platform::Component* rig) {
#ifdef WEAPON_HAS_CAMERA_RIG
    return rotatingOf(dynamic_cast<platform::CameraRig*>(rig));
#else
    (void)rig;
    return false;
#endif
}
inline bool thirdPerson(platform::Component* rig) {
#ifdef WEAPON_HAS_CAMERA_RIG
    return thirdPersonOf(dynamic_cast<platform::CameraRig*>(rig));
#else
    (void)rig;
    return false;
#endif
}
inline platform::GameObject* rigPlayer(platform::Component* rig) {
#ifdef WEAPON_HAS_CAMERA_RIG
    return rigPlayerOf(dynamic_cast<platform::CameraRig*>(rig));
#else
    (void)rig;
    return nullptr;
#endif
}
inline platform::GameObject* rigWeaponHolder(platform::Component* rig) {
#ifdef WEAPON_HAS_CAMERA_RIG
    return rigWeaponHolderOf(dynamic_cast<platform::CameraRig*>(rig));
#else
    (void)rig;
    return nullptr;
#endif
}

#ifdef WEAPON_HAS_MOVER
WEAPONKIT_BOOL(holdingBreath, platform::PlayerMover, holdingBreath)
WEAPONKIT_BOOL(crouched, platform::PlayerMover, crouched)
WEAPONKIT_BOOL(prone, platform::PlayerMover, prone)
WEAPONKIT_BOOL(sprintActive, platform::PlayerMover, sprintActive)
WEAPONKIT_BOOL(hideWeapon, platform::PlayerMover, hideWeapon)
#endif
inline bool moverFlag(platform::Component* mover, int which) {
#ifdef WEAPON_HAS_MOVER
    auto* m = dynamic_cast<platform::PlayerMover*>(mover);
    // The numbers are shared with the five wrappers below and must match them. Any number outside
    // 0 to 3 reads hideWeapon, so a new flag needs its own case here, not just a new number: 5
    // would answer like 4.
    switch (which) {
        case 0: return holdingBreathOf(m);
        case 1: return crouchedOf(m);
        case 2: return proneOf(m);
        case 3: return sprintActiveOf(m);
        default: return hideWeaponOf(m);
    }
#else
    (void)mover;
    (void)which;
    return false;
#endif
}
// Being under water is judged by the mover's holdingBreath flag.
inline bool underWater(platform::Component* m) { return moverFlag(m, 0); }
inline bool crouched(platform::Component* m) { return moverFlag(m, 1); }
inline bool prone(platform::Component* m) { return moverFlag(m, 2); }
inline bool sprinting(platform::Component* m) { return moverFlag(m, 3); }
inline bool weaponHidden(platform::Component* m) { return moverFlag(m, 4); }

#ifdef WEAPON_HAS_INPUT
WEAPONKIT_BOOL(fireHold, ::InputControl, fireHold)
WEAPONKIT_BOOL(reloadPress, ::InputControl, reloadPress)
#endif
inline bool fireHeld(platform::Component* input) {
#ifdef WEAPON_HAS_INPUT
    return fireHoldOf(dynamic_cast<::InputControl*>(input));
#else
    (void)input;
    return false;
#endif
}
inline bool reloadPressed(platform::Component* input) {
#ifdef WEAPON_HAS_INPUT
    return reloadPressOf(dynamic_cast<::InputControl*>(input));
#else
    (void)input;
    return false;
#endif
}

#ifdef WEAPON_HAS_LOOK
WEAPONKIT_BOOL(dzAiming, ::SmoothMouseLook, dzAiming)
template <class T = ::SmoothMouseLook>
void addClimbOf(T* l, float x, float y) {
    // Both members must exist, or neither is touched. The amounts are added to what is there, so
    // two calls with 0.5 and 1 raise recoilX by 1 and recoilY by 2 in total.
    if constexpr (requires { l->recoilX += x; l->recoilY += y; }) {
        if (l) {
            l->recoilX += x;
            l->recoilY += y;
        }
    } else {
        (void)x;
        (void)y;
    }
}
#endif
inline bool deadZoneAiming(platform::Component* look) {
#ifdef WEAPON_HAS_LOOK
    return dzAimingOf(dynamic_cast<::SmoothMouseLook*>(look));
#else
    (void)look;
    return false;
#endif
}
inline void addViewClimb(platform::Component* look, float x, float y) {
#ifdef WEAPON_HAS_LOOK
    addClimbOf(dynamic_cast<::SmoothMouseLook*>(look), x, y);
#else
    (void)look;
    (void)x;
    (void)y;
#endif
}

// The level script's enemy-reload cut-scene and its second viewpoint, through the mission
// controller when there is one.
#ifdef WEAPON_HAS_MISSION
template <class G = ::GamePlayManager>
void cutSceneOf() {
    // The whole chain is tested at once: if the controller's instance, its level script or the
    // trigger does not compile, the body is left out. The pointers themselves are checked one by
    // one below, as either may be null when the game runs.
    if constexpr (requires { G::instance->currentLevelScript->EnemyReloadCutSceneTrigger(); }) {
        auto& gm = G::instance;
        if (!gm) return;
        auto& ls = gm->currentLevelScript;
        if (ls) ls->EnemyReloadCutSceneTrigger();
    }
}
template <class G = ::GamePlayManager>
platform::Transform* tpsTransformOf() {
    if constexpr (requires { G::instance->currentLevelScript->TPSTransform.get(); }) {
        auto& gm = G::instance;
        if (!gm) return nullptr;
        auto& ls = gm->currentLevelScript;
        // A null result covers a missing controller, a missing level script and an unset
        // TPSTransform alike; the caller cannot tell which.
        return ls ? ls->TPSTransform.get() : nullptr;
    } else {
        return nullptr;
    }
}
#endif
inline void triggerCutScene() {
#ifdef WEAPON_HAS_MISSION
    // No argument is needed, as the template's default type supplies GamePlayManager.
    cutSceneOf();
#endif
}
inline platform::Transform* levelTpsTransform() {
#ifdef WEAPON_HAS_MISSION
    return tpsTransformOf();
#else
    return nullptr;
#endif
}

#undef WEAPONKIT_BOOL
#undef WEAPONKIT_SET_BOOL

}  // namespace weaponkit

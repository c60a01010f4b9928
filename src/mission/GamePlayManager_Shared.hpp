/*
 * Gives the mission controller's sources one set of includes, short aliases and helpers for
 * switching objects, matching button tags and opening the loading scene. The switching and tag
 * helpers accept empty references or a null button, so callers pass scene links without checking
 * them first. The using directives put the platform and missionimpl names into the global scope of
 * whatever includes this, which is a reason to keep it out of other headers.
 */
#pragma once
// What the files of the mission controller share: their includes, names and small helpers.
// Nothing outside GamePlayManager*.cpp includes this.
#include <algorithm>
#include <string>

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/LevelCompleteFail.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/ObjectiveScreen.hpp"
#include "mission/PauseScrene.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "mission/TextWrap.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/services/AdService.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Device.hpp"
#include "platform/settings/StoredSettings.hpp"
#include "platform/time/Time.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Input.hpp"
#include "projectiles/Bullet.hpp"
#include "projectiles/ExplosiveObject.hpp"
#include "projectiles/KillCamSequence.hpp"
#include "setpieces/BurstTire.hpp"
#include "setpieces/CarBackupManager.hpp"
#include "setpieces/Drone.hpp"
#include "setpieces/HostageMechanism.hpp"
#include "setpieces/SimpleVehicle.hpp"
#include "util/Saturating.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/LaserScopeCSharp.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponBehaviourExtention.hpp"

using namespace platform;
using Sniper::Constants;
using Tags = SingleSceneTemplate::Constants;
using Scene = SingleSceneTemplate::Constants::SceneNameEnum;
using Economy = SingleSceneTemplate::EconomyManager;

namespace missionimpl {

// closeDossierOnResume waits this long in real time before it hides the dossier, leaving room for
// the closing animation.
constexpr float kDossierCloseSeconds = 1.3f;
constexpr float kAlertAfterShotSeconds = 2.0f;
// LevelEndCR keeps the level's object active for this long after the result screen appears.
constexpr float kHideLevelSeconds = 1.0f;

// Levels are numbered from 0 in the session but from 1 in analytics names, so level 0 is reported
// as "1".
inline std::string missionNumber() { return std::to_string(SessionManager::currentLevelNumber + 1); }

inline void setActive(const Ref<GameObject>& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}

// For a reference to a component, this switches the whole object that owns it, not just the
// component. A Ref<GameObject> takes the plain overload above, which the compiler prefers to a
// template.
template <class C>
inline void setActive(const Ref<C>& c, bool on) {
    if (auto* p = c.get()) p->gameObject().setActive(on);
}

inline bool tagged(GameObject* button, const std::string& tag) { return button && button->compareTag(tag); }

// Searches depth first and returns the first match: a child's whole subtree is searched before its
// next sibling. The root itself is not tested, and no match gives nullptr.
inline GameObject* taggedDescendant(GameObject& root, const std::string& tag) {
    for (Transform* child : root.transform().children()) {
        GameObject& g = child->gameObject();
        if (g.compareTag(tag)) return &g;
        if (GameObject* found = taggedDescendant(g, tag)) return found;
    }
    return nullptr;
}

// Both ways open the same loading scene, which relies on SessionManager::loadingSceneIndex for
// what comes next, so callers set that first.
inline void loadLoadingScene(bool async) {
    SceneManager& sm = SceneManager::current();
    const std::string name = Tags::SceneName(Scene::LoadingScene);
    if (async)
        sm.loadSceneAsync(name);
    else
        sm.loadScene(name);
}

}  // namespace missionimpl
using namespace missionimpl;

/*
 * Drives one level by passing each mission event on to the objects listed in the scene file:
 * scripted characters, AI enemies, path followers and props. Waking prepares the camera, storm,
 * tutorial and reinforcements; the start button then leads, directly or through an opening
 * cut-scene, to a start that takes effect once. After that, kill reports can bring on a second
 * wave, and alerts widen the enemies' ranges and call in reinforcements. The finishing shot sets
 * the slow-motion flag, and from then on alerts are dropped. References are tested for null at
 * each use, because listed objects may vanish during play.
 */
#include "mission/LevelScript.hpp"

#include <algorithm>
#include <string>

#include "characters/AI.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/CommonCharacterBehaviour.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayManager.hpp"
#include "mission/SessionManager.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/path/PathFollower.hpp"
#include "platform/scene/TypeBuilder.hpp"
#include "platform/time/Time.hpp"
#include "platform/tween/Tweens.hpp"
#include "setpieces/CarBackupManager.hpp"
#include "setpieces/TutorialManager.hpp"
#include "util/SceneProps.hpp"
#include "weapon/WeaponBehaviourExtention.hpp"

using namespace platform;

namespace {

void aiEnableStep(AI& ai) { ai.EnableSetup(); }

// The goal handed over is the spot where the enemy already stands, so it is given nowhere to walk
// to.
void aiHoldPost(AI& ai) {
    ai.GoToPosition(ai.transform().position(), false);
    ai.SlowDown();
    // The freeze stops the brain's own routines, so the post pass is started after it: the
    // enemy keeps watching from where it stands while the finishing shot plays.
    ai.startRoutine(ai.StandWatch());
}

void assignFirstTutorialTask() {
    // Only the opening task is the level script's to report.
    TutorialManager::Report(TutorialTask::BeginMission);
}

// Accepts null, so a getComponent result can go straight in. A disabled component is treated just
// like a missing one.
bool liveBehaviour(const Behaviour* b) { return b && b->isActiveAndEnabled(); }

// Path followers are skipped in both directions, so a caller must switch the follower itself. That
// is what lets a backup run its route while its other behaviours are off.
void setBehavioursEnabled(GameObject& object, bool on) {
    for (Behaviour* b : object.getComponents<Behaviour>())
        if (!dynamic_cast<PathFollower*>(b)) b->setEnabled(on);
}

// The scope overlay of the weapon the player holds (the first one found when none is active).
GameObject* scopeOverlay() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    if (!gm) return nullptr;
    // The arsenal's object is searched by preference; the vitals object stands in when the
    // controller has no arsenal set.
    GameObject* root = nullptr;
    if (PlayerArsenal* a = gm->playerWeapons.get())
        root = &a->gameObject();
    else if (PlayerVitals* v = gm->fpsPlayerScript.get())
        root = &v->gameObject();
    if (!root) return nullptr;
    GameObject* any = nullptr;
    for (WeaponBehaviourExtention* ext : root->getComponentsInChildren<WeaponBehaviourExtention>(true)) {
        GameObject* overlay = ext->zoomScopeImage.get();
        if (!overlay) continue;
        if (ext->gameObject().activeInHierarchy()) return overlay;
        if (!any) any = overlay;
    }
    return any;
}

// What the enemy-reload cut-scene hides: the weapons and nothing else. The arsenal component sits
// on the rig's root with the camera, health and controls under it, so its own object is never the
// one: the object holding the weapons is, when it holds nothing but weapons, else the weapon drawn.
GameObject* weaponHolder() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    PlayerArsenal* a = gm ? gm->playerWeapons.get() : nullptr;
    if (!a) return nullptr;
    GameObject* weapon = a->currentWeapon();
    // With no weapon drawn, the one in the firstWeapon slot stands in for it.
    if (!weapon) weapon = a->weaponAt(a->firstWeapon);
    if (!weapon) return nullptr;
    Transform* parent = weapon->transform().parent();
    if (!parent || &parent->gameObject() == &a->gameObject()) return weapon;
    // A single child missing from weaponOrder rules the parent out. With two rifles and an arm
    // model under it, for example, only the weapon itself is returned and the arm model stays
    // visible.
    for (Transform* child : parent->children()) {
        const GameObject* g = &child->gameObject();
        const bool isWeapon = std::any_of(a->weaponOrder.begin(), a->weaponOrder.end(),
                                          [g](const Ref<GameObject>& w) { return w.get() == g; });
        if (!isWeapon) return weapon;
    }
    return &parent->gameObject();
}

}  // namespace

void LevelScript::CameraConstraint::describe(TypeBuilder<CameraConstraint>& t) {
    t.LS_FIELD(minX).LS_FIELD(maxX).LS_FIELD(minY).LS_FIELD(maxY);
}

// The method names are what scene events use to call in, as in "LevelScript.startGame", so
// renaming one means changing the level files too. Run state such as killCount and isSlowMotion is
// left out and begins at its header default.
void LevelScript::describe(TypeBuilder<LevelScript>& t) {
    t.LS_FIELD(FPSTransform)
        .LS_FIELD(TPSTransform)
        .LS_FIELD(EnemyTransform)
        .LS_FIELD(StartingCam)
        .LS_FIELD(isStartMoveCamera)
        .LS_FIELD(isThunderStormLevel)
        .LS_FIELD(ThunderStorm)
        .LS_FIELD(OverrideCameraConstraint)
        .LS_FIELD(constraint)
        .LS_FIELD(characters)
        .LS_FIELD(enemyBackupObjects)
        .LS_FIELD(sMs)
        .LS_FIELD(sm)
        .LS_FIELD(rotation)
        .LS_FIELD(AICharacters)
        .LS_FIELD(StartGameEnableObjects)
        .LS_FIELD(KillCountToEnable)
        .LS_FIELD(KillCountEnableObjects)
        .LS_FIELD(isDay)
        .LS_FIELD(OnStartGame)
        .LS_FIELD(OnGameStartCutScene)
        .LS_FIELD(OnAlert)
        .LS_FIELD(isHostageLevel)
        .LS_FIELD(isAlerted)
        .LS_FIELD(isEnemyBackup)
        .LS_FIELD(isBackupMoveToTransform)
        .LS_FIELD(isSighted)
        .LS_FIELD(isTarget)
        .LS_FIELD(HasCutscene)
        .LS_FIELD(enableCutScene1)
        .LS_FIELD(CutSceneObjects)
        .LS_FIELD(wave_warning)
        .method("OnClick_StartGame", &LevelScript::OnClick_StartGame)
        .method("startGame", &LevelScript::startGame)
        .method("alertAllcharacters", &LevelScript::alertAllcharacters)
        .method("UpdateKillCount", &LevelScript::UpdateKillCount)
        .method("CheckDetectorCount", &LevelScript::CheckDetectorCount)
        .method("OnDestinationReached", &LevelScript::OnDestinationReached)
        .method("SlowDownEnvironment", &LevelScript::SlowDownEnvironment)
        .method("StopRotation", &LevelScript::StopRotation)
        .method("stopsMs", &LevelScript::stopsMs)
        .method("EnemyReloadCutSceneTrigger", &LevelScript::EnemyReloadCutSceneTrigger)
        .method("ShowEnemyReloadCutScene", &LevelScript::ShowEnemyReloadCutScene)
        .method("HideEnemyReloadCutScene", &LevelScript::HideEnemyReloadCutScene);
}

// --- Creation --------------------------------------------------------------------------------

void LevelScript::awake() {
    // Entries whose object no longer exists are dropped along with the enemy reported. The
    // callback captures this, so the subscription is held in a member and must not outlive the
    // component.
    aiRemovedSub_ = AI::OnRemovedFromLevel.subscribe([this](AI* gone) {
        AICharacters.erase(std::remove_if(AICharacters.begin(), AICharacters.end(),
                                          [gone](const Ref<AI>& r) { return !r || r.get() == gone; }),
                           AICharacters.end());
    });
    // May be null: the storm then stays where the scene put it, and the starting camera is
    // switched off instead of moved.
    Transform* fire = FPSTransform.get();
    if (isThunderStormLevel)
        if (GameObject* storm = ThunderStorm.get()) {
            storm->setActive(true);
            if (fire) storm->transform().setPositionAndRotation(fire->position(), fire->rotation());
        }

    if (Transform* cam = StartingCam.get()) {
        // The camera takes the firing rotation at once and only its position is tweened. Without
        // an EnemyTransform the move begins where the camera already stands.
        if (isStartMoveCamera && fire) {
            const Vec3 from = EnemyTransform ? EnemyTransform->position() : cam->position();
            cam->setPositionAndRotation(from, fire->rotation());
            Tweens::move(*cam, fire->position(), kCameraMoveSeconds);
        } else {
            cam->gameObject().setActive(false);
        }
    }

    // The flag records the mode alone. The tutorial itself starts only if a TutorialManager sits
    // on this same object.
    isTutorial = Sniper::Constants::GetTutorialMode();
    // The pause button goes only where a tutorial actually runs: tutorial mode stays on until a
    // tutorial level is cleared, and other levels played meanwhile keep their way out.
    if (isTutorial)
        if (auto* tutorial = getComponent<TutorialManager>()) {
            if (GamePlayManager* gm = GamePlayManager::instance.get())
                if (GameObject* pause = gm->Pause_button.get()) pause->setActive(false);
            tutorial->setEnabled(true);
        }

    if (isEnemyBackup) startRoutine(warmUpBackupAI());
}

Routine LevelScript::warmUpBackupAI() {
    // Each enemy is switched on for a frame so that its set-up has run before it is needed.
    for (auto& r : AICharacters)
        if (AI* ai = r.get()) {
            // Off before the object goes live, so that the enemy does not set out along its route
            // during the warm-up.
            if (PathFollower* p = ai->getComponent<PathFollower>()) p->setEnabled(false);
            ai->gameObject().setActive(true);
        }
    // The lower bound keeps the wait from shrinking to nothing: a delta time of 0 still gives 1/60
    // s, while 0.04 gives 0.04 s. The wait is in real time, so the time scale does not stretch it.
    const float frame = std::max(Time::deltaTime(), 1.0f / 60.0f);
    co_await realSeconds(frame);
    for (auto& r : AICharacters)
        if (AI* ai = r.get()) {
            // The object goes off first and its follower is re-enabled afterwards, so the route is
            // ready for the next activation but does not start now.
            ai->gameObject().setActive(false);
            if (PathFollower* p = ai->getComponent<PathFollower>()) p->setEnabled(true);
        }
}

// --- Start -------------------------------------------------------------------------------------

void LevelScript::OnClick_StartGame() {
    // Here the start is only announced: started_ stays false until the cut-scene's end calls
    // startGame.
    if (HasCutscene) {
        OnGameStartCutScene.invoke();
        return;
    }
    startGame();
}

void LevelScript::startGame() {
    if (started_) {
        // An opening cut-scene that ends twice must not start the characters twice.
        Log::debug("LevelScript: '" + gameObject().name() + "' has already started");
        return;
    }
    // Set before any other work, so that a callback below which leads back here is turned away.
    started_ = true;
    if (auto* cars = gameObject().getComponent<CarBackupManager>()) cars->StartCarBehaviour();
    // These come on before the characters are walked, since a character under one of them passes
    // the liveBehaviour test only once it is active.
    for (auto& o : StartGameEnableObjects)
        if (GameObject* g = o.get()) g->setActive(true);
    assignFirstTutorialTask();

    const auto people = characters;  // a character may die while it starts (a timed death)
    for (auto& r : people)
        if (GameObject* g = r.get())
            if (auto* cb = g->getComponent<CharacterBehaviour>(); liveBehaviour(cb)) cb->startCharacterBehaviour();
    // Followers disabled at this point are passed over and stay still.
    for (auto& r : sMs)
        if (PathFollower* p = r.get(); p && p->enabled()) p->startFollowing();
    // Ranges and waypoints are written before the set-up step, so that it runs with the final
    // values. Inactive enemies receive the values too, but not the step.
    for (auto& r : AICharacters) {
        AI* ai = r.get();
        if (!ai) continue;
        if (isSighted) ai->shootRange = ai->attackRange = ai->listenRange = kAlertedRange;
        // An enemy without a waypoint group keeps none; the others are pointed at their own
        // wayPointHolder.
        if (ai->waypointGroup) ai->waypointGroup = ai->wayPointHolder;
        if (ai->gameObject().activeInHierarchy()) aiEnableStep(*ai);
    }
    OnStartGame.invoke();
    // Comes last, so that OnStartGame listeners have run and the characters are started before the
    // alert reaches them.
    if (isAlerted) alertAllcharacters();
}

// --- Alert -------------------------------------------------------------------------------------

void LevelScript::killScripted(GameObject& character) {
    auto* damage = character.getComponent<ScriptedCharacterDamage>();
    if (!damage) {
        Log::debug("LevelScript: '" + character.name() + "' has no ScriptedCharacterDamage to kill");
        return;
    }
    const Vec3 away(1.0f, 1.0f, 1.0f);
    // The kill is a 1000-point hit sent through the character's own damage component; the list of
    // characters is not edited here.
    damage->ApplyDamage(kScriptedKillDamage, away, away, transform().parent(), false, false, nullptr, 0.0f);
}

void LevelScript::alertAllcharacters() {
    // Covers late alerts as well, such as the one a second wave still has pending. A dropped alert
    // is not counted and does not raise OnAlert.
    if (isSlowMotion) return;
    ++alerts_;
    // Kills below report back and take their entries out of the list while we walk it.
    const auto people = characters;
    for (auto& r : people) {
        GameObject* g = r.get();
        // Checked for each entry in turn, because an earlier kill in this walk may have removed or
        // switched off a later character.
        if (!g || !g->activeInHierarchy()) continue;
        if (auto* common = g->getComponent<CommonCharacterBehaviour>(); liveBehaviour(common)) common->onAlert();
        // onAlert comes first, so a character that an alert kills still gets its reaction call
        // before the damage.
        if (auto* cb = g->getComponent<CharacterBehaviour>(); liveBehaviour(cb) && cb->isAlertHostageKilled)
            killScripted(*g);
    }
    // Inactive enemies are widened as well and so are already alerted when they come on. Those
    // with ignoreAlert keep their own ranges.
    for (auto& r : AICharacters)
        if (AI* ai = r.get(); ai && !ai->ignoreAlert)
            ai->shootRange = ai->attackRange = ai->listenRange = kAlertedRange;
    if (isEnemyBackup)
        for (auto& r : enemyBackupObjects) {
            GameObject* g = r.get();
            if (!g) continue;
            const bool run = isBackupMoveToTransform;
            if (run) {
                // Done before the activation below, so that an inactive backup comes on with
                // nothing but its follower enabled. OnDestinationReached gives it the other
                // behaviours back.
                setBehavioursEnabled(*g, false);
                if (PathFollower* p = g->getComponent<PathFollower>()) p->setEnabled(true);
            }
            g->setActive(true);
            // Cross-faded once live, so that switching on does not reset the clip.
            if (run)
                for (Transform* child : g->transform().children())
                    if (auto* anim = child->gameObject().getComponent<Animation>()) {
                        anim->crossFade("run");
                        break;
                    }
        }
    // Raised after ranges and reinforcements are in place, so listeners find the level already
    // alerted.
    OnAlert.invoke();
}

void LevelScript::OnDestinationReached(GameObject* backup) {
    if (!backup) return;
    PathFollower* p = backup->getComponent<PathFollower>();
    if (p) p->stop();
    // The behaviours are re-enabled while the object is off, so they come to life together on the
    // last line. By then the follower, which setBehavioursEnabled leaves alone, has been disabled
    // separately and cannot resume the route.
    backup->setActive(false);
    setBehavioursEnabled(*backup, true);
    if (p) p->setEnabled(false);
    backup->setActive(true);
}

// --- Kills -------------------------------------------------------------------------------------

int LevelScript::killTarget() const {
    // The controller's figure takes precedence; without a controller the target is looked up by
    // the current level number.
    if (GamePlayManager* gm = GamePlayManager::instance.get()) return gm->killTarget();
    return SingleSceneTemplate::EconomyManager::KillCount(SessionManager::currentLevelNumber);
}

void LevelScript::UpdateKillCount() {
    // An exact match, not a threshold: with 5 set, counts 4 and 6 do nothing. The caller must
    // therefore raise killCount before calling, and call once for each value.
    if (killCount != KillCountToEnable) return;
    for (auto& r : KillCountEnableObjects) {
        GameObject* g = r.get();
        if (!g) continue;
        g->setActive(true);
        // startGame passes over characters that are not live, so a member switched on only now
        // needs its own start.
        if (auto* cb = g->getComponent<CharacterBehaviour>()) cb->startCharacterBehaviour();
    }
    // The two routines run side by side on different clocks. At half time scale the banner still
    // goes after 3 real seconds, while the alert takes 8.
    startRoutine(waveWarning());
    startRoutine(alertAfterWave());
}

Routine LevelScript::waveWarning() {
    if (GameObject* w = wave_warning.get()) w->setActive(true);
    co_await realSeconds(kWaveWarningSeconds);
    // The reference is read again because the banner may have gone during the wait.
    if (GameObject* w = wave_warning.get()) w->setActive(false);
}

Routine LevelScript::alertAfterWave() {
    co_await seconds(kWaveAlertSeconds);
    alertAllcharacters();
}

void LevelScript::CheckDetectorCount(GameObject* character) {
    if (!character) return;
    auto* cb = character->getComponent<CharacterBehaviour>();
    if (!cb || !cb->isDetectorKilled) return;
    // Applies only while kills are short of the target: with a target of 5, the character dies at
    // a count of 4 and is spared at 5.
    if (killCount < killTarget()) killScripted(*character);
}

void LevelScript::removeCharacter(GameObject* character) {
    // Erasing shifts the entries, which is why loops that can end in a death walk a copy of the
    // list.
    characters.erase(std::remove_if(characters.begin(), characters.end(),
                                    [character](const Ref<GameObject>& r) { return !r || r.get() == character; }),
                     characters.end());
}

// --- Finishing shot ----------------------------------------------------------------------------

void LevelScript::SlowDownEnvironment() {
    // Set first, so that an alert raised by any step below is already ignored.
    isSlowMotion = true;
    if (GamePlayManager* gm = GamePlayManager::instance.get())
        if (GameObject* m = gm->minimap.get()) m->setActive(false);
    const auto people = characters;
    for (auto& r : people)
        if (GameObject* g = r.get())
            if (auto* cb = g->getComponent<CharacterBehaviour>(); liveBehaviour(cb)) cb->SlowDown();
    // The new speed is worked out from the current one: a route running at 3.5 goes on at 0.5. The
    // single follower sm is paused outright instead.
    for (auto& r : sMs)
        if (PathFollower* p = r.get(); p && p->enabled()) p->setSpeed(p->speed / kSlowDownFactor);
    if (PathFollower* p = sm.get()) p->pause();
    for (auto& r : AICharacters) {
        AI* ai = r.get();
        if (!ai) continue;
        // The patrol settings are cleared on inactive enemies too, so that one switched on later
        // has no patrol to take up; only active ones are told to hold their post.
        ai->standWatch = true;
        ai->waypointGroup = nullptr;
        ai->patrolOnce = false;
        ai->walkOnPatrol = false;
        if (ai->gameObject().activeInHierarchy()) aiHoldPost(*ai);
    }
    // The argument is a speed: a seventh of the prop's own here, and 0 in StopRotation.
    for (auto& r : rotation)
        if (Rotate* rot = r.get()) rot->StopRotation(rot->speed / kSlowDownFactor);
}

void LevelScript::StopRotation() {
    for (auto& r : rotation)
        if (Rotate* rot = r.get()) rot->StopRotation(0.0f);
}

// Disabled followers are left as they are, and sm is not touched.
void LevelScript::stopsMs() {
    for (auto& r : sMs)
        if (PathFollower* p = r.get(); p && p->enabled()) p->stop();
}

// --- Enemy-reload cut-scene --------------------------------------------------------------------

void LevelScript::EnemyReloadCutSceneTrigger() {
    // Only this entry point looks at the flag; ShowEnemyReloadCutScene called directly plays
    // regardless.
    if (enemyReloadCutsceneTriggered) return;
    enemyReloadCutsceneTriggered = true;
    if (enableCutScene1) ShowEnemyReloadCutScene();
}

void LevelScript::ShowEnemyReloadCutScene() {
    // Looked up before the holder goes: the overlay belongs to the weapon in hand.
    GameObject* overlay = scopeOverlay();
    if (GameObject* holder = weaponHolder()) holder->setActive(false);
    // Reads the overlay's own switch, because the holder has just been hidden and a hierarchy test
    // would report an overlay beneath it as off.
    wasZoomed = overlay && overlay->activeSelf();
    if (overlay) overlay->setActive(false);
    for (auto& r : CutSceneObjects)
        if (GameObject* g = r.get()) g->setActive(true);
}

void LevelScript::HideEnemyReloadCutScene() {
    // The weapon comes back first, so that scopeOverlay finds it active and returns its overlay
    // rather than the fallback.
    if (GameObject* holder = weaponHolder()) holder->setActive(true);
    if (wasZoomed)
        if (GameObject* overlay = scopeOverlay()) overlay->setActive(true);
    for (auto& r : CutSceneObjects)
        if (GameObject* g = r.get()) g->setActive(false);
}

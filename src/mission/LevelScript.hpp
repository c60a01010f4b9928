#pragma once
// One level of the gameplay scene. It sits on the level's root object (under "Levels", one per
// global level number, kept inactive until the mission controller opens it) and describes the
// level to the rest of the game: firing position, day or night, target or hostage level, look
// limits. It also scripts the run: the start, the level-wide alert, the second wave, detector
// kills, the slow-down of the finishing shot and the one-time enemy-reload cut-scene.
//
// What a level file gives this component (field names as in the scene file):
//
//   FPSTransform            "./FirePosition" - where the player stands and faces. Required.
//   TPSTransform            second viewpoint the weapon uses at start (optional).
//   isDay                   day (true) or night lighting.
//   isTarget                the level opens with a target dossier (UI/Dossiers/DossierN).
//   isHostageLevel          a hostage level; the root object then also carries the hostage
//                           component (HostageMechanism), next to this one.
//   isAlerted               the level starts alerted: alertAllcharacters() right after start.
//   isSighted               AI enemies see and hear from anywhere (ranges 1000) from the start.
//   characters              every scripted person of the level whose death or escape matters:
//                           the objects carrying CharacterBehaviour + ScriptedCharacterDamage.
//                           Each one's ScriptedCharacterDamage.OnDie must be wired to
//                           "GamePlayManager.ScriptedCharacterDamage_onDie" (path to the scene's
//                           controller, e.g. "GameManager#GamePlayManager"), or its death is not
//                           counted. Entries are removed as they die.
//   AICharacters            the level's AI enemies (objects with AI + CharacterDamage); their
//                           deaths reach the controller by themselves.
//   sMs                     path followers of characters and vehicles on routes; enabled ones
//                           start when the mission starts. sm: one more, paused by the slow-down.
//   rotation                Rotate props slowed and stopped with the finishing shot.
//   StartGameEnableObjects  objects (kept inactive in the file) switched on at mission start.
//   KillCountToEnable,      the second wave: when the kill counter reaches exactly this number,
//   KillCountEnableObjects  these (inactive) objects are switched on and started, wave_warning
//   wave_warning            (an inactive banner) shows for 3 s of real time, and the whole level
//                           is alerted 4 s later. Leave KillCountToEnable at 0 for no wave.
//   isEnemyBackup,          reinforcements: enemyBackupObjects (inactive) are switched on when
//   enemyBackupObjects,     the level is alerted; with isBackupMoveToTransform they first run
//   isBackupMoveToTransform along their own PathFollower (wire its onPathEnd to
//                           "LevelScript.OnDestinationReached" with the object as argument).
//   HasCutscene,            an opening cut-scene: OnGameStartCutScene is raised instead of the
//   OnGameStartCutScene     start, and the cut-scene's end calls "LevelScript.startGame".
//   OnStartGame, OnAlert    scene events raised at start and on every alert.
//   isStartMoveCamera,      opening camera move from EnemyTransform to FPSTransform over 8 s.
//   StartingCam, EnemyTransform
//   isThunderStormLevel,    storm effect placed at the firing position.
//   ThunderStorm
//   OverrideCameraConstraint, constraint {minX, maxX, minY, maxY}: look limits for this level.
//   enableCutScene1,        the enemy-reload cut-scene (at most once per run of the game) and
//   CutSceneObjects         its (inactive) objects.
//
// The number of countable kills the level provides (enemies of `characters` that count, AI
// enemies, wave members, destroyed vehicles and drones) must equal the catalogue's
// enemiesToKill for the level.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class PathFollower;
}
class AI;
class Rotate;

class LevelScript : public platform::Behaviour {
public:
    // Look limits handed to the look controls when the level overrides them.
    struct CameraConstraint {
        float minX = -360.0f, maxX = 360.0f;
        float minY = -85.0f, maxY = 85.0f;
        static void describe(platform::TypeBuilder<CameraConstraint>& t);
    };

    static constexpr float kCameraMoveSeconds = 8.0f;
    static constexpr float kWaveWarningSeconds = 3.0f;  // real time
    static constexpr float kWaveAlertSeconds = 4.0f;    // scaled time
    static constexpr float kScriptedKillDamage = 1000.0f;
    static constexpr float kAlertedRange = 1000.0f;
    static constexpr float kSlowDownFactor = 7.0f;

    // --- Placement and look ----------------------------------------------------------------------
    platform::Ref<platform::Transform> FPSTransform;
    platform::Ref<platform::Transform> TPSTransform;
    platform::Ref<platform::Transform> EnemyTransform;
    platform::Ref<platform::Transform> StartingCam;
    bool isStartMoveCamera = false;
    bool isThunderStormLevel = false;
    platform::Ref<platform::GameObject> ThunderStorm;
    bool OverrideCameraConstraint = false;
    CameraConstraint constraint;

    // --- The level's people, routes and props ----------------------------------------------------
    std::vector<platform::Ref<platform::GameObject>> characters;
    std::vector<platform::Ref<platform::GameObject>> enemyBackupObjects;
    std::vector<platform::Ref<platform::PathFollower>> sMs;
    platform::Ref<platform::PathFollower> sm;
    std::vector<platform::Ref<Rotate>> rotation;
    std::vector<platform::Ref<AI>> AICharacters;
    std::vector<platform::Ref<platform::GameObject>> StartGameEnableObjects;
    int KillCountToEnable = 0;
    std::vector<platform::Ref<platform::GameObject>> KillCountEnableObjects;
    int killCount = 0;

    // --- Flags -------------------------------------------------------------------------------------
    bool isDay = true;
    bool isHostageLevel = false;
    bool isAlerted = false;
    bool isEnemyBackup = false;
    bool isBackupMoveToTransform = false;
    bool isSighted = false;
    bool isTarget = false;
    bool HasCutscene = false;
    bool enableCutScene1 = false;
    std::vector<platform::Ref<platform::GameObject>> CutSceneObjects;
    platform::Ref<platform::GameObject> wave_warning;
    bool isTutorial = false;
    bool isSlowMotion = false;
    bool wasZoomed = false;
    // Never cleared: the enemy-reload cut-scene plays at most once per run of the game.
    static inline bool enemyReloadCutsceneTriggered = false;

    // --- Scene events ------------------------------------------------------------------------------
    platform::SceneEvent<> OnStartGame;
    platform::SceneEvent<> OnGameStartCutScene;
    platform::SceneEvent<> OnAlert;

    // --- Operations ----------------------------------------------------------------------------------
    void OnClick_StartGame();
    void startGame();
    void alertAllcharacters();
    // After each counted kill: the second wave starts on the exact kill number.
    void UpdateKillCount();
    void CheckDetectorCount(platform::GameObject* character);
    void OnDestinationReached(platform::GameObject* backup);
    void SlowDownEnvironment();
    void StopRotation();
    void stopsMs();
    void EnemyReloadCutSceneTrigger();
    void ShowEnemyReloadCutScene();
    void HideEnemyReloadCutScene();

    // Removes a dead character from `characters` (and any entry whose object is gone).
    void removeCharacter(platform::GameObject* character);

    bool started() const { return started_; }
    int alertCount() const { return alerts_; }

    void awake() override;

    static void describe(platform::TypeBuilder<LevelScript>& t);

private:
    void killScripted(platform::GameObject& character);
    int killTarget() const;
    platform::Routine warmUpBackupAI();
    platform::Routine waveWarning();
    platform::Routine alertAfterWave();

    bool started_ = false;
    int alerts_ = 0;
    platform::Subscription aiRemovedSub_;  // an enemy that leaves the level alive leaves AICharacters
};

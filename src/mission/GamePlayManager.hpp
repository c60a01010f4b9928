#pragma once
// The controller of the gameplay scene: places the player at the level's firing position with
// the equipped gun, opens the level, starts it when the objective is accepted, relays HUD input
// and weapon readouts, pauses, runs the level-end sequence and carries out the result screens'
// retry, home and next. It also keeps the outcome rules: what each death, escape, crash and
// missed shot reported by the level means for the mission (a counted kill, a failure with its
// message, or nothing). The shot that makes the last required kill is handed to the slow bullet
// and the kill camera; a fatal hit on the player freezes the game and offers a revive for a
// rewarded video, which also pays the level-complete screen's double reward.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mission/SingleSceneTemplateConstants.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/kit/PlayerVitals.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/scene/Describe.hpp"

class LevelScript;
class GamePlayUIManager;
class ObjectiveScreen;
class InputControl;
class HeaderFooter;
class PauseScrene;
class LevelCompleteFail;
class WeaponBehavior;
class KillCamSequence;
class HostageMechanism;
namespace platform {
class ImpactEffects;
}

class GamePlayManager : public platform::Behaviour {
public:
    static inline platform::Ref<GamePlayManager> instance;

    // --- Scene references ------------------------------------------------------------------
    std::vector<platform::Ref<platform::GameObject>> levelsArr;  // by global level number
    std::vector<platform::Ref<platform::GameObject>> Targets;    // dossier panels, by global level number
    platform::Ref<platform::GameObject> playerRigRoot;
    platform::Ref<platform::PlayerVitals> fpsPlayerScript;
    platform::Ref<platform::PlayerArsenal> playerWeapons;
    platform::Ref<InputControl> inputControlHandler;  // takes the HUD's fire and reload buttons
    platform::Ref<GamePlayUIManager> gamePlayUIManager;
    platform::Ref<ObjectiveScreen> objectiveScript;
    platform::Ref<HeaderFooter> headerFooterScript;
    platform::Ref<PauseScrene> pauseScript;
    platform::Ref<LevelCompleteFail> levelCompleteScript;
    platform::Ref<LevelCompleteFail> levelFailScript;
    platform::SkyMaterial daySkyBox = platform::SkyMaterial::day();
    platform::SkyMaterial nightSkyBox = platform::SkyMaterial::night();
    std::string soundGroup = "Sound";  // mixer groups behind "SoundVolume" and "MusicVolume"
    std::string musicGroup = "Music";
    platform::Ref<platform::AudioSource> Breathing;
    std::shared_ptr<platform::AudioClip> BreathIn;
    std::shared_ptr<platform::AudioClip> BreathOut;
    platform::Ref<platform::GameObject> Pause_button;
    platform::Ref<platform::GameObject> Pause_bg;
    platform::Ref<platform::GameObject> MiniMap_obj;
    platform::Ref<platform::GameObject> minimap;
    platform::Ref<platform::GameObject> blur_image;
    platform::Ref<platform::GameObject> Death_Camera;
    platform::Ref<platform::GameObject> DeathCam;
    std::vector<platform::Ref<platform::GameObject>> Weapons;  // death-view object per gun (gun index - 1)
    platform::Ref<platform::GameObject> reviveDialog;
    platform::Ref<platform::GameObject> RewardDoubleButton;
    platform::Ref<platform::GameObject> MainCamera;
    platform::Ref<platform::AudioSource> EnemyInBound;
    // The scope overlay; hidden during the death view and reopened on revive if it was up.
    platform::Ref<platform::GameObject> zoomScopeImage;

    // --- Mission state -----------------------------------------------------------------------
    platform::Ref<LevelScript> currentLevelScript;
    bool isLevelEnd = false;
    bool InLevCRonce = false;
    bool isLastBulletFired = false;
    bool CutSceneRunning = false;
    bool playerDeathAk = false;
    bool isRevive = false;
    bool zoomedBeforeDying = false;
    bool sniperDeath = false;
    bool PreDeathCheckInProgress = false;

    // --- Events ------------------------------------------------------------------------------
    static inline platform::Event<> OnStartGamePlay;
    static inline platform::Delegate<bool(platform::GameObject*)> onWrongEnemyKilled;
    static inline platform::Event<> OnGamePlayBtnEvent;
    static inline platform::Event<> OnRestartEvent;
    static inline platform::Event<> OnHomeBtnEvent;
    // Raised after every counted kill; the scene wires it to the kill-confirmation voice.
    platform::SceneEvent<> OnKillCounted;

    // --- Operations ----------------------------------------------------------------------------
    // The level-end sequence; only the first one started in a mission proceeds.
    platform::Routine LevelEndCR(float delay, bool isLevelComplete);
    void startLevelEnd(float delay, bool isLevelComplete);
    static int PreviousLevel(int chapterIndex);
    void OnEnableSCOPE();
    void OnDisableSCOPE();
    void OnUpdateKillCount();
    void LoadDayNightSettings();
    void FireRtotaionInit();
    // The global level number this mission plays (clamped into the level objects).
    int levelNumber() const;

    // Counts one kill from outside the rules (tests, the bot) and ends the mission a second later
    // once the target is met; ignored after the outcome is decided.
    void countKill();
    int killTarget() const;
    // The failure message chosen so far ("" while none is).
    const std::string& failHint() const { return failHint_; }

    // --- Outcome rules -------------------------------------------------------------------------
    using LevelFailHintEnum = SingleSceneTemplate::Constants::LevelFailHintEnum;
    static constexpr float kOutcomeDelay = 5.0f;
    static constexpr float kEscapeDelay = 3.0f;
    static constexpr float kReachedSafetyDelay = 2.0f;
    static constexpr float kWastedBulletDelay = 1.5f;

    // Counts one kill: true once the level's target is reached.
    bool EnemyKillCOuntHelper();
    void ScriptedCharacterDamage_onDie(platform::GameObject* character);
    void CharacterDamage_OnCharacterDied();
    void JeepDestoyed();
    void DroneDestroyed();
    void CharacterBehaviour_OnCharacterEscaped(platform::GameObject* character);
    void SimpleVehicle_OnEnemyCarEscaped();
    void BurstTire_OnEnemyCarAccident();
    void Drone_OnCaught();

    // --- Handlers ------------------------------------------------------------------------------
    void ObjectiveScreen_onOBJbuttonclick(platform::GameObject* button);
    void GamePlayUIManager_OnPauseBtnEvent();
    void PauseScrene_onPausebuttonclick(platform::GameObject* button);
    void LevelCompleteFail_OnLevelEndBtnEvent(platform::GameObject* button);
    void GamePlayUIManager_OnButtonDown(platform::GameObject* button);
    void GamePlayUIManager_OnButtonUp(platform::GameObject* button);
    void WeaponBehavior_onBulletsUpdate(int total, int left);
    void WeaponBehavior_onFireOneShot();
    void WeaponBehavior_OnFirstShotMissed();
    void SliderController_OnUpdateXFactor(const std::string& text);

    // --- Finishing shot --------------------------------------------------------------------------
    // The weapon offers each hit on a person or drone; true: the shot is taken over by the slow
    // bullet and the weapon must not land it itself.
    bool WeaponBehavior_BulletTimeEffect(platform::ImpactEffects* effects, WeaponBehavior* weapon,
                                         const platform::RaycastHit& hit, platform::GameObject* bullet, float damage,
                                         platform::Vec3 direction, platform::Vec3 playerPosition,
                                         platform::Transform* shooter, bool isPlayer, bool isExplosion);
    // Whether a hit with `damage` would be the finishing shot (no side effects).
    bool qualifiesForBulletTime(const platform::RaycastHit& hit, float damage) const;
    platform::Routine BulletTimeEffectCompleted(platform::Ref<WeaponBehavior> weapon);
    platform::Routine BlurEffect();
    // Waits for the bullet to close on its target, then the crawl and the kill camera.
    void Death_timer(platform::Transform* bullet, platform::Transform* target);
    static constexpr float kMuzzleFlashHideSeconds = 0.4f;
    static constexpr float kBlurSeconds = 0.1f;
    // The kill camera sits this far in front of the victim, looking back at it.
    static constexpr float kKillCamDistance = 3.0f;
    platform::GameObject* killCamPivot() const { return killCamPivot_.get(); }

    // --- Death, revive and video rewards -------------------------------------------------------
    void FPSPlayer_OnUpdateHealth(float hitPoints);
    void AboutToDie(float hitPoints);
    void OnPlayerDeath_Sniper();
    void OnPlayerDeath_PreCheck();
    platform::Routine PreDeathCheck();
    void OnClick_ShowVideoToRevive();
    void ReviveButtonClick();
    void OnClick_CloseReviveDialog();
    void CloseCanvasRevive();
    void OnPlayerDeath_AK();
    void RewardButtonClick();
    void WatchVideoCall();
    void ReviveCallBack();
    void ResumeSnipers();
    void RewardDouble();
    void UpdateRewardAnim();
    void WatchVideoToSkipLevel();
    static constexpr float kReviveDialogDelay = 1.0f;  // real seconds
    static constexpr float kSnipersResumeDelay = 3.0f;
    static constexpr float kRewardAnimDelay = 1.0f;
    static constexpr float kPlayerSliverHitPoints = 1.1f;
    // The reward a completed rewarded video pays: the one last asked for, once.
    enum class PendingReward { None, Revive, DoubleReward };
    PendingReward pendingReward() const { return pendingReward_; }

    // Leaving the mission (a result or pause screen's retry, home or next, the skip-level video)
    // happens once: true for the first press and for the other handlers of that same press.
    bool takeResultAction();
    // The stored selection names a level this scene has no object for; no mission is played.
    bool refused() const { return refused_; }

    void awake() override;
    // The mission's own level, built with the scene; the others wait as empty lines.
    void deferredContentNeeded(std::vector<platform::GameObject*>& out) override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    static void describe(platform::TypeBuilder<GamePlayManager>& t);

private:
    platform::GameObject* targetDossier() const;
    bool isTargetLevel() const;
    void startGamePlay();
    void beginMission();
    void showHud(bool on);
    void setObjectiveScreen(bool on);
    void setHeader(bool on);
    void setWeaponCamera(bool on);
    void leaveMission(bool addKills);
    void onBackKey();
    void refreshAmmoReadout();
    void setPlayerControls(bool on);
    InputControl* inputControls() const;  // the scene's, or the one on the player rig
    platform::Routine updateGameplayUICR();
    platform::Routine startAfterDossier();
    platform::Routine closeDossierOnResume();
    platform::Routine alertAfterFirstShot();
    platform::Routine unpauseMusicAfterAlert(float seconds);
    void setFailHint(LevelFailHintEnum hint);
    void Fail(LevelFailHintEnum hint, float delay);
    void Count(float delay);
    HostageMechanism* hostageMechanism() const;
    KillCamSequence* killCamSequence();
    void KillCam_OnFinished(bool reached);
    platform::Routine settleFinishingShot(bool reached);
    platform::GameObject* scopeOverlay() const;
    platform::GameObject* deathViewWeapon() const;
    platform::Routine resumeSnipersLater();
    platform::Routine rewardAnimLater();

    std::string failHint_;
    platform::Ref<platform::GameObject> killCamPivot_;
    PendingReward pendingReward_ = PendingReward::None;
    bool rewardDoubled_ = false;
    bool refused_ = false;
    int64_t resultActionFrame_ = -1;

    std::vector<platform::Subscription> subs_;
};

#include "mission/GamePlayManager.hpp"

#include <algorithm>
#include <string>

#include "ads/VornAdSdkHelper.hpp"
#include "audio/SoundManager.hpp"
#include "characters/CharacterBehaviour.hpp"
#include "characters/AI.hpp"
#include "characters/CharacterDamage.hpp"
#include "characters/LocationDamageModified.hpp"
#include "characters/ScriptedCharacterDamage.hpp"
#include "economy/Constants.hpp"
#include "mission/GamePlayUIManager.hpp"
#include "mission/HeaderFooter.hpp"
#include "mission/LevelCompleteFail.hpp"
#include "mission/LevelData.hpp"
#include "mission/LevelScript.hpp"
#include "mission/ObjectiveScreen.hpp"
#include "mission/PauseScrene.hpp"
#include "mission/SessionManager.hpp"
#include "mission/TextWrap.hpp"
#include "mission/SingleSceneTemplateConstants.hpp"
#include "mission/SingleSceneTemplateEconomyManager.hpp"
#include "platform/anim/Animation.hpp"
#include "platform/anim/Animator.hpp"
#include "platform/audio/AudioMixer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/scene/Registry.hpp"
#include "platform/scene/SceneManager.hpp"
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
#include "setpieces/SimpleVehicle.hpp"
#include "setpieces/HostageMechanism.hpp"
#include "util/Saturating.hpp"
#include "weapon/InputControl.hpp"
#include "weapon/LaserScopeCSharp.hpp"
#include "weapon/SliderController.hpp"
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponBehaviourExtention.hpp"
#include "util/Saturating.hpp"


using namespace platform;
using Sniper::Constants;
using Tags = SingleSceneTemplate::Constants;
using Scene = SingleSceneTemplate::Constants::SceneNameEnum;
using Economy = SingleSceneTemplate::EconomyManager;

namespace {

constexpr float kDossierCloseSeconds = 1.3f;
constexpr float kAlertAfterShotSeconds = 2.0f;
constexpr float kHideLevelSeconds = 1.0f;

std::string missionNumber() { return std::to_string(SessionManager::currentLevelNumber + 1); }

void setActive(const Ref<GameObject>& o, bool on) {
    if (auto* g = o.get()) g->setActive(on);
}

template <class C>
void setActive(const Ref<C>& c, bool on) {
    if (auto* p = c.get()) p->gameObject().setActive(on);
}

bool tagged(GameObject* button, const std::string& tag) { return button && button->compareTag(tag); }

GameObject* taggedDescendant(GameObject& root, const std::string& tag) {
    for (Transform* child : root.transform().children()) {
        GameObject& g = child->gameObject();
        if (g.compareTag(tag)) return &g;
        if (GameObject* found = taggedDescendant(g, tag)) return found;
    }
    return nullptr;
}

void loadLoadingScene(bool async) {
    SceneManager& sm = SceneManager::current();
    const std::string name = Tags::SceneName(Scene::LoadingScene);
    if (async) sm.loadSceneAsync(name);
    else sm.loadScene(name);
}

}  // namespace

void GamePlayManager::describe(TypeBuilder<GamePlayManager>& t) {
    t.LS_FIELD(levelsArr)
        .LS_FIELD(Targets)
        .LS_FIELD(playerRigRoot)
        .LS_FIELD(fpsPlayerScript)
        .LS_FIELD(playerWeapons)
        .LS_FIELD(inputControlHandler)
        .LS_FIELD(gamePlayUIManager)
        .LS_FIELD(objectiveScript)
        .LS_FIELD(headerFooterScript)
        .LS_FIELD(pauseScript)
        .LS_FIELD(levelCompleteScript)
        .LS_FIELD(levelFailScript)
        .LS_FIELD(daySkyBox)
        .LS_FIELD(nightSkyBox)
        .LS_FIELD(soundGroup)
        .LS_FIELD(musicGroup)
        .LS_FIELD(Breathing)
        .LS_FIELD(BreathIn)
        .LS_FIELD(BreathOut)
        .LS_FIELD(Pause_button)
        .LS_FIELD(Pause_bg)
        .LS_FIELD(MiniMap_obj)
        .LS_FIELD(minimap)
        .LS_FIELD(blur_image)
        .LS_FIELD(Death_Camera)
        .LS_FIELD(DeathCam)
        .LS_FIELD(Weapons)
        .LS_FIELD(reviveDialog)
        .LS_FIELD(RewardDoubleButton)
        .LS_FIELD(MainCamera)
        .LS_FIELD(EnemyInBound)
        .LS_FIELD(zoomScopeImage)
        .method("OnClick_ShowVideoToRevive", &GamePlayManager::OnClick_ShowVideoToRevive)
        .method("OnClick_CloseReviveDialog", &GamePlayManager::OnClick_CloseReviveDialog)
        .method("CloseCanvasRevive", &GamePlayManager::CloseCanvasRevive)
        .method("RewardButtonClick", &GamePlayManager::RewardButtonClick)
        .method("OnPlayerDeath_Sniper", &GamePlayManager::OnPlayerDeath_Sniper)
        .method("OnEnableSCOPE", &GamePlayManager::OnEnableSCOPE)
        .method("OnDisableSCOPE", &GamePlayManager::OnDisableSCOPE)
        .method("FireRtotaionInit", &GamePlayManager::FireRtotaionInit)
        .method("WatchVideoCall", &GamePlayManager::WatchVideoCall)
        .method("WatchVideoToSkipLevel", &GamePlayManager::WatchVideoToSkipLevel)
        .LS_FIELD(OnKillCounted)
        .method("countKill", &GamePlayManager::countKill)
        .method("ScriptedCharacterDamage_onDie", &GamePlayManager::ScriptedCharacterDamage_onDie)
        .method("CharacterDamage_OnCharacterDied", &GamePlayManager::CharacterDamage_OnCharacterDied)
        .method("JeepDestoyed", &GamePlayManager::JeepDestoyed)
        .method("DroneDestroyed", &GamePlayManager::DroneDestroyed)
        .method("CharacterBehaviour_OnCharacterEscaped", &GamePlayManager::CharacterBehaviour_OnCharacterEscaped)
        .method("SimpleVehicle_OnEnemyCarEscaped", &GamePlayManager::SimpleVehicle_OnEnemyCarEscaped)
        .method("BurstTire_OnEnemyCarAccident", &GamePlayManager::BurstTire_OnEnemyCarAccident)
        .method("Drone_OnCaught", &GamePlayManager::Drone_OnCaught)
        .method("WeaponBehavior_OnFirstShotMissed", &GamePlayManager::WeaponBehavior_OnFirstShotMissed);
}

// --- Mission start ---------------------------------------------------------------------------

int GamePlayManager::PreviousLevel(int chapterIndex) {
    int sum = 0;
    for (int i = 0; i < chapterIndex; ++i) sum += Constants::GetLevelsInChapter(i);
    return sum;
}

int GamePlayManager::levelNumber() const { return SessionManager::currentLevelNumber; }

void GamePlayManager::deferredContentNeeded(std::vector<GameObject*>& out) {
    // The same choice awake() makes a moment later; built in the load, a damaged level stops the
    // load with the file's name instead of opening a mission without its level.
    SessionManager::SetLevelFromStoredSelection();
    const int n = levelNumber();
    if (n >= 0 && n < static_cast<int>(levelsArr.size()))
        if (GameObject* level = levelsArr[static_cast<size_t>(n)].get()) out.push_back(level);
}

void GamePlayManager::awake() {
    instance = this;
    SessionManager::SetLevelFromStoredSelection();

    const int n = levelNumber();
    GameObject* levelObject = n >= 0 && n < static_cast<int>(levelsArr.size()) ? levelsArr[static_cast<size_t>(n)].get() : nullptr;
    if (levelsArr.empty()) Log::warning("GamePlayManager: the scene lists no level objects");
    if (!levelObject && !levelsArr.empty()) {
        // The catalogue lists more levels than this scene holds. Playing another level in its
        // place would pay that level's reward against the wrong briefing and kill target.
        refused_ = true;
        SessionManager::RefuseStoredSelection();
        Log::error("level " + std::to_string(n + 1) + " (chapter " + std::to_string(SessionManager::currentChapter) +
                   ", level " + std::to_string(Constants::GetCurrentLevelSelected()) +
                   ") is not in the gameplay scene; back to the menu");
        return;
    }

    if (GameObject* sm = gameObject().engine()->findWithTag("SoundManager")) {
        const auto& children = sm->transform().children();
        if (!children.empty())
            if (auto* src = children.front()->gameObject().getComponent<AudioSource>()) src->volume = 0.0f;
    }
    if (!Economy::loadGameEconomy()) Log::warning("game data: " + Economy::lastError());
    Analytics::designEvent("User_Started_" + missionNumber());

    LevelScript* script = levelObject ? levelObject->getComponent<LevelScript>() : nullptr;
    if (auto* rig = playerRigRoot.get(); rig && script && script->FPSTransform) {
        rig->transform().setPosition(script->FPSTransform->position());
        rig->transform().setRotation(script->FPSTransform->rotation());
    }
    if (auto* vitals = fpsPlayerScript.get()) setActive(vitals->weaponCameraObj, false);
    setObjectiveScreen(true);
    setHeader(true);
    // A target level opens its dossier beside the briefing.
    if (script && script->isTarget)
        if (GameObject* dossier = targetDossier()) dossier->setActive(true);

    SessionManager::currentSelectedGunIndex = Constants::GetCurrentWeapon() + 1;
    if (auto* arsenal = playerWeapons.get()) arsenal->firstWeapon = SessionManager::currentSelectedGunIndex;
}

void GamePlayManager::onEnable() {
    subs_.clear();
    subs_.push_back(AdService::onRewardedVideoCompleted.subscribe([this](int) { WatchVideoCall(); }));
    subs_.push_back(PlayerVitals::OnHit.subscribe([this](float hp) { FPSPlayer_OnUpdateHealth(hp); }));
    subs_.push_back(PlayerVitals::OnAboutToDie.subscribe([this](float hp) { AboutToDie(hp); }));
    subs_.push_back(GamePlayUIManager::OnButtonDown.subscribe([this](GameObject* b) { GamePlayUIManager_OnButtonDown(b); }));
    subs_.push_back(GamePlayUIManager::OnButtonUp.subscribe([this](GameObject* b) { GamePlayUIManager_OnButtonUp(b); }));
    subs_.push_back(GamePlayUIManager::OnPauseBtnEvent.subscribe([this] { GamePlayUIManager_OnPauseBtnEvent(); }));
    subs_.push_back(LevelCompleteFail::OnLevelEndBtnEvent.subscribe(
        [this](GameObject* b) { LevelCompleteFail_OnLevelEndBtnEvent(b); }));
    subs_.push_back(ObjectiveScreen::onOBJbuttonclick.subscribe([this](GameObject* b) { ObjectiveScreen_onOBJbuttonclick(b); }));
    subs_.push_back(PauseScrene::onPausebuttonclick.subscribe([this](GameObject* b) { PauseScrene_onPausebuttonclick(b); }));
    subs_.push_back(WeaponBehavior::onBulletsUpdate.subscribe([this](int total, int left) { WeaponBehavior_onBulletsUpdate(total, left); }));
    subs_.push_back(WeaponBehavior::onFireOneShot.subscribe([this] { WeaponBehavior_onFireOneShot(); }));
    subs_.push_back(WeaponBehavior::OnFirstShotMissed.subscribe([this] { WeaponBehavior_OnFirstShotMissed(); }));
    subs_.push_back(WeaponBehavior::BulletTimeEffect.subscribe(
        [this](ImpactEffects* fx, WeaponBehavior* w, const RaycastHit& hit, GameObject* bullet, float damage, Vec3 dir,
               Vec3 from, Transform* shooter, bool isPlayer, bool isExplosion) {
            return WeaponBehavior_BulletTimeEffect(fx, w, hit, bullet, damage, dir, from, shooter, isPlayer, isExplosion);
        }));
    subs_.push_back(AdService::onRewardedVideoClosed.subscribe([this](int) {
        // Raised after the completion of a watched video too; either way the choice is spent.
        pendingReward_ = PendingReward::None;
    }));
    subs_.push_back(AdService::onRewardedVideoFailed.subscribe([this](int) { pendingReward_ = PendingReward::None; }));
    subs_.push_back(LaserScopeCSharp::OnCharacterDied.subscribe([this] { OnPlayerDeath_Sniper(); }));
    subs_.push_back(KillCamSequence::OnKillCamFinished.subscribe([this](bool reached) { KillCam_OnFinished(reached); }));
    // A laser left suspended by an earlier mission must not hold this one's snipers.
    LaserScopeCSharp::suspended = false;
    subs_.push_back(TaviCustomeSlider::SliderController::OnUpdateXFactor.subscribe([this](std::string text) { SliderController_OnUpdateXFactor(text); }));
    subs_.push_back(CharacterBehaviour::OnCharacterEscaped.subscribe([this](GameObject* c) { CharacterBehaviour_OnCharacterEscaped(c); }));
    subs_.push_back(CharacterDamage::OnCharacterDied.subscribe([this] { CharacterDamage_OnCharacterDied(); }));
    subs_.push_back(ExplosiveObject::OnDetroyAllVehicles.subscribe([this] { JeepDestoyed(); }));
    subs_.push_back(ExplosiveObject::OnDroneDestroyed.subscribe([this] { DroneDestroyed(); }));
    subs_.push_back(SimpleVehicle::OnEnemyCarEscaped.subscribe([this] { SimpleVehicle_OnEnemyCarEscaped(); }));
    subs_.push_back(CarBackupManager::OnEnemyCarEscaped.subscribe([this] { SimpleVehicle_OnEnemyCarEscaped(); }));
    subs_.push_back(CarBackupManager::IsLastBulletFired.subscribe([this] { return isLastBulletFired; }));
    subs_.push_back(BurstTire::OnEnemyCarAccident.subscribe([this] { BurstTire_OnEnemyCarAccident(); }));
    subs_.push_back(Drone::OnDroneCameraCaught.subscribe([this] { Drone_OnCaught(); }));
}

void GamePlayManager::onDisable() { subs_.clear(); }

void GamePlayManager::update() {
    if (Input::backPressed()) onBackKey();
}

// The device back key does what the screen in front offers as its way back: home on a result
// screen, resume on the pause screen, and pause during play. The death view takes only the
// revive dialog's answers.
void GamePlayManager::onBackKey() {
    if (refused_ || PreDeathCheckInProgress) return;
    for (LevelCompleteFail* screen : {levelCompleteScript.get(), levelFailScript.get()}) {
        if (!screen || !screen->gameObject().activeInHierarchy()) continue;
        GameObject* home = taggedDescendant(screen->gameObject(), Tags::TAG_BTN_LVLEND_HOME);
        if (home && home->activeInHierarchy()) screen->LevelCompleteFail_ButtonAction(home);
        return;
    }
    if (PauseScrene* pause = pauseScript.get(); pause && pause->gameObject().activeInHierarchy()) {
        if (GameObject* resume = taggedDescendant(pause->gameObject(), Tags::TAG_BTN_PAUSE_RESUME)) pause->buttonClick(resume);
        return;
    }
    if (GameObject* button = Pause_button.get(); button && button->activeInHierarchy())
        if (GamePlayUIManager* hud = gamePlayUIManager.get()) hud->pauseButtonAction();
}

void GamePlayManager::onDestroy() {
    subs_.clear();
    if (instance.get() == this) instance = nullptr;
}

void GamePlayManager::start() {
    if (refused_) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Scene::MM;
        loadLoadingScene(false);
        return;
    }
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerGameplay);
    if (AudioMixer* mixer = AudioMixer::current()) {
        const bool soundOn = StoredSettings::getInt("SOUND", 1) != 0;
        const bool musicOn = StoredSettings::getInt("MUSIC", 1) != 0;
        mixer->setFloat("SoundVolume", soundOn ? 0.0f : AudioMixer::kMinDecibels);
        mixer->setFloat("MusicVolume", musicOn ? 0.0f : AudioMixer::kMinDecibels);
    }
    startGamePlay();
    if (auto* vitals = fpsPlayerScript.get()) vitals->skipDeath = true;
}

void GamePlayManager::startGamePlay() {
    const int n = levelNumber();
    GameObject* levelObject =
        n >= 0 && n < static_cast<int>(levelsArr.size()) ? levelsArr[static_cast<size_t>(n)].get() : nullptr;
    if (!levelObject) {
        Log::warning("GamePlayManager: no level object for level " + std::to_string(n));
        return;
    }
    levelObject->setActive(true);
    currentLevelScript = levelObject->getComponent<LevelScript>();
    if (!currentLevelScript) Log::warning("level object '" + levelObject->name() + "' has no LevelScript");
    LoadDayNightSettings();
    startRoutine(updateGameplayUICR());
}

void GamePlayManager::LoadDayNightSettings() {
    LevelScript* level = currentLevelScript.get();
    RenderSettings* rs = RenderSettings::current();
    if (!level || !rs) {
        Log::debug("day/night: no level script or no render settings");
        return;
    }
    // A level that brings its own sky, light and fog (a kit sky preset) keeps them.
    if (rs->transform().isChildOf(level->transform())) return;
    if (level->isDay) {
        rs->setSkybox(daySkyBox);
        rs->ambientLight = Color(1.0f, 0.9568627f, 0.8392157f, 1.0f);
    } else {
        rs->setSkybox(nightSkyBox);
        rs->ambientLight = Color(0.1323529f, 0.1323529f, 0.1323529f, 1.0f);
    }
}

Routine GamePlayManager::updateGameplayUICR() {
    co_await seconds(0.1f);
    // The weapon reports changes through onBulletsUpdate; until its first shot the readout
    // would otherwise keep the scene's placeholder.
    refreshAmmoReadout();
    OnUpdateKillCount();
}

void GamePlayManager::refreshAmmoReadout() {
    GamePlayUIManager* hud = gamePlayUIManager.get();
    PlayerArsenal* arsenal = playerWeapons.get();
    GameObject* held = arsenal ? arsenal->currentWeapon() : nullptr;
    if (!held && arsenal) held = arsenal->weaponAt(SessionManager::currentSelectedGunIndex);
    WeaponBehavior* weapon = held ? held->getComponent<WeaponBehavior>() : nullptr;
    if (hud && weapon) hud->updateRemainingBullets(weapon->bulletsPerClip, weapon->bulletsLeft);
}

int GamePlayManager::killTarget() const { return Economy::KillCount(levelNumber()); }

void GamePlayManager::OnUpdateKillCount() {
    LevelScript* level = currentLevelScript.get();
    GamePlayUIManager* hud = gamePlayUIManager.get();
    if (!level || !hud) return;
    hud->UpdateText("Kills", std::to_string(level->killCount) + "/" + std::to_string(killTarget()));
}

void GamePlayManager::countKill() {
    if (!currentLevelScript || isLevelEnd) return;
    if (EnemyKillCOuntHelper()) {
        isLevelEnd = true;
        startLevelEnd(1.0f, true);
    }
}

// --- Outcome rules -----------------------------------------------------------------------------

bool GamePlayManager::EnemyKillCOuntHelper() {
    LevelScript* level = currentLevelScript.get();
    if (!level) {
        Log::debug("kill reported with no level running");
        return false;
    }
    ++level->killCount;
    level->UpdateKillCount();
    OnUpdateKillCount();
    OnKillCounted.invoke();
    return level->killCount >= killTarget();
}

void GamePlayManager::setFailHint(LevelFailHintEnum hint) {
    failHint_ = Tags::LevelFailHintTexts(hint);
    if (LevelCompleteFail* screen = levelFailScript.get())
        if (Text* t = screen->txt_failHint.get()) TextWrap::set(*t, failHint_);
}

// While the finishing bullet flies the message changes but the mission goes on: the bullet's
// own kill decides.
void GamePlayManager::Fail(LevelFailHintEnum hint, float delay) {
    if (isLevelEnd) return;
    setFailHint(hint);
    if (isLastBulletFired) return;
    isLevelEnd = true;
    startLevelEnd(delay, false);
}

void GamePlayManager::Count(float delay) {
    if (EnemyKillCOuntHelper()) startLevelEnd(delay, true);
}

HostageMechanism* GamePlayManager::hostageMechanism() const {
    LevelScript* level = currentLevelScript.get();
    return level ? level->getComponent<HostageMechanism>() : nullptr;
}

void GamePlayManager::ScriptedCharacterDamage_onDie(GameObject* character) {
    LevelScript* level = currentLevelScript.get();
    if (!character) return;
    if (level) level->removeCharacter(character);
    auto* cb = character->getComponent<CharacterBehaviour>();
    if (!cb) {
        Log::debug("death of '" + character->name() + "' ignored: it has no CharacterBehaviour");
        return;
    }
    const bool hostageLevel = level && level->isHostageLevel;
    switch (cb->type) {
        case CharacterTypeEnum::ENEMY: {
            auto* damage = character->getComponent<ScriptedCharacterDamage>();
            if (onWrongEnemyKilled.hasSubscribers() && onWrongEnemyKilled.raise(character)) {
                Fail(LevelFailHintEnum::WRONG_GUY, kOutcomeDelay);
            } else if (cb->HeadshotKill && !(damage && damage->hitHeadShot)) {
                Fail(LevelFailHintEnum::HEADSHOT, kOutcomeDelay);
            } else if (cb->isExploded) {
                Fail(LevelFailHintEnum::EXPLODED_KILL, kOutcomeDelay);
            } else {
                if (hostageLevel)
                    if (HostageMechanism* h = hostageMechanism()) h->AlertHostage();
                Count(kOutcomeDelay);
            }
            break;
        }
        case CharacterTypeEnum::POLICE:
            Fail(LevelFailHintEnum::POLICE_KILL, kOutcomeDelay);
            break;
        case CharacterTypeEnum::CIVILIANFEMALE:
        case CharacterTypeEnum::CIVILIANMALE:
            if (cb->isExploded) break;
            Fail(LevelFailHintEnum::INNOCENTKILL, kOutcomeDelay);
            if (hostageLevel)
                if (HostageMechanism* h = hostageMechanism()) h->AlertEnemy();
            break;
    }
}

void GamePlayManager::CharacterDamage_OnCharacterDied() {
    LevelScript* level = currentLevelScript.get();
    if (level && level->isHostageLevel)
        if (HostageMechanism* h = hostageMechanism(); h && h->hostageAlive()) {
            setFailHint(LevelFailHintEnum::RESCUE_HOSTAGE_FIRST);
            if (!isLastBulletFired) startLevelEnd(kOutcomeDelay, false);
        }
    if (EnemyKillCOuntHelper() && !isLevelEnd) {
        isLevelEnd = true;
        startLevelEnd(kOutcomeDelay, true);
    }
}

void GamePlayManager::JeepDestoyed() { Count(kOutcomeDelay); }

void GamePlayManager::DroneDestroyed() { Count(kOutcomeDelay); }

void GamePlayManager::CharacterBehaviour_OnCharacterEscaped(GameObject* character) {
    if (isLevelEnd || !character) return;
    if (auto* cb = character->getComponent<CharacterBehaviour>()) {
        switch (cb->type) {
            case CharacterTypeEnum::ENEMY:
                setFailHint(cb->isAlerted ? LevelFailHintEnum::CRIMINAL_ESCAPED : LevelFailHintEnum::WORK_DONE);
                if (!isLastBulletFired) {
                    isLevelEnd = true;
                    startLevelEnd(kEscapeDelay, false);
                }
                break;
            case CharacterTypeEnum::CIVILIANFEMALE:
            case CharacterTypeEnum::CIVILIANMALE:
                // The civilian reached safety.
                isLevelEnd = true;
                startLevelEnd(kReachedSafetyDelay, true);
                break;
            case CharacterTypeEnum::POLICE:
                break;
        }
        return;
    }
    if (character->compareTag("CarBackup")) {
        isLevelEnd = true;
        startLevelEnd(kReachedSafetyDelay, true);
        return;
    }
    Log::debug("escape of '" + character->name() + "' ignored: it has no CharacterBehaviour");
}

void GamePlayManager::SimpleVehicle_OnEnemyCarEscaped() {
    if (isLevelEnd || InLevCRonce) return;
    Fail(LevelFailHintEnum::CRIMINAL_CAR_ESCAPED, kReachedSafetyDelay);
}

void GamePlayManager::BurstTire_OnEnemyCarAccident() {
    if (isLevelEnd) return;
    isLevelEnd = true;
    startLevelEnd(kEscapeDelay, true);
}

void GamePlayManager::Drone_OnCaught() { Fail(LevelFailHintEnum::DRONE_CAUGHT, kEscapeDelay); }

void GamePlayManager::WeaponBehavior_OnFirstShotMissed() {
    SoundManager::PlayFX(FX::Alert);
    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    float alertLength = 0.0f;
    if (SoundManager* sm = SoundManager::Instance.get())
        if (AudioSource* alert = sm->sourceFor(FX::Alert); alert && alert->clip) alertLength = alert->clip->length();
    startRoutine(unpauseMusicAfterAlert(alertLength));

    LevelScript* level = currentLevelScript.get();
    if (!level || !level->isHostageLevel) return;
    setFailHint(LevelFailHintEnum::WASTED_BULLET);
    if (isLastBulletFired) return;
    isLevelEnd = true;
    startLevelEnd(kWastedBulletDelay, false);
}

Routine GamePlayManager::unpauseMusicAfterAlert(float alertSeconds) {
    co_await seconds(alertSeconds);
    if (!isLevelEnd) SoundManager::SetMusic(Music::GamePlay, MusicState::UnPause);
}

// --- Objective and start ---------------------------------------------------------------------

GameObject* GamePlayManager::targetDossier() const {
    const int n = levelNumber();
    if (n < 0 || n >= static_cast<int>(Targets.size())) return nullptr;
    return Targets[static_cast<size_t>(n)].get();
}

bool GamePlayManager::isTargetLevel() const {
    LevelScript* level = currentLevelScript.get();
    return level && level->isTarget;
}

void GamePlayManager::showHud(bool on) { setActive(gamePlayUIManager, on); }
void GamePlayManager::setObjectiveScreen(bool on) { setActive(objectiveScript, on); }
void GamePlayManager::setHeader(bool on) { setActive(headerFooterScript, on); }

void GamePlayManager::setWeaponCamera(bool on) {
    if (auto* vitals = fpsPlayerScript.get()) setActive(vitals->weaponCameraObj, on);
}

void GamePlayManager::ObjectiveScreen_onOBJbuttonclick(GameObject* button) {
    SoundManager::PlayFX(FX::ButtonClick);
    if (!tagged(button, Tags::TAG_BTN_OBJECTIVE_START)) return;
    SoundManager::SetMusic(Music::GamePlay, MusicState::Play);
    SoundManager::PlayFX(FX::levelsound);
    if (isTargetLevel()) {
        if (GameObject* dossier = targetDossier())
            if (auto* anim = dossier->getComponent<Animator>()) anim->setTrigger("ObjectiveOKPressed");
        setObjectiveScreen(false);
        startRoutine(startAfterDossier());
        return;
    }
    setObjectiveScreen(false);
    beginMission();
}

Routine GamePlayManager::startAfterDossier() {
    co_await seconds(kDossierCloseSeconds);
    if (GameObject* dossier = targetDossier()) dossier->setActive(false);
    beginMission();
}

void GamePlayManager::beginMission() {
    if (OnStartGamePlay.hasSubscribers()) OnStartGamePlay.raise();
    setHeader(false);
    refreshAmmoReadout();
    showHud(true);
    setWeaponCamera(true);
    if (auto* level = currentLevelScript.get()) level->OnClick_StartGame();
}

void GamePlayManager::WeaponBehavior_onFireOneShot() { startRoutine(alertAfterFirstShot()); }

Routine GamePlayManager::alertAfterFirstShot() {
    co_await seconds(kAlertAfterShotSeconds);
    if (auto* level = currentLevelScript.get()) level->alertAllcharacters();
}

void GamePlayManager::WeaponBehavior_onBulletsUpdate(int total, int left) {
    if (auto* hud = gamePlayUIManager.get()) hud->updateRemainingBullets(total, left);
}

void GamePlayManager::SliderController_OnUpdateXFactor(const std::string& text) {
    if (auto* hud = gamePlayUIManager.get()) hud->UpdateText("ZoomFactor", text);
}

InputControl* GamePlayManager::inputControls() const {
    if (InputControl* c = inputControlHandler.get()) return c;
    GameObject* rig = playerRigRoot.get();
    return rig ? rig->getComponentInChildren<InputControl>(true) : nullptr;
}

// The HUD's fire, zoom and reload buttons reach the player's controls only through here.
void GamePlayManager::GamePlayUIManager_OnButtonDown(GameObject* button) {
    if (InputControl* c = inputControls()) c->ButtonDown(button);
}

void GamePlayManager::GamePlayUIManager_OnButtonUp(GameObject* button) {
    if (InputControl* c = inputControls()) c->ButtonUp(button);
}

void GamePlayManager::OnEnableSCOPE() {
    if (auto* b = Breathing.get(); b && BreathIn) b->playOneShot(BreathIn);
}

void GamePlayManager::OnDisableSCOPE() {
    if (auto* b = Breathing.get(); b && BreathOut) b->playOneShot(BreathOut);
}

void GamePlayManager::FireRtotaionInit() {
    // The selected rifle waits for the finishing bullet and plays the round's eject over it.
    PlayerArsenal* arsenal = playerWeapons.get();
    GameObject* gun = arsenal ? arsenal->currentWeapon() : nullptr;
    if (!gun || !gun->activeInHierarchy()) return;
    if (auto* weapon = gun->getComponent<WeaponBehavior>()) weapon->FireRotation();
}

// --- Pause -----------------------------------------------------------------------------------

void GamePlayManager::GamePlayUIManager_OnPauseBtnEvent() {
    // While the death check runs only the revive dialog answers: a resume from the pause screen
    // would restore the time scale under the death view.
    if (PreDeathCheckInProgress || refused_) return;
    const LevelData* data = LevelData::Instance();
    const std::string objective = data ? data->CurrentLevel().objective : "";
    SoundManager::PlayFX(FX::ButtonClick);
    Time::setTimeScale(0.0f);
    if (isTargetLevel()) {
        showHud(false);
        if (GameObject* dossier = targetDossier()) dossier->setActive(true);
        Analytics::designEvent("User_Paused_" + missionNumber());
        setActive(MiniMap_obj, false);
    } else {
        if (auto* bg = Pause_bg.get())
            if (auto* image = bg->getComponent<Image>()) {
                bg->setActive(true);
                image->setEnabled(true);
            }
        Analytics::designEvent("Game_Paused_" + missionNumber());
    }
    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    if (auto* pause = pauseScript.get()) {
        if (auto* t = pause->gpText.get()) TextWrap::set(*t, objective);
        pause->gameObject().setActive(true);
    }
}

void GamePlayManager::PauseScrene_onPausebuttonclick(GameObject* button) {
    SoundManager::PlayFX(FX::ButtonClick);
    if (tagged(button, Tags::TAG_BTN_PAUSE_RESUME)) {
        if (isTargetLevel()) {
            if (GameObject* dossier = targetDossier())
                if (auto* anim = dossier->getComponent<Animator>()) anim->setTrigger("ObjectiveOKPressed");
            setObjectiveScreen(false);
            startRoutine(closeDossierOnResume());
            Time::setTimeScale(1.0f);
            setActive(pauseScript, false);
        } else {
            Time::setTimeScale(1.0f);
            setActive(pauseScript, false);
            showHud(true);
        }
        if (auto* bg = Pause_bg.get())
            if (auto* image = bg->getComponent<Image>()) image->setEnabled(false);
        Analytics::designEvent("Level_" + missionNumber() + "_Resume");
        SoundManager::SetMusic(Music::GamePlay, MusicState::UnPause);
    } else if (tagged(button, Tags::TAG_BTN_PAUSE_HOME)) {
        if (!takeResultAction()) return;
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Scene::MM;
        loadLoadingScene(false);
        Analytics::designEvent("Level_" + missionNumber() + "_Menu");
        leaveMission(!isLevelEnd);
        SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    } else if (tagged(button, Tags::TAG_BTN_PAUSE_RESTART)) {
        if (!takeResultAction()) return;
        SessionManager::LEVEL_END = false;
        SessionManager::loadingSceneIndex = Scene::GamePlayScene;
        loadLoadingScene(false);
        leaveMission(!isLevelEnd);
        Analytics::designEvent("Level_" + missionNumber() + "_Pause_Restart");
        SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    }
}

Routine GamePlayManager::closeDossierOnResume() {
    co_await realSeconds(kDossierCloseSeconds);
    showHud(true);
    setActive(MiniMap_obj, true);
    if (GameObject* dossier = targetDossier()) dossier->setActive(false);
}

void GamePlayManager::leaveMission(bool addKills) {
    if (!addKills) return;
    HeaderFooter* header = headerFooterScript.get();
    if (!header) header = HeaderFooter::Instance.get();
    LevelScript* level = currentLevelScript.get();
    if (header && level) header->TotalKills(util::saturatingAdd(header->TotalKills(), level->killCount));
}

// --- Level end -------------------------------------------------------------------------------

void GamePlayManager::startLevelEnd(float delay, bool isLevelComplete) { startRoutine(LevelEndCR(delay, isLevelComplete)); }

Routine GamePlayManager::LevelEndCR(float delay, bool isLevelComplete) {
    if (InLevCRonce) co_return;
    showHud(false);
    InLevCRonce = true;
    co_await seconds(delay);
    if (SessionManager::LEVEL_END) co_return;
    SessionManager::LEVEL_END = true;
    SoundManager::SetMusic(Music::GamePlay, MusicState::Stop);
    SoundManager::StopFX(FX::Alert);
    SessionManager::isSlowMotion = false;

    if (isLevelComplete) {
        if (auto* screen = levelCompleteScript.get()) {
            screen->gameObject().setActive(true);
            screen->showLevelComplete();
        }
        static const char* const kChapterKeys[] = {"Chapter2Unlocked", "Chapter3Unlocked", "Chapter4Unlocked",
                                                   "Chapter5Unlocked"};
        for (int i = 0; i < 4; ++i) {
            const bool lastOfChapter =
                SessionManager::currentLevelNumber + 1 == PreviousLevel(i) + Constants::GetLevelsInChapter(i);
            if (lastOfChapter && StoredSettings::getInt(kChapterKeys[i], 0) == 0) StoredSettings::setInt(kChapterKeys[i], 1);
        }
        // The next level opens with the win, not with the next button: a player who goes home
        // from the last level of a chapter finds the next chapter open.
        const int next = SessionManager::currentLevelNumber + 1;
        if (StoredSettings::getInt(Tags::levelsUnlocked, 0) < next) StoredSettings::setInt(Tags::levelsUnlocked, next);
        Analytics::designEvent("User_Completed_" + missionNumber());
    } else if (auto* screen = levelFailScript.get()) {
        screen->gameObject().setActive(true);
        screen->showLevelFail();
    }

    co_await seconds(kHideLevelSeconds);
    if (auto* level = currentLevelScript.get()) level->gameObject().setActive(false);
}

bool GamePlayManager::takeResultAction() {
    // Every handler of the press that leaves the mission runs; a second press (a double tap while
    // the loading scene comes up) would leave it again, one level further on.
    const int64_t frame = Time::frameCount();
    if (resultActionFrame_ < 0) resultActionFrame_ = frame;
    if (resultActionFrame_ == frame) return true;
    Log::debug("result action ignored: the mission is being left already");
    return false;
}

void GamePlayManager::LevelCompleteFail_OnLevelEndBtnEvent(GameObject* button) {
    if (!takeResultAction()) return;
    SoundManager::PlayFX(FX::ButtonClick);
    if (tagged(button, Tags::TAG_BTN_LVLEND_RETRY)) {
        SessionManager::loadingSceneIndex = Scene::GamePlayScene;
        Analytics::designEvent("Level_" + missionNumber() + "_RETRY");
        SessionManager::LEVEL_END = false;
    } else if (tagged(button, Tags::TAG_BTN_LVLEND_HOME)) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Scene::MM;
        Analytics::designEvent("Level_" + missionNumber() + "_MENU");
    } else if (tagged(button, Tags::TAG_BTN_LVLEND_NEXT)) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 1;
        SessionManager::currentLevelNumber += 1;
        const int next = SessionManager::currentLevelNumber;
        if (StoredSettings::getInt(Tags::levelsUnlocked, 0) < next) StoredSettings::setInt(Tags::levelsUnlocked, next);
        Analytics::designEvent("Level_" + std::to_string(next) + "_NEXT");
    }
    loadLoadingScene(true);
}

// --- Finishing shot --------------------------------------------------------------------------

namespace {

constexpr int kLayerAiHitZone = 13;
constexpr int kLayerScripted = 15;
constexpr int kLayerDrone = 24;

bool isCivilian(const CharacterBehaviour& cb) {
    return cb.type == CharacterTypeEnum::CIVILIANFEMALE || cb.type == CharacterTypeEnum::CIVILIANMALE;
}

// The AI enemy a hit-zone collider belongs to: through its body-part link first, as the weapon
// resolves it, else the nearest damage component above the collider.
CharacterDamage* aiCharacterOf(GameObject& hitObject) {
    if (auto* part = hitObject.getComponent<LocationDamageModified>())
        if (AI* ai = part->AIComponent.get())
            if (CharacterDamage* d = ai->CharacterDamageComponent ? ai->CharacterDamageComponent.get()
                                                                    : ai->getComponent<CharacterDamage>())
                return d;
    return hitObject.getComponentInParent<CharacterDamage>();
}

bool killedBy(float hitPoints, float damage) { return hitPoints > 0.0f && damage >= hitPoints; }

}  // namespace

bool GamePlayManager::qualifiesForBulletTime(const RaycastHit& hit, float damage) const {
    Collider* col = hit.collider.get();
    if (!col) return false;
    GameObject& go = col->gameObject();
    const int layer = go.layer();
    CharacterBehaviour* character = go.getComponentInParent<CharacterBehaviour>();

    if (InLevCRonce) return false;
    if (layer == kLayerScripted && character && character->HeadshotKill && !go.compareTag("Head")) return false;
    LevelScript* level = currentLevelScript.get();
    if (!level || level->killCount + 1 != killTarget()) return false;
    if (layer != kLayerScripted && layer != kLayerAiHitZone && layer != kLayerDrone) return false;
    if (character && isCivilian(*character)) return false;

    // Once taken over, the weapon is off for the rest of the mission: a shot that would leave the
    // target standing must land the ordinary way, or nothing could ever end the level.
    if (!std::isfinite(damage) || !(damage > 0.0f)) return false;
    if (layer == kLayerScripted) {
        if (!character || character->isDead || !character->canBeKilled || character->isExploded) return false;
        auto* scripted = go.getComponentInParent<ScriptedCharacterDamage>();
        return scripted && killedBy(scripted->hitPoints, damage);
    }
    if (layer == kLayerAiHitZone) {
        // The bullet delivers its damage to the character above the collider.
        CharacterDamage* ai = aiCharacterOf(go);
        return ai && ai == go.getComponentInParent<CharacterDamage>() && killedBy(ai->hitPoints, damage);
    }
    return true;  // a drone takes its hit through its own handling
}

bool GamePlayManager::WeaponBehavior_BulletTimeEffect(ImpactEffects* effects, WeaponBehavior* weapon, const RaycastHit& hit,
                                                      GameObject* bullet, float damage, Vec3 direction,
                                                      Vec3 playerPosition, Transform* shooter, bool isPlayer,
                                                      bool isExplosion) {
    if (!qualifiesForBulletTime(hit, damage)) return false;
    Bullet* slowBullet = bullet ? bullet->getComponent<Bullet>() : nullptr;
    if (!slowBullet) {
        Log::debug("finishing shot: the weapon has no slow-motion bullet; the hit lands as usual");
        return false;
    }
    Engine& engine = *gameObject().engine();
    Transform& victim = hit.collider->transform();

    SoundManager::PlayFX(FX::Fire);
    if (weapon) {
        if (GameObject* mesh = weapon->weaponMesh.get())
            if (auto* anim = mesh->getComponent<Animation>()) anim->stop();
        weapon->setEnabled(false);
        startRoutine(BulletTimeEffectCompleted(Ref<WeaponBehavior>(weapon)));
    }

    if (auto* level = currentLevelScript.get()) level->SlowDownEnvironment();

    SoundManager::SetMusic(Music::GamePlay, MusicState::Pause);
    SoundManager::StopFX(FX::Alert);
    if (auto* vitals = fpsPlayerScript.get()) vitals->invulnerable = true;
    startRoutine(BlurEffect());
    showHud(false);
    SessionManager::isSlowMotion = true;
    if (GameObject* cam = MainCamera.get())
        if (Component* crosshair = cam->getComponentByName("ChangeCrossHair")) crosshair->setEnabled(false);

    GameObject& holder = engine.createObject("BulletHolder");
    holder.transform().setPositionAndRotation(bullet->transform().position(), bullet->transform().rotation());
    bullet->transform().setParent(&holder.transform(), true);
    bullet->setActive(true);
    slowBullet->SetAttributes(effects, hit, damage, direction, playerPosition, shooter, isPlayer, isExplosion);

    GameObject& pivot = engine.createObject("KillCamPivot");
    pivot.transform().setPosition(victim.position());
    pivot.transform().setEulerAngles(Vec3(0.0f, victim.eulerAngles().y, 0.0f));
    killCamPivot_ = &pivot;
    if (GameObject* cam = Death_Camera.get()) {
        cam->transform().setParent(&pivot.transform(), false);
        cam->transform().setLocalPosition(Vec3(0.0f, 0.0f, kKillCamDistance));
        cam->transform().setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    }

    Death_timer(&bullet->transform(), &victim);
    return true;
}

Routine GamePlayManager::BulletTimeEffectCompleted(Ref<WeaponBehavior> weapon) {
    co_await seconds(kMuzzleFlashHideSeconds);
    if (WeaponBehavior* w = weapon.get())
        if (GameObject* flash = w->MuzzleFlash.get()) flash->setActive(false);
}

Routine GamePlayManager::BlurEffect() {
    co_await seconds(kBlurSeconds);
    setActive(blur_image, true);
}

KillCamSequence* GamePlayManager::killCamSequence() {
    if (auto* seq = getComponent<KillCamSequence>()) return seq;
    return &gameObject().addComponent<KillCamSequence>();
}

void GamePlayManager::Death_timer(Transform* bullet, Transform* target) {
    KillCamSequence* seq = killCamSequence();
    if (!seq->mainCamera) seq->mainCamera = MainCamera;
    seq->Begin(bullet, target, killCamPivot_ ? &killCamPivot_->transform() : nullptr, Death_Camera.get());
}

void GamePlayManager::KillCam_OnFinished(bool reached) { startRoutine(settleFinishingShot(reached)); }

// The bullet's kill normally ends the level. If it never does (the bullet or its target went
// away on the way), the weapon is off for good, so the mission is closed here instead.
Routine GamePlayManager::settleFinishingShot(bool reached) {
    co_await seconds(reached ? kOutcomeDelay : 0.5f);
    if (InLevCRonce) co_return;
    LevelScript* level = currentLevelScript.get();
    const bool complete = level && level->killCount >= killTarget();
    Log::debug("finishing shot settled without a level end; closing the mission");
    isLastBulletFired = false;
    if (!complete && failHint_.empty()) setFailHint(LevelFailHintEnum::CRIMINAL_ESCAPED);
    isLevelEnd = true;
    startLevelEnd(complete ? 1.0f : kEscapeDelay, complete);
}

// --- Death, revive and video rewards -----------------------------------------------------------

GameObject* GamePlayManager::scopeOverlay() const {
    if (GameObject* g = zoomScopeImage.get()) return g;
    if (auto* arsenal = playerWeapons.get())
        if (GameObject* w = arsenal->currentWeapon())
            if (auto* ext = w->getComponent<WeaponBehaviourExtention>()) return ext->zoomScopeImage.get();
    return nullptr;
}

GameObject* GamePlayManager::deathViewWeapon() const {
    const int g = SessionManager::currentSelectedGunIndex - 1;
    if (g < 0 || g >= static_cast<int>(Weapons.size())) return nullptr;
    return Weapons[static_cast<size_t>(g)].get();
}

void GamePlayManager::FPSPlayer_OnUpdateHealth(float hitPoints) {
    PlayerVitals* vitals = fpsPlayerScript.get();
    const float fraction = vitals ? vitals->healthFraction() : std::clamp(hitPoints, 0.0f, 1.0f);
    GamePlayUIManager* hud = gamePlayUIManager.get();
    if (hud) hud->UpdateHealthFiller(fraction);
    if (hitPoints > 0.0f) {
        if (hud) {
            setActive(hud->bloodImage, false);
            setActive(hud->mirrorImage, false);
        }
        return;
    }
    if (hud) {
        setActive(hud->bloodImage, true);
        setActive(hud->mirrorImage, true);
    }
    // Alive at a sliver until the death check decides. The kit reports the fatal hit here before
    // anything else, so the check starts here too (a later about-to-die call is then ignored).
    if (vitals) vitals->hitPoints = kPlayerSliverHitPoints;
    OnPlayerDeath_PreCheck();
}

void GamePlayManager::AboutToDie(float) { OnPlayerDeath_PreCheck(); }

void GamePlayManager::OnPlayerDeath_Sniper() {
    if (isLevelEnd || PreDeathCheckInProgress) return;
    sniperDeath = true;
    OnPlayerDeath_PreCheck();
}

void GamePlayManager::OnPlayerDeath_PreCheck() {
    // One death at a time; and once the outcome is decided a death changes nothing.
    if (PreDeathCheckInProgress || isLevelEnd) return;
    PreDeathCheckInProgress = true;
    startRoutine(PreDeathCheck());
    Time::setTimeScale(0.0f);
}

Routine GamePlayManager::PreDeathCheck() {
    showHud(false);
    setPlayerControls(false);
    if (GamePlayUIManager* hud = gamePlayUIManager.get()) {
        setActive(hud->mirrorImage, true);
        setActive(hud->bloodImage, true);
    }
    if (SoundManager* sm = SoundManager::Instance.get())
        if (AudioSource* glass = sm->glassBreak.get()) glass->play();
    GameObject* scope = scopeOverlay();
    zoomedBeforeDying = scope && scope->activeSelf();
    if (scope) scope->setActive(false);
    setActive(DeathCam, true);
    if (GameObject* w = deathViewWeapon()) w->setActive(true);
    co_await realSeconds(kReviveDialogDelay);
    // Declined or revived in the meantime (a scripted call): nothing left to offer.
    if (PreDeathCheckInProgress) setActive(reviveDialog, true);
}

void GamePlayManager::OnClick_ShowVideoToRevive() { ReviveButtonClick(); }

void GamePlayManager::ReviveButtonClick() {
    SoundManager::PlayFX(FX::ButtonClick);
    isRevive = true;
    pendingReward_ = PendingReward::Revive;
    VornAdSdkHelper::ShowRewardedVideo();
}

void GamePlayManager::RewardButtonClick() {
    SoundManager::PlayFX(FX::ButtonClick);
    isRevive = false;
    pendingReward_ = PendingReward::DoubleReward;
    VornAdSdkHelper::ShowRewardedVideo();
}

void GamePlayManager::WatchVideoCall() {
    // Only the reward asked for, once: a video started elsewhere (the skip-level offer) or a
    // choice left over from a video that was closed pays nothing here.
    const PendingReward asked = pendingReward_;
    pendingReward_ = PendingReward::None;
    switch (asked) {
        case PendingReward::Revive:
            if (isRevive && PreDeathCheckInProgress) ReviveCallBack();
            else Log::debug("revive video completed with no death to revive from");
            break;
        case PendingReward::DoubleReward:
            if (!isRevive) RewardDouble();
            break;
        case PendingReward::None:
            Log::debug("rewarded video completed; no mission reward was asked for");
            break;
    }
}

void GamePlayManager::ReviveCallBack() {
    Analytics::designEvent("Level_Fail_" + missionNumber() + "_Revive");
    setActive(reviveDialog, false);
    Time::setTimeScale(1.0f);
    PreDeathCheckInProgress = false;
    sniperDeath = false;
    setActive(levelFailScript, false);

    if (PlayerVitals* vitals = fpsPlayerScript.get()) {
        // RestoreHealth also lifts the kit's dead mark, so the next fatal hit is reported again.
        vitals->RestoreHealth();
        vitals->ApplyDamage(0.0f);
        FPSPlayer_OnUpdateHealth(vitals->hitPoints);
    }
    if (GamePlayUIManager* hud = gamePlayUIManager.get()) {
        setActive(hud->bloodImage, false);
        setActive(hud->mirrorImage, false);
    }
    setActive(DeathCam, false);
    if (GameObject* w = deathViewWeapon()) w->setActive(false);
    if (zoomedBeforeDying)
        if (GameObject* scope = scopeOverlay()) scope->setActive(true);
    setPlayerControls(true);
    if (!InLevCRonce) showHud(true);
    startRoutine(resumeSnipersLater());
}

void GamePlayManager::setPlayerControls(bool on) {
    InputControl* controls = inputControls();
    if (!controls) return;
    if (!on) {
        // What was held at the fatal hit must not stay held under the death view.
        controls->fireHold = false;
        controls->fireHoldUI = false;
        controls->reloadPress = false;
        controls->zoomHold = false;
        controls->lookX = controls->lookY = 0.0f;
    }
    controls->setEnabled(on);
}

Routine GamePlayManager::resumeSnipersLater() {
    co_await seconds(kSnipersResumeDelay);
    ResumeSnipers();
}

void GamePlayManager::ResumeSnipers() { LaserScopeCSharp::suspended = false; }

void GamePlayManager::OnClick_CloseReviveDialog() {
    SoundManager::PlayFX(FX::ButtonClick);
    setActive(reviveDialog, false);
    Time::setTimeScale(0.0f);
    setFailHint(sniperDeath ? LevelFailHintEnum::SNIPER_DEATH : LevelFailHintEnum::PLAYER_DEATH);
    Analytics::designEvent("User_Failed_" + missionNumber());
    Device::vibrate();
    PreDeathCheckInProgress = false;
    pendingReward_ = PendingReward::None;
    // The outcome is decided: later events of the frozen scene change nothing.
    isLevelEnd = true;
    if (!isLastBulletFired) startLevelEnd(0.1f, false);
    if (LevelCompleteFail* screen = levelFailScript.get()) {
        screen->gameObject().setActive(true);
        screen->showLevelFail();
    }
}

void GamePlayManager::CloseCanvasRevive() { OnPlayerDeath_AK(); }

void GamePlayManager::OnPlayerDeath_AK() {
    if (isLevelEnd) return;
    playerDeathAk = true;
    setFailHint(LevelFailHintEnum::PLAYER_DEATH);
    SoundManager::PlayFX(FX::GlassBreak);
    Device::vibrate();
    PreDeathCheckInProgress = false;
    if (!isLastBulletFired) {
        isLevelEnd = true;
        startLevelEnd(2.0f, false);
    }
}

void GamePlayManager::RewardDouble() {
    if (rewardDoubled_) {
        Log::debug("the level's reward was doubled already");
        return;
    }
    rewardDoubled_ = true;
    Analytics::designEvent("Level_Complete_" + missionNumber() + "_RewardDouble");
    const LevelData* data = LevelData::Instance();
    const int reward = data ? std::max(0, data->CurrentLevel().rewardCoins) : 0;
    Constants::SetCoins(util::saturatingAdd(Constants::GetCoins(), reward));
    startRoutine(rewardAnimLater());
    setActive(RewardDoubleButton, false);
}

Routine GamePlayManager::rewardAnimLater() {
    co_await seconds(kRewardAnimDelay);
    UpdateRewardAnim();
}

void GamePlayManager::UpdateRewardAnim() {
    if (LevelCompleteFail* screen = levelCompleteScript.get()) screen->UpdateReward();
}

void GamePlayManager::WatchVideoToSkipLevel() {
    // This video pays the skip only; a revive or double-reward choice made earlier is void.
    pendingReward_ = PendingReward::None;
    if (!takeResultAction()) return;
    const int current = SessionManager::currentLevelNumber;
    if (current == StoredSettings::getInt(Tags::levelsUnlocked, 0)) StoredSettings::setInt(Tags::levelsUnlocked, current + 1);

    Time::setTimeScale(1.0f);
    SessionManager::LEVEL_END = false;
    int next = current + 1;
    const int last = static_cast<int>(Economy::killCountArr.size()) - 1;
    if (next > last) next = 0;
    SessionManager::currentLevelNumber = next;

    // The next mission recomputes its level from the stored selection: point it at the new one.
    if (const LevelData* data = LevelData::Instance()) {
        int remaining = next;
        for (int c = 0; c < data->chapterCount(); ++c) {
            const int n = data->levelsInChapter(c);
            if (remaining < n) {
                Constants::SetCurrentChapter(c);
                Constants::SetCurrentLevelSelected(remaining);
                break;
            }
            remaining -= n;
        }
    }
    SessionManager::loadingSceneIndex = Scene::GamePlayScene;
    loadLoadingScene(true);
}

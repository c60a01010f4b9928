/*
 * Prepares a mission for the stored level selection and starts play once the objective screen is
 * answered. awake() finds the level and shows the briefing; start() activates the level, or leaves
 * for the menu if awake() refused it; the objective button then leads to beginMission(). From
 * onEnable() on, subscriptions bring events from the weapons, HUD, screens, ads and enemies to
 * handlers here. The steps share refused_, the run state's level number and currentLevelScript,
 * which stays unset until startGamePlay().
 */
#include "mission/GamePlayManager.hpp"

#include "mission/GamePlayManager_Shared.hpp"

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
    // Adds up the stored sizes of the chapters before this one, giving the global index of its
    // first level. With sizes 10, 12 and 8, chapter 2 gives 22 and chapter 0 gives 0. A stale
    // stored size would shift each later chapter.
    int sum = 0;
    for (int i = 0; i < chapterIndex; ++i) sum += Constants::GetLevelsInChapter(i);
    return sum;
}

// The number counts from 0 and indexes both levelsArr and Targets; log messages that show it to a
// reader as a level add 1.
int GamePlayManager::levelNumber() const { return SessionManager::currentLevelNumber; }

void GamePlayManager::deferredContentNeeded(std::vector<GameObject*>& out) {
    // The same choice awake() makes a moment later; built in the load, a damaged level stops the
    // load with the file's name instead of opening a mission without its level.
    SessionManager::SetLevelFromStoredSelection();
    const int n = levelNumber();
    // An index out of range or an empty entry adds nothing here and is left for awake() to deal
    // with.
    if (n >= 0 && n < static_cast<int>(levelsArr.size()))
        if (GameObject* level = levelsArr[static_cast<size_t>(n)].get()) out.push_back(level);
}

void GamePlayManager::awake() {
    // Set before the refusal below, so a manager that refuses its level is still reachable through
    // instance.
    instance = this;
    SessionManager::SetLevelFromStoredSelection();

    const int n = levelNumber();
    GameObject* levelObject =
        n >= 0 && n < static_cast<int>(levelsArr.size()) ? levelsArr[static_cast<size_t>(n)].get() : nullptr;
    // An empty list only warns and is not refused; startGamePlay() later stops for lack of a level
    // object.
    if (levelsArr.empty()) Log::warning("GamePlayManager: the scene lists no level objects");
    if (!levelObject && !levelsArr.empty()) {
        // The catalogue lists more levels than this scene holds. Playing another level in its
        // place would pay that level's reward against the wrong briefing and kill target.
        refused_ = true;
        // start() and onBackKey() read refused_: the first leaves for the menu, the second ignores
        // the key until then.
        SessionManager::RefuseStoredSelection();
        Log::error("level " + std::to_string(n + 1) + " (chapter " + std::to_string(SessionManager::currentChapter) +
                   ", level " + std::to_string(Constants::GetCurrentLevelSelected()) +
                   ") is not in the gameplay scene; back to the menu");
        // Returning here keeps a refused level from being reported to analytics as started and
        // leaves the briefing closed.
        return;
    }

    // Only the first child's audio source is muted, so the order of the children under the tagged
    // object matters.
    if (GameObject* sm = gameObject().engine()->findWithTag("SoundManager")) {
        const auto& children = sm->transform().children();
        if (!children.empty())
            if (auto* src = children.front()->gameObject().getComponent<AudioSource>()) src->volume = 0.0f;
    }
    // A failed load is logged and the mission goes on. killTarget() asks the same economy data for
    // the number of kills.
    if (!Economy::loadGameEconomy()) Log::warning("game data: " + Economy::lastError());
    Analytics::designEvent("User_Started_" + missionNumber());

    // Read straight from the level object, because currentLevelScript is not set yet and
    // isTargetLevel() would still answer false.
    LevelScript* script = levelObject ? levelObject->getComponent<LevelScript>() : nullptr;
    // The rig moves to the level's starting point only if rig, script and point are all there;
    // otherwise it stays where the scene put it.
    if (auto* rig = playerRigRoot.get(); rig && script && script->FPSTransform) {
        rig->transform().setPosition(script->FPSTransform->position());
        rig->transform().setRotation(script->FPSTransform->rotation());
    }
    // The weapon view stays off behind the briefing until beginMission() turns it on.
    if (auto* vitals = fpsPlayerScript.get()) setActive(vitals->weaponCameraObj, false);
    setObjectiveScreen(true);
    setHeader(true);
    // A target level opens its dossier beside the briefing.
    if (script && script->isTarget)
        if (GameObject* dossier = targetDossier()) dossier->setActive(true);

    // Stored weapons count from 0 and guns from 1, so stored weapon 0 becomes gun 1, which is also
    // the number the arsenal receives.
    SessionManager::currentSelectedGunIndex = Constants::GetCurrentWeapon() + 1;
    if (auto* arsenal = playerWeapons.get()) arsenal->firstWeapon = SessionManager::currentSelectedGunIndex;
}

void GamePlayManager::onEnable() {
    // Starting from an empty list keeps a second enabling from handling an event twice.
    subs_.clear();
    subs_.push_back(AdService::onRewardedVideoCompleted.subscribe([this](int) { WatchVideoCall(); }));
    subs_.push_back(PlayerVitals::OnHit.subscribe([this](float hp) { FPSPlayer_OnUpdateHealth(hp); }));
    subs_.push_back(PlayerVitals::OnAboutToDie.subscribe([this](float hp) { AboutToDie(hp); }));
    subs_.push_back(
        GamePlayUIManager::OnButtonDown.subscribe([this](GameObject* b) { GamePlayUIManager_OnButtonDown(b); }));
    subs_.push_back(
        GamePlayUIManager::OnButtonUp.subscribe([this](GameObject* b) { GamePlayUIManager_OnButtonUp(b); }));
    subs_.push_back(GamePlayUIManager::OnPauseBtnEvent.subscribe([this] { GamePlayUIManager_OnPauseBtnEvent(); }));
    subs_.push_back(LevelCompleteFail::OnLevelEndBtnEvent.subscribe(
        [this](GameObject* b) { LevelCompleteFail_OnLevelEndBtnEvent(b); }));
    subs_.push_back(
        ObjectiveScreen::onOBJbuttonclick.subscribe([this](GameObject* b) { ObjectiveScreen_onOBJbuttonclick(b); }));
    subs_.push_back(
        PauseScrene::onPausebuttonclick.subscribe([this](GameObject* b) { PauseScrene_onPausebuttonclick(b); }));
    subs_.push_back(WeaponBehavior::onBulletsUpdate.subscribe(
        [this](int total, int left) { WeaponBehavior_onBulletsUpdate(total, left); }));
    subs_.push_back(WeaponBehavior::onFireOneShot.subscribe([this] { WeaponBehavior_onFireOneShot(); }));
    // The weapon's missed first shot reaches the same method that describe() registers by name, so
    // both routes behave alike.
    subs_.push_back(WeaponBehavior::OnFirstShotMissed.subscribe([this] { WeaponBehavior_OnFirstShotMissed(); }));
    subs_.push_back(WeaponBehavior::BulletTimeEffect.subscribe(
        [this](ImpactEffects* fx, WeaponBehavior* w, const RaycastHit& hit, GameObject* bullet, float damage, Vec3 dir,
               Vec3 from, Transform* shooter, bool isPlayer, bool isExplosion) {
            return WeaponBehavior_BulletTimeEffect(fx, w, hit, bullet, damage, dir, from, shooter, isPlayer,
                                                   isExplosion);
        }));
    subs_.push_back(AdService::onRewardedVideoClosed.subscribe([this](int) {
        // Raised after the completion of a watched video too; either way the choice is spent.
        pendingReward_ = PendingReward::None;
    }));
    // Dropping the choice on failure as well keeps a later video from paying out for this one.
    subs_.push_back(AdService::onRewardedVideoFailed.subscribe([this](int) { pendingReward_ = PendingReward::None; }));
    // The laser's event is handled as the player's death, not as that of an enemy.
    subs_.push_back(LaserScopeCSharp::OnCharacterDied.subscribe([this] { OnPlayerDeath_Sniper(); }));
    subs_.push_back(
        KillCamSequence::OnKillCamFinished.subscribe([this](bool reached) { KillCam_OnFinished(reached); }));
    // A laser left suspended by an earlier mission must not hold this one's snipers.
    LaserScopeCSharp::suspended = false;
    subs_.push_back(TaviCustomeSlider::SliderController::OnUpdateXFactor.subscribe(
        [this](std::string text) { SliderController_OnUpdateXFactor(text); }));
    subs_.push_back(CharacterBehaviour::OnCharacterEscaped.subscribe(
        [this](GameObject* c) { CharacterBehaviour_OnCharacterEscaped(c); }));
    subs_.push_back(CharacterDamage::OnCharacterDied.subscribe([this] { CharacterDamage_OnCharacterDied(); }));
    subs_.push_back(ExplosiveObject::OnDetroyAllVehicles.subscribe([this] { JeepDestoyed(); }));
    subs_.push_back(ExplosiveObject::OnDroneDestroyed.subscribe([this] { DroneDestroyed(); }));
    subs_.push_back(SimpleVehicle::OnEnemyCarEscaped.subscribe([this] { SimpleVehicle_OnEnemyCarEscaped(); }));
    // An escape reported by the backup manager ends in the same handler as one reported by a
    // vehicle itself.
    subs_.push_back(CarBackupManager::OnEnemyCarEscaped.subscribe([this] { SimpleVehicle_OnEnemyCarEscaped(); }));
    // This event is a question: the returned flag is the answer, read at the moment it is raised.
    subs_.push_back(CarBackupManager::IsLastBulletFired.subscribe([this] { return isLastBulletFired; }));
    subs_.push_back(BurstTire::OnEnemyCarAccident.subscribe([this] { BurstTire_OnEnemyCarAccident(); }));
    subs_.push_back(Drone::OnDroneCameraCaught.subscribe([this] { Drone_OnCaught(); }));
}

// The handlers capture a bare this, so they have to be dropped before the component goes away.
void GamePlayManager::onDisable() { subs_.clear(); }

void GamePlayManager::update() {
    if (Input::backPressed()) onBackKey();
}

// The device back key does what the screen in front offers as its way back: home on a result
// screen, resume on the pause screen, and pause during play. The death view takes only the
// revive dialog's answers.
void GamePlayManager::onBackKey() {
    if (refused_ || PreDeathCheckInProgress) return;
    // Screens are tried from front to back. The first active one takes the key even if its button
    // is missing or hidden, so a press cannot pause the game behind a result screen.
    for (LevelCompleteFail* screen : {levelCompleteScript.get(), levelFailScript.get()}) {
        if (!screen || !screen->gameObject().activeInHierarchy()) continue;
        GameObject* home = taggedDescendant(screen->gameObject(), Tags::TAG_BTN_LVLEND_HOME);
        // Going through the screen's own button action makes the key and a tap do the same thing.
        if (home && home->activeInHierarchy()) screen->LevelCompleteFail_ButtonAction(home);
        return;
    }
    if (PauseScrene* pause = pauseScript.get(); pause && pause->gameObject().activeInHierarchy()) {
        if (GameObject* resume = taggedDescendant(pause->gameObject(), Tags::TAG_BTN_PAUSE_RESUME))
            pause->buttonClick(resume);
        return;
    }
    // The visible pause button is the sign that play is under way; while it is hidden the key does
    // nothing here.
    if (GameObject* button = Pause_button.get(); button && button->activeInHierarchy())
        if (GamePlayUIManager* hud = gamePlayUIManager.get()) hud->pauseButtonAction();
}

void GamePlayManager::onDestroy() {
    subs_.clear();
    // Another manager may already have put itself in instance during its awake(), and that pointer
    // must survive the end of this one.
    if (instance.get() == this) instance = nullptr;
}

void GamePlayManager::start() {
    // Carries out the refusal made in awake(). The menu is set as the destination before the
    // loading scene is requested, and the return skips the banner, the volumes and the level.
    if (refused_) {
        SessionManager::LEVEL_END = false;
        SessionManager::screenNo = 0;
        SessionManager::loadingSceneIndex = Scene::MM;
        loadLoadingScene(false);
        return;
    }
    VornAdSdkHelper::ShowBanner(VornAdSdkHelper::kBannerGameplay);
    if (AudioMixer* mixer = AudioMixer::current()) {
        // A setting never stored counts as on. The mixer works in decibels, so 0 leaves the volume
        // unchanged and the minimum silences it.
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
    // Reached when the scene lists no levels at all. currentLevelScript then stays unset, and code
    // that needs it has to test for that.
    if (!levelObject) {
        Log::warning("GamePlayManager: no level object for level " + std::to_string(n));
        return;
    }
    levelObject->setActive(true);
    // From here on the kill count, the target check and the alert have a level to work with;
    // before this they do nothing.
    currentLevelScript = levelObject->getComponent<LevelScript>();
    if (!currentLevelScript) Log::warning("level object '" + levelObject->name() + "' has no LevelScript");
    LoadDayNightSettings();
    // Started after the script is set, because the kill readout it fills needs the level.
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
    // Only the sky and the ambient colour are changed here, and they have to change together: a
    // warm near-white for day, a dark neutral grey for night.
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
    // If nothing is in the player's hands yet, the gun selected in awake() supplies the numbers,
    // so the readout can be right before play begins.
    if (!held && arsenal) held = arsenal->weaponAt(SessionManager::currentSelectedGunIndex);
    WeaponBehavior* weapon = held ? held->getComponent<WeaponBehavior>() : nullptr;
    // The clip size goes first and the rounds left second, the same order onBulletsUpdate uses.
    if (hud && weapon) hud->updateRemainingBullets(weapon->bulletsPerClip, weapon->bulletsLeft);
}

// The target comes from the economy data by level number, not from the level object, so the two
// have to agree on numbering.
int GamePlayManager::killTarget() const { return Economy::KillCount(levelNumber()); }

void GamePlayManager::OnUpdateKillCount() {
    LevelScript* level = currentLevelScript.get();
    GamePlayUIManager* hud = gamePlayUIManager.get();
    // Before the level is active there is no count to show, and the readout keeps its text.
    if (!level || !hud) return;
    // Two kills out of five read as 2/5.
    hud->UpdateText("Kills", std::to_string(level->killCount) + "/" + std::to_string(killTarget()));
}

void GamePlayManager::countKill() {
    // Kills reported after the end has begun are ignored and no longer reach the helper.
    if (!currentLevelScript || isLevelEnd) return;
    if (EnemyKillCOuntHelper()) {
        // Set before the ending starts, so that another kill cannot start a second one.
        isLevelEnd = true;
        startLevelEnd(1.0f, true);
    }
}

// --- Objective and start ---------------------------------------------------------------------

GameObject* GamePlayManager::targetDossier() const {
    const int n = levelNumber();
    // Levels without a dossier are normal here: an index past the list or an empty entry gives
    // null, and each caller tests for it.
    if (n < 0 || n >= static_cast<int>(Targets.size())) return nullptr;
    return Targets[static_cast<size_t>(n)].get();
}

bool GamePlayManager::isTargetLevel() const {
    LevelScript* level = currentLevelScript.get();
    // False also while no level script is set, which is why awake() asks the script it has just
    // looked up.
    return level && level->isTarget;
}

void GamePlayManager::showHud(bool on) { setActive(gamePlayUIManager, on); }
void GamePlayManager::setObjectiveScreen(bool on) { setActive(objectiveScript, on); }
void GamePlayManager::setHeader(bool on) { setActive(headerFooterScript, on); }

void GamePlayManager::setWeaponCamera(bool on) {
    // The camera object belongs to the player's vitals; without them the call has no effect.
    if (auto* vitals = fpsPlayerScript.get()) setActive(vitals->weaponCameraObj, on);
}

void GamePlayManager::ObjectiveScreen_onOBJbuttonclick(GameObject* button) {
    // The click sounds for whichever button raised the event; only the start button gets past the
    // tag check.
    SoundManager::PlayFX(FX::ButtonClick);
    if (!tagged(button, Tags::TAG_BTN_OBJECTIVE_START)) return;
    SoundManager::SetMusic(Music::GamePlay, MusicState::Play);
    SoundManager::PlayFX(FX::levelsound);
    // A target level has its dossier open beside the briefing, so the mission waits for that to
    // close; other levels begin at once.
    if (isTargetLevel()) {
        if (GameObject* dossier = targetDossier())
            if (auto* anim = dossier->getComponent<Animator>()) anim->setTrigger("ObjectiveOKPressed");
        setObjectiveScreen(false);
        startRoutine(startAfterDossier());
        // Leaving here keeps beginMission() to a single call, made by the routine.
        return;
    }
    setObjectiveScreen(false);
    beginMission();
}

Routine GamePlayManager::startAfterDossier() {
    // The wait gives the closing animation, triggered by the button, time to play before the
    // object is switched off.
    co_await seconds(kDossierCloseSeconds);
    // Looked up again after the wait instead of being held across it, as the object may be gone by
    // then.
    if (GameObject* dossier = targetDossier()) dossier->setActive(false);
    beginMission();
}

void GamePlayManager::beginMission() {
    // Listeners hear of the start before the HUD and the weapon camera appear.
    if (OnStartGamePlay.hasSubscribers()) OnStartGamePlay.raise();
    setHeader(false);
    // Refreshed while the HUD is still hidden, so it opens with the right ammunition.
    refreshAmmoReadout();
    showHud(true);
    setWeaponCamera(true);
    // The level is started last, when the player can already see the HUD and the weapon.
    if (auto* level = currentLevelScript.get()) level->OnClick_StartGame();
}

// Each time the event is raised a new routine starts, with no check for an earlier one, so
// alertAllcharacters() has to tolerate repeated calls.
void GamePlayManager::WeaponBehavior_onFireOneShot() { startRoutine(alertAfterFirstShot()); }

Routine GamePlayManager::alertAfterFirstShot() {
    co_await seconds(kAlertAfterShotSeconds);
    // The level is fetched after the delay, so a level that has gone in the meantime is simply
    // skipped.
    if (auto* level = currentLevelScript.get()) level->alertAllcharacters();
}

void GamePlayManager::WeaponBehavior_onBulletsUpdate(int total, int left) {
    if (auto* hud = gamePlayUIManager.get()) hud->updateRemainingBullets(total, left);
}

void GamePlayManager::SliderController_OnUpdateXFactor(const std::string& text) {
    // The slider sends finished text, which goes to the HUD unchanged under the ZoomFactor key.
    if (auto* hud = gamePlayUIManager.get()) hud->UpdateText("ZoomFactor", text);
}

InputControl* GamePlayManager::inputControls() const {
    // The assigned handler wins; searching the player's rig is the fallback for a scene that
    // leaves the field empty.
    if (InputControl* c = inputControlHandler.get()) return c;
    GameObject* rig = playerRigRoot.get();
    return rig ? rig->getComponentInChildren<InputControl>(true) : nullptr;
}

// The HUD's fire, zoom and reload buttons reach the player's controls only through here.
void GamePlayManager::GamePlayUIManager_OnButtonDown(GameObject* button) {
    if (InputControl* c = inputControls()) c->ButtonDown(button);
}

void GamePlayManager::GamePlayUIManager_OnButtonUp(GameObject* button) {
    // The release matters as much as the press: without it the controls would not learn that a
    // held button was let go.
    if (InputControl* c = inputControls()) c->ButtonUp(button);
}

void GamePlayManager::OnEnableSCOPE() {
    // Both breaths share one audio source. If the source or the clip is unset, the scope opens
    // without a sound.
    if (auto* b = Breathing.get(); b && BreathIn) b->playOneShot(BreathIn);
}

void GamePlayManager::OnDisableSCOPE() {
    if (auto* b = Breathing.get(); b && BreathOut) b->playOneShot(BreathOut);
}

void GamePlayManager::FireRtotaionInit() {
    // The selected rifle waits for the finishing bullet and plays the round's eject over it.
    PlayerArsenal* arsenal = playerWeapons.get();
    // Unlike the ammunition readout, this does not fall back to the selected gun: the eject can
    // only be played by a weapon that is in hand and active.
    GameObject* gun = arsenal ? arsenal->currentWeapon() : nullptr;
    if (!gun || !gun->activeInHierarchy()) return;
    if (auto* weapon = gun->getComponent<WeaponBehavior>()) weapon->FireRotation();
}

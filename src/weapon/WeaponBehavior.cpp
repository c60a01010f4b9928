#include "weapon/WeaponBehavior.hpp"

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
#include "platform/scene/Registry.hpp"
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
#include "weapon/WeaponSounds.hpp"

using namespace platform;

namespace {

// The first component of `go` (or, with `up`, of it and its parents) that answers as `kind`.
Damageable* findDamageable(GameObject& go, Damageable::Kind kind, bool up) {
    for (Transform* t = &go.transform(); t; t = up ? t->parent() : nullptr) {
        for (auto* d : t->gameObject().getComponents<Damageable>())
            if (d->damageKind() == kind) return d;
        if (!up) break;
    }
    return nullptr;
}

Component* asComponent(Damageable* d) { return dynamic_cast<Component*>(d); }

// The player's state the weapon reads, each answering "no" when the rig lacks the component
// (a bare test stand, a menu preview).
bool zoomedIn(const PlayerVitals* v) { return v && v->zoomed; }
bool underWater(const PlayerMover* m) { return m && m->holdingBreath; }
bool crouched(const PlayerMover* m) { return m && m->crouched; }
bool prone(const PlayerMover* m) { return m && m->prone; }
bool sprinting(const PlayerMover* m) { return m && m->sprintActive; }
bool weaponHidden(const PlayerMover* m) { return m && m->hideWeapon; }
bool switching(const PlayerArsenal* a) { return a && a->switching; }
bool cameraRotating(const CameraRig* r) { return r && r->rotating; }
bool thirdPerson(const CameraRig* r) { return r && r->thirdPersonActive; }
bool fireHeld(const InputControl* in) { return in && in->fireHold; }
bool reloadPressed(const InputControl* in) { return in && in->reloadPress; }

LevelScript* levelScript() {
    GamePlayManager* gm = GamePlayManager::instance.get();
    return gm ? gm->currentLevelScript.get() : nullptr;
}

void triggerCutScene() {
    if (LevelScript* ls = levelScript()) ls->EnemyReloadCutSceneTrigger();
}

// The flesh tag marks a collider already hit, for the blood effects; a head keeps its own tag so
// later shots still count as head shots.
void tagFlesh(GameObject& go) {
    if (!go.compareTag("Head")) go.setTag("Flesh");
}

}  // namespace

void WeaponBehavior::describe(TypeBuilder<WeaponBehavior>& t) {
    describeModes(t);
    t.LS_FIELD(ammo)
        .LS_FIELD(maxAmmo)
        .LS_FIELD(bulletsPerClip)
        .LS_FIELD(bulletsLeft)
        .LS_FIELD(bulletsToReload)
        .LS_FIELD(doReload)
        .LS_FIELD(nonReloadWeapon)
        .LS_FIELD(damage)
        .LS_FIELD(force)
        .LS_FIELD(range)
        .LS_FIELD(bulletMask)
        .LS_FIELD(projectileCount)
        .LS_FIELD(projectilePoolIndex)
        .LS_FIELD(fireRate)
        .LS_FIELD(semiAuto)
        .LS_FIELD(readyTime)
        .LS_FIELD(schedulingTime)
        .LS_FIELD(reloadTime)
        .LS_FIELD(reloadLastTime)
        .LS_FIELD(reloadAnimSpeed)
        .LS_FIELD(shellRldAnimSpeed)
        .LS_FIELD(readyAnimSpeed)
        .LS_FIELD(weaponNumber)
        .LS_FIELD(PistolSprintAnim)
        .LS_FIELD(unarmed)
        .LS_FIELD(useWeaponKick)
        .LS_FIELD(fireAnimSpeed)
        .LS_FIELD(fireAnimFadeSpeed)
        .LS_FIELD(spawnShell)
        .LS_FIELD(useTracers)
        .LS_FIELD(initialSilentShots)
        .LS_FIELD(weaponMesh)
        .LS_FIELD(onShot)
        .LS_FIELD(fireModeSelectable)
        .LS_FIELD(bulletSlowMotion)
        .LS_FIELD(GunsTip)
        .LS_FIELD(CharPos)
        .LS_FIELD(AnimatedBulletEject)
        .LS_FIELD(cutsceneCamera)
        .LS_FIELD(RealCameraBullet)
        .LS_FIELD(MuzzleFlash)
        .LS_FIELD(OriginalBullet)
        .LS_FIELD(fireSnd)
        .LS_FIELD(reloadSnd)
        .LS_FIELD(reloadLastSnd)
        .LS_FIELD(noammoSnd)
        .LS_FIELD(readySnd)
        .LS_FIELD(meleeSnd)
        .LS_FIELD(pullSnd)
        .LS_FIELD(fireVol)
        .LS_FIELD(shotSpread)
        .LS_FIELD(useRecoilIncrease)
        .LS_FIELD(shotsBeforeRecoil)
        .LS_FIELD(aimDirRecoilIncrease)
        .LS_FIELD(viewKickIncrease)
        .LS_FIELD(kickUp)
        .LS_FIELD(kickSide)
        .LS_FIELD(kickRoll)
        .LS_FIELD(kickRecovery)
        .LS_FIELD(useViewClimb)
        .LS_FIELD(viewClimbUp)
        .LS_FIELD(viewClimbSide)
        .LS_FIELD(viewClimbRight)
        .LS_FIELD(doWeaponRoll)
        .LS_FIELD(rollSmoothSpeed)
        .LS_FIELD(rollSwayAmt)
        .LS_FIELD(zoomRollBob)
        .LS_FIELD(walkRollBob)
        .LS_FIELD(sprintRollBob)
        .LS_FIELD(strafeRoll)
        .LS_FIELD(muzzleFlash)
        .LS_FIELD(muzzleLightObj)
        .LS_FIELD(muzzleLightDelay)
        .LS_FIELD(muzzleLightReduction)
        .LS_FIELD(useMuzzleSmoke)
        .LS_FIELD(muzzleSmokeParticles)
        .LS_FIELD(muzzleSmokeOffset)
        .LS_FIELD(muzzleSmokeColor)
        .LS_FIELD(muzzleSmokeAlpha)
        .LS_FIELD(useBarrelSmoke)
        .LS_FIELD(barrelSmokeParticles)
        .LS_FIELD(barrelSmokeOffset)
        .LS_FIELD(barrelSmokeShots)
        .LS_FIELD(barrelSmokeDuration)
        .LS_FIELD(smokeForward)
        .LS_FIELD(shellRBPoolIndex)
        .LS_FIELD(shellEjectPosition)
        .LS_FIELD(shellEjectPositionZoom)
        .LS_FIELD(shellScale)
        .LS_FIELD(shellEjectDelay)
        .LS_FIELD(shellForce)
        .LS_FIELD(shellUp)
        .LS_FIELD(shellSide)
        .LS_FIELD(shellForward)
        .LS_FIELD(tracerOffset)
        .LS_FIELD(tracerDist)
        .LS_FIELD(tracerSwimDist)
        .LS_FIELD(tracerDistTp)
        .method("Fire", &WeaponBehavior::Fire)
        .method("InitializeWeapon", &WeaponBehavior::InitializeWeapon)
        .method("CancelWeaponPull", &WeaponBehavior::CancelWeaponPull)
        .method("FireRotation", &WeaponBehavior::FireRotation)
        .method("Reload", &WeaponBehavior::StartReload)
        .methodRaw("CheckForReload", [](WeaponBehavior& w, const Arg&) { w.CheckForReload(); });
}

// ---------------------------------------------------------------------------------------------
// Start-up and links

void WeaponBehavior::awake() {
    WeaponSounds::registerAll();
    if (!fireSnd) fireSnd = WeaponSounds::clip(WeaponSounds::kFire);
    if (!reloadSnd) reloadSnd = WeaponSounds::clip(WeaponSounds::kReload);
    if (!reloadLastSnd) reloadLastSnd = WeaponSounds::clip(WeaponSounds::kReloadLast);
    if (!noammoSnd) noammoSnd = WeaponSounds::clip(WeaponSounds::kNoAmmo);
    if (!readySnd) readySnd = WeaponSounds::clip(WeaponSounds::kReady);
}

void WeaponBehavior::readStoredMagazine() {
    const int mag = std::max(0, Sniper::Constants::GetWeaponMagazine(SessionManager::currentSelectedGunIndex - 1));
    bulletsPerClip = mag;
    bulletsToReload = mag;
    bulletsLeft = mag;
    if (mag == 0)
        Log::debug("WeaponBehavior: no magazine stored for gun " + std::to_string(SessionManager::currentSelectedGunIndex) +
                   "; " + name() + " stays empty");
}

void WeaponBehavior::start() {
    readStoredMagazine();
    if (CharPos)
        if (LevelScript* ls = levelScript())
            if (Transform* tps = ls->TPSTransform.get()) CharPos->setPositionAndRotation(tps->position(), tps->rotation());
    startRoutine(MoveBulletToTip());

    resolveLinks();
    if (GameObject* mesh = weaponMesh.get()) {
        meshInitialPosition_ = mesh->transform().localPosition();
        meshInitialScale_ = mesh->transform().localScale();
        initialRollAngle = mesh->transform().localEulerAngles().z;
    }
    if (readout_ && vitals_ && !vitals_->showAmmo) readout_->show(false);
    prepareAudioSources();
    if (firefx) firefx->clip = fireSnd;

    if (muzzleFlash) {
        flashRenderer_ = Ref<MeshRenderer>(muzzleFlash->getComponent<MeshRenderer>());
        if (flashRenderer_) {
            muzzleFlashColor = flashRenderer_->tint;
            muzzleFlashColor.a = 0.0f;
            flashRenderer_->setEnabled(false);
        }
    }
    if (muzzleLightObj) {
        muzzleLight_ = Ref<Light>(muzzleLightObj->getComponent<Light>());
        if (muzzleLight_) muzzleLight_->setEnabled(false);
    }

    bulletsLeft = std::clamp(bulletsLeft, 0, std::max(0, bulletsPerClip));
    liquidMask = LayerMask(bulletMask.value & ~PhysicsLayer::bit(PhysicsLayer::NoSecondRay));
    shootStartTime = -1.0f;
    muzzleFlashReduction = projectileCount >= 2 ? 2.0f : (semiAuto ? 3.5f : 6.5f);

    if (Animation* a = weaponAnimation()) {
        if (auto* s = a->state("Fire")) s->speed = fireAnimSpeed;
        if (auto* s = a->state("Ready")) s->speed = readyAnimSpeed;
        if (auto* s = a->state("Reload")) s->speed = reloadAnimSpeed;
        if (!wholeMagazine())
            if (auto* s = a->state("Neutral")) s->speed = 1.5f;
    }
    if (auto* a = getComponent<Animation>()) {
        if (auto* s = a->state("RifleSprinting")) s->speed = -1.5f;
        if (PistolSprintAnim)
            if (auto* s = a->state("PistolSprinting")) s->speed = -1.5f;
    }

    ammo = std::clamp(ammo, 0, std::max(0, maxAmmo));
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(0, bulletsPerClip));
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
    readyTimeAmt = readyTime;
    gunAngles = gunAnglesTarget = transform().localEulerAngles();
    for (float* a : {&gunAngles.x, &gunAngles.y, &gunAngles.z})
        if (*a > 180.0f) *a -= 360.0f;
    gunAnglesTarget = gunAngles;
    started_ = true;
}

void WeaponBehavior::resolveLinks() {
    Camera* cam = Camera::main();
    camera_ = cam ? Ref<Transform>(&cam->transform()) : Ref<Transform>();
    Engine* e = gameObject().engine();
    cameraRig_ = Ref<CameraRig>(cam ? cam->getComponent<CameraRig>() : nullptr);
    GameObject* player = cameraRig_ ? cameraRig_->playerObj.get() : nullptr;
    if (!player && e) player = e->findWithTag("Player");
    player_ = Ref<GameObject>(player);
    GameObject* holder = cameraRig_ ? cameraRig_->weaponObj.get() : nullptr;
    if (!holder && transform().parent()) holder = &transform().parent()->gameObject();
    if (!holder) holder = &gameObject();
    holder_ = Ref<GameObject>(holder);

    vitals_ = Ref<PlayerVitals>(player ? player->getComponent<PlayerVitals>() : nullptr);
    mover_ = Ref<PlayerMover>(player ? player->getComponent<PlayerMover>() : nullptr);
    sights_ = Ref<PlayerSights>(player ? player->getComponent<PlayerSights>() : nullptr);
    arsenal_ = Ref<PlayerArsenal>(player ? player->getComponent<PlayerArsenal>() : nullptr);
    if (!arsenal_) arsenal_ = Ref<PlayerArsenal>(holder->getComponent<PlayerArsenal>());
    input_ = Ref<InputControl>(player ? player->getComponent<InputControl>() : nullptr);
    look_.reset();
    for (Transform* t = cam ? &cam->transform() : nullptr; t && !look_; t = t->parent())
        look_ = Ref<SmoothMouseLook>(t->gameObject().getComponent<SmoothMouseLook>());
    if (!sights_ && cam) sights_ = Ref<PlayerSights>(cam->getComponent<PlayerSights>());
    if (e) {
        if (!input_)
            for (auto* go : e->findGameObjectsWithTag("Player"))
                if (auto* c = go->getComponent<InputControl>()) {
                    input_ = Ref<InputControl>(c);
                    break;
                }
        effects_ = Ref<ImpactEffects>(player ? player->getComponent<ImpactEffects>() : nullptr);
        if (!effects_) effects_ = Ref<ImpactEffects>(e->findObjectOfType<ImpactEffects>());
        readout_ = Ref<AmmoReadout>(holder->getComponent<AmmoReadout>());
        if (!readout_) readout_ = Ref<AmmoReadout>(e->findObjectOfType<AmmoReadout>(true));
        pool_ = Ref<ObjectPool>(player ? player->getComponent<ObjectPool>() : nullptr);
        if (!pool_) pool_ = Ref<ObjectPool>(e->findObjectOfType<ObjectPool>());
    }
}

void WeaponBehavior::prepareAudioSources() {
    GameObject& h = holder_ ? *holder_ : gameObject();
    auto sources = h.getComponents<AudioSource>();
    // The holder carries three sources: the shot, everything else, and the second shot voice
    // that lets a quick follow-up overlap the tail of the last one.
    while (sources.size() < 3) {
        auto& s = h.addComponent<AudioSource>();
        s.playOnAwake = false;
        s.outputGroup = "Sound";
        sources.push_back(&s);
    }
    firefx = Ref<AudioSource>(sources[0]);
    autoFireAsource1 = firefx;
    otherfx = Ref<AudioSource>(sources[1]);
    autoFireAsource2 = Ref<AudioSource>(sources[2]);
    if (!curAutofireAsource) curAutofireAsource = autoFireAsource1;
}

void WeaponBehavior::InitializeWeapon() {
    resolveLinks();
    prepareAudioSources();
    if (bulletsPerClip <= 0 && started_) {
        // The magazine statistic may have been stored since the mission began.
        readStoredMagazine();
    }
    if (firefx) {
        firefx->spatialBlend = 0.0f;
        firefx->panStereo = 0.0f;
    }
    if (autoFireAsource2) autoFireAsource2->clip = fireSnd;
    firingPauseMinimumTime = fireRate;
    CancelWeaponPull();
    const bool hasAmmo = bulletsLeft > 0 || ammo > 0;
    if (Time::timeSinceLevelLoad() > 2.0f && switching(arsenal_.get()) && hasAmmo) {
        stopReload();
        startTime = Time::time();
        playWeaponClip("Ready", readyAnimSpeed, 0.35f);
        if (otherfx && readySnd) otherfx->playOneShot(readySnd, 1.0f);
        readyTimeAmt = readyTime;
    }
}

void WeaponBehavior::onEnable() {
    zoomFactorSub_ = TaviCustomeSlider::SliderController::OnUpdateXFactor.subscribe(
        [this](std::string f) { SliderController_OnUpdateXFactor(std::move(f)); });
}

void WeaponBehavior::onDisable() {
    zoomFactorSub_.reset();
}

void WeaponBehavior::SliderController_OnUpdateXFactor(std::string zoomFactor) {
    int factor = 0;
    const auto* first = zoomFactor.data();
    const auto res = std::from_chars(first, first + zoomFactor.size(), factor);
    const int maxZoom = Sniper::Constants::GetWeaponMaxZoom(SessionManager::currentSelectedGunIndex - 1);
    // A missing maximum (0) never counts as reached.
    const bool was = isZoomSet;
    isZoomSet = res.ec == std::errc() && maxZoom > 0 && factor == maxZoom;
    if (isZoomSet && !was) TutorialManager::Report(TutorialTask::SlideToZoom);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void WeaponBehavior::sampleAudioClock() {
    const int64_t frame = Time::frameCount();
    if (frame == dspSampledFrame_) return;
    dspSampledFrame_ = frame;
    const double real = Time::realtimeSinceStartup();
    AudioMixer* m = AudioMixer::current();
    if (!m) {
        audioStalled_ = true;
        return;
    }
    const double dsp = m->dspTime();
    if (dsp != lastDsp_) {
        lastDsp_ = dsp;
        dspMovedAt_ = real;
        dspStillFrames_ = 0;
    } else {
        ++dspStillFrames_;
    }
    // The device mixes a block of about 21 ms at a time, so the clock may read the same for a
    // frame or two; only a clock that has not moved for several frames and a quarter of a
    // second has stopped.
    audioStalled_ = dspStillFrames_ >= 4 && real - dspMovedAt_ > 0.25;
}

bool WeaponBehavior::isDeadZone() const { return look_ && look_->dzAiming; }

void WeaponBehavior::update() {
    const float ts = Time::timeScale();
    // Pitch follows the time scale even while paused, so slow motion sounds slow.
    if (otherfx) otherfx->pitch = ts;
    if (firefx) firefx->pitch = firePitch * ts;
    if (autoFireAsource1 && firefx) autoFireAsource1->pitch = firefx->pitch;
    if (autoFireAsource2 && firefx) autoFireAsource2->pitch = firefx->pitch;

    sampleAudioClock();
    const float dt = Time::deltaTime();
    if (!(ts > 0.0f) || !(dt > 0.0f)) return;

    if (Transform* cam = camera_.get()) {
        const Transform* basis = transform().parent() ? transform().parent() : &transform();
        const Vec3 p = cam->position() + basis->forward() * 20.0f;
        const Vec3 d = p - cam->position();
        if (glm::length(d) > 1e-6f) weaponLookDirection = glm::normalize(d);
        // The view settles back after a kick, giving back only what the kick took, so that
        // whatever else turns the camera keeps its say.
        // (The size of the quaternion's vector part measures what is left; an angle from its
        // cosine loses the last few hundredths of a degree to rounding, and at full zoom those
        // are a head's width.)
        if (kickRecovery > 0.0f && glm::length(Vec3(kickOffset_.x, kickOffset_.y, kickOffset_.z)) > 1e-7f) {
            const Quat step = math::slerp(Quat(1, 0, 0, 0), kickOffset_, std::min(1.0f, kickRecovery * dt));
            cam->setLocalRotation(cam->localRotation() * glm::inverse(step));
            kickOffset_ = glm::inverse(step) * kickOffset_;
        }
    }
    updateMuzzleEffects(dt);

    // Weapon angles smooth towards their target.
    const float sdt = Time::smoothDeltaTime() > 0.0f ? Time::smoothDeltaTime() : dt;
    gunAngles.x = math::smoothDamp(gunAngles.x, gunAnglesTarget.x, gunAngleVel.x, 0.14f, sdt);
    gunAngles.y = math::smoothDamp(gunAngles.y, gunAnglesTarget.y, gunAngleVel.y, 0.14f, sdt);
    gunAngles.z = math::smoothDamp(gunAngles.z, gunAnglesTarget.z, gunAngleVel.z, 0.14f, sdt);
    transform().setLocalEulerAngles(gunAngles);

    if (unarmed) return;
    PlayerVitals* vitals = vitals_.get();
    if (vitals && vitals->hitPoints < 1.0f) {
        if (Animation* a = weaponAnimation()) {
            a->stop("Fire");
            a->stop("Pull");
        }
        return;
    }

    if (readout_) readout_->setAmmo(bulletsLeft, ammo);
    tutorialAimCheck();

    cancelReloadChecks();
    reloadChecks();

    const float now = Time::time();
    const bool fire = fireHeld(input_.get());
    const bool ready = canShoot && !switching(arsenal_.get()) && now - startTime > readyTimeAmt;
    if (updateModes(fire, ready)) return;
    if (!fire) {
        cantFireState = true;
        waterFireState = false;
        semiState = false;
        if (now - oldTimeChecked >= 2.0f || oldTimeChecked > now) {
            if (AudioMixer* m = AudioMixer::current()) oldTime = m->dspTime();
            oldTimeChecked = now;
        }
    } else if (bulletsLeft < 1 && ammo < 1 && doReload && ready && cantFireState) {
        if (otherfx && noammoSnd) otherfx->playOneShot(noammoSnd, 1.0f);
        cantFireState = false;
    }

    if (fire) {
        if (meleeActive) {
            semiState = false;
        } else if (semiAuto) {
            if (!semiState) {
                Fire();
                semiState = true;
            }
        } else {
            Fire();
        }
    }

    if (now - shootStartTime > fireRate + 0.2f) bulletsJustFired = 0;
    if (now - shootStartTime > 0.2f) shooting = false;
}

void WeaponBehavior::lateUpdate() { weaponRoll(); }

// ---------------------------------------------------------------------------------------------
// The firing gate

void WeaponBehavior::Fire() {
    if (!meleeActive) {
        if (doReload ? bulletsLeft <= 0 : ammo <= 0) return;
        if (semiAuto && semiState) return;
    }
    if (cameraRotating(cameraRig_.get())) return;
    if (underWater(mover_.get())) {
        // Rifles do not fire under water: one dry click per press.
        if (cantFireState && otherfx && noammoSnd) otherfx->playOneShot(noammoSnd, 1.0f);
        cantFireState = false;
        return;
    }
    const float now = Time::time();
    if (!meleeActive) {
        if (wholeMagazine()) {
            if (reloading_) return;
        } else if (reloading_ && !(bulletsLeft >= 2 * bulletsToReload && now - reloadEndTime > reloadTime)) {
            return;
        }
    }
    const bool ready = (canShoot && !switching(arsenal_.get())) || meleeActive || doReleaseFire;
    if (!ready) return;
    if (!(now - recoveryTime > recoveryTimeAmt)) return;
    if (!(now - startTime > readyTimeAmt)) return;

    sampleAudioClock();
    const double game = now;
    const double dsp = lastDsp_;
    if (audioStalled_ != audioDisabled) {
        // Changing clocks: the schedule comes along, as the same distance back from now on the
        // other clock. A stalled clock reads behind, so the carried schedule errs late, never
        // early.
        const double from = audioDisabled ? game : dsp;
        const double to = audioStalled_ ? game : dsp;
        lastFireTime += to - from;
        nextFireTime += to - from;
        audioDisabled = audioStalled_;
    }
    time = audioDisabled ? game : dsp;

    if (time < lastFireTime + 0.8 * fireRate) return;
    if (time > lastFireTime + firingPauseMinimumTime) nextFireTime = time;
    if (Time::timeScale() < 1.0f && now - shootStartTime < fireRate) return;
    if (!(time > nextFireTime - schedulingTime)) return;

    firePitch = Random::range(0.96f, 1.0f);
    if (meleeActive) {
        if (firefx && meleeSnd) firefx->playOneShot(meleeSnd, fireVol);
    } else if (Time::timeScale() != 1.0f || audioDisabled) {
        if (firefx && fireSnd) firefx->playOneShot(fireSnd, fireVol);
    } else {
        AudioSource* src = curAutofireAsource.get();
        if (!src) src = autoFireAsource1.get();
        if (src && fireSnd) {
            src->clip = fireSnd;
            src->volume = fireVol;
            src->playScheduled(nextFireTime);
        }
        curAutofireAsource = (curAutofireAsource == autoFireAsource1) ? autoFireAsource2 : autoFireAsource1;
    }
    lastFireTime = nextFireTime;
    nextFireTime += fireRate;

    if (!wholeMagazine()) {
        bulletsReloaded = 0;
        reloadStartTime = reloadEndTime = reloadLastStartTime = -16.0f;
    }
    if (fireRoutine_) stopRoutine(fireRoutine_);
    silentShots = meleeActive ? true : initialSilentShots;
    fireRoutine_ = startRoutine(FireOneShot());

    if (reloadRunning_) {
        stopRoutine(reloadRoutine_);
        reloadRunning_ = false;
    }
    setReloading(false);
    if (otherfx) otherfx->clip.reset();

    if (!meleeActive) {
        ++bulletsJustFired;
        if (!thirdPerson(cameraRig_.get())) showMuzzleFlash();
        if (spawnShell) startRoutine(EjectShell());
        onShot.invoke();
    }
    shootStartTime = now;
    shooting = true;
}

// ---------------------------------------------------------------------------------------------
// One shot

Routine WeaponBehavior::FireOneShot() {
    if (onFireOneShot.hasSubscribers() && !fireOnce) {
        fireOnce = true;
        onFireOneShot.raise();
    }
    hitCount = 0;
    if (useWeaponKick) playWeaponClip("Fire", fireAnimSpeed, fireAnimFadeSpeed);
    if (doReload) {
        bulletsLeft -= 1;
        onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
    } else {
        ammo -= 1;
    }

    Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    const int rays = std::max(1, projectileCount);
    for (int i = 0; i < rays; ++i) {
        spreadDirection_ = SprayDirection();
        const Vec3 dir = spreadDirection_;
        if (projectilePoolIndex != 0) {
            // A fired projectile flies from the camera, or along the look from behind the player.
            Vec3 look = dir;
            if (thirdPerson(cameraRig_.get())) aimPoint(dir, look);
            launchProjectile(look);
            continue;
        }
        if (thirdPerson(cameraRig_.get())) {
            Vec3 look;
            aimPoint(dir, look);
            thirdPersonRay(look);
        } else {
            RaycastHit hit;
            if (Physics::raycast(camPos, dir, hit, range, bulletMask)) {
                GameObject* hitObject = hit.collider ? &hit.collider->gameObject() : nullptr;
                const bool water = hitObject && hitObject->compareTag("Water");
                const Vec3 point = hit.point;
                HitObject(hit, weaponLookDirection + dir, false);
                if (water) {
                    RaycastHit under;
                    if (Physics::raycast(point + glm::normalize(dir) * 0.01f, dir, under, range, liquidMask))
                        HitObject(under, weaponLookDirection + dir, true);
                }
            }
        }
        if (useTracers)
            if (ImpactEffects* fx = effects_.get(); fx && cam) {
                const Vec3 start = camPos + cam->right() * tracerOffset.x + cam->up() * tracerOffset.y +
                                   cam->forward() * smokeForward + weaponLookDirection * tracerOffset.z;
                fx->BulletTracers(start, weaponLookDirection + dir, tracerDist, tracerSwimDist,
                                  underWater(mover_.get()));
            }
    }
    // The kick comes once the bullet has left: it moves the view, never the shot just fired.
    if (useWeaponKick && !thirdPerson(cameraRig_.get())) applyRecoil();
    co_return;
}

// ---------------------------------------------------------------------------------------------
// Hits

void WeaponBehavior::markHit() {
    if (PlayerVitals* v = vitals_.get()) v->UpdateHitTime();
}

void WeaponBehavior::playHitSound(bool head) { SoundManager::PlayFX(head ? FX::HeadShot : FX::BodyShot); }

void WeaponBehavior::unlockAchievements(bool head) {
    using SingleSceneTemplate::Constants;
    if (head && StoredSettings::getInt(Constants::firstHeadshot, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstHeadShot));
    if (StoredSettings::getInt(Constants::firstKill, 0) == 0)
        VornAdSdkHelper::UnlockAchievement(Constants::GetAchievementID(Constants::AchievementID::FirstKill));
}

void WeaponBehavior::applyCharacterDamage(Damageable& target, const Vec3& dir) {
    Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    const Vec3 unit = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0.0f);
    target.ApplyDamage(damageAmt, unit, camPos, &transform(), true, false, nullptr, 0.0f);
}

void WeaponBehavior::offerBulletTime(const RaycastHit& hit, const Vec3& dir) {
    if (!BulletTimeEffect.hasSubscribers()) return;
    Transform* cam = camera_.get();
    const Vec3 camPos = cam ? cam->position() : transform().position();
    GameObject* bullet = bulletSlowMotion ? &bulletSlowMotion->gameObject() : nullptr;
    isBulletTime = BulletTimeEffect.raise(effects_.get(), this, hit, bullet, damageAmt, dir, camPos, &transform(), true, false);
}

// What a shot does by the physics layer of the collider it hits. Layers not listed are
// scenery the level does not care about: the shot counts as a miss.
const WeaponBehavior::LayerRule WeaponBehavior::kLayerRules[] = {
    {PhysicsLayer::Scenery, &WeaponBehavior::hitScenery},
    {PhysicsLayer::Breakables, &WeaponBehavior::hitBreakable},
    {PhysicsLayer::AiHitZones, &WeaponBehavior::hitAiCharacter},
    {PhysicsLayer::ScriptedCharacters, &WeaponBehavior::hitScripted},
    {PhysicsLayer::AiBodyParts, &WeaponBehavior::hitAiBodyPart},
    {PhysicsLayer::Drones, &WeaponBehavior::hitDrone},
    {PhysicsLayer::ScriptedDirect, &WeaponBehavior::hitScriptedDirect},
};

void WeaponBehavior::hitScenery(const RaycastHit& hit, const Vec3&) {
    GameObject& go = hit.collider->gameObject();
    if (auto* tyre = go.getComponent<BurstTire>()) {
        tyre->HitTire();
        markHit();
        return;
    }
    if (auto* heavy = go.getComponent<DropHeavyObject>()) {
        heavy->DropWreckingBall();
        markHit();
        return;
    }
    bool found = true;
    if (auto* p = go.getComponent<FallingProp>()) p->ApplyDamage(damageAmt);
    else if (auto* b = go.getComponent<BreakableProp>()) b->ApplyDamage(damageAmt);
    else if (auto* e = go.getComponent<ExplosiveObject>()) e->ApplyDamage(damageAmt);
    else if (auto* m = go.getComponent<LandMine>()) m->ApplyDamage(damageAmt);
    else found = false;
    if (found) markHit();
    if (OnFirstShotMissed.hasSubscribers()) {
        triggerCutScene();
        OnFirstShotMissed.raise();
    }
}

void WeaponBehavior::hitBreakable(const RaycastHit& hit, const Vec3&) {
    GameObject& go = hit.collider->gameObject();
    // The pane with someone behind it first: it is a breakable too, and must tell who was there.
    if (auto* pane = go.getComponent<BreakableWithPerson>()) {
        pane->ApplyDamage(damageAmt);
        markHit();
    } else if (auto* b = go.getComponent<BreakableProp>()) {
        b->ApplyDamage(damageAmt);
        markHit();
    }
}

void WeaponBehavior::hitAiCharacter(const RaycastHit& hit, const Vec3& dir) { hitAi(hit, dir, true); }

void WeaponBehavior::hitAiBodyPart(const RaycastHit& hit, const Vec3& dir) { hitAi(hit, dir, false); }

void WeaponBehavior::hitAi(const RaycastHit& hit, const Vec3& dir, bool offerSlowMotion) {
    GameObject& go = hit.collider->gameObject();
    if (Damageable* cd = findDamageable(go, Damageable::Kind::Character, false)) {
        triggerCutScene();
        applyCharacterDamage(*cd, dir);
        markHit();
    }
    if (auto* hz = go.getComponent<HitZoneDamage>(); hz && hz->aiEnabled()) {
        triggerCutScene();
        ZoneHit zh;
        zh.damage = damageAmt;
        zh.direction = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0.0f);
        zh.attackerPosition = camera_ ? camera_->position() : transform().position();
        zh.attacker = Ref<Transform>(&transform());
        zh.isPlayer = true;
        hz->ApplyDamage(zh);
        markHit();
    }
    if (Damageable* part = findDamageable(go, Damageable::Kind::BodyPart, false)) {
        triggerCutScene();
        bool taken = false;
        if (offerSlowMotion && BulletTimeEffect.hasSubscribers()) {
            offerBulletTime(hit, dir);
            taken = isBulletTime;
        }
        if (!taken) {
            const bool head = go.compareTag("Head");
            playHitSound(head);
            unlockAchievements(head);
            applyCharacterDamage(*part, dir);
            markHit();
            tagFlesh(go);
        }
    }
}

void WeaponBehavior::hitScripted(const RaycastHit& hit, const Vec3& dir) {
    Collider& col = *hit.collider;
    GameObject& go = col.gameObject();
    Damageable* scd = findDamageable(go, Damageable::Kind::Scripted, true);
    triggerCutScene();
    ShotCharacter* who = go.getComponentInParent<ShotCharacter>();
    bool taken = false;
    if (who && BulletTimeEffect.hasSubscribers() && !who->characterIsExploded()) {
        if (bulletSlowMotion && GunsTip) bulletSlowMotion->setPositionAndRotation(GunsTip->position(), GunsTip->rotation());
        offerBulletTime(hit, dir);
        taken = isBulletTime;
    }
    if (taken || !scd) return;
    Component* sc = asComponent(scd);
    ShotCharacter* own = sc ? sc->getComponent<ShotCharacter>() : nullptr;
    if (!own || !own->characterCanBeKilled()) return;
    const bool head = scd->isHeadshot(col);
    playHitSound(head);
    unlockAchievements(head);
    applyCharacterDamage(*scd, dir);
    markHit();
    tagFlesh(go);
}

void WeaponBehavior::hitDrone(const RaycastHit& hit, const Vec3& dir) {
    GameObject& go = hit.collider->gameObject();
    Ref<Drone> drone(go.getComponent<Drone>());
    if (drone) {
        drone->OnBulletHit(damageAmt);
        markHit();
    }
    bool taken = isBulletTime;
    if (BulletTimeEffect.hasSubscribers()) {
        offerBulletTime(hit, dir);
        taken = isBulletTime;
    }
    if (!taken && drone) drone->AfterSlowMotionBulletHit();
}

void WeaponBehavior::hitScriptedDirect(const RaycastHit& hit, const Vec3& dir) {
    Collider& col = *hit.collider;
    GameObject& go = col.gameObject();
    Damageable* scd = findDamageable(go, Damageable::Kind::Scripted, true);
    Component* sc = scd ? asComponent(scd) : nullptr;
    ShotCharacter* own = sc ? sc->getComponent<ShotCharacter>() : nullptr;
    if (!scd || !own || !own->characterCanBeKilled()) return;
    triggerCutScene();
    playHitSound(scd->isHeadshot(col));
    applyCharacterDamage(*scd, dir);
    markHit();
    tagFlesh(go);
}

void WeaponBehavior::hitElsewhere(const RaycastHit&, const Vec3&) {
    if (OnFirstShotMissed.hasSubscribers()) OnFirstShotMissed.raise();
}

void WeaponBehavior::HitObject(const RaycastHit& hit, Vec3 directionArg, bool isSecondCast) {
    Collider* col = hit.collider.get();
    if (!col) return;
    GameObject& go = col->gameObject();

    if (Rigidbody* rb = col->attachedRigidbody(); rb && rb->useGravity() && !rb->isKinematic()) {
        const float step = std::max(1e-4f, Time::fixedDeltaTime());
        rb->addForceAtPosition(static_cast<float>(force) * directionArg / (step * 100.0f), hit.point);
    }
    damageAmt = damageOverride_ >= 0.0f ? damageOverride_ : static_cast<float>(damage);

    const int layer = go.layer();
    LayerHit handler = &WeaponBehavior::hitElsewhere;
    for (const LayerRule& rule : kLayerRules)
        if (rule.layer == layer) {
            handler = rule.hit;
            break;
        }
    (this->*handler)(hit, directionArg);

    if (isSecondCast) return;
    ImpactEffects* fx = effects_.get();
    if (!fx) return;
    // The hit may have destroyed the collider (a breaking prop): use what is left of it.
    GameObject* target = hit.collider ? &hit.collider->gameObject() : nullptr;
    if (target && (target->compareTag("Flesh") || target->compareTag("Head"))) {
        ++hitCount;
        if (hitCount <= 3) {
            const Vec3 back = camera_ ? camera_->forward() * 0.2f : Vec3(0.0f);
            fx->ImpactEffect(target, hit.point - back, false, meleeActive, hit.normal);
        }
    } else {
        fx->ImpactEffect(target, hit.point, false, meleeActive, hit.normal);
        if (hit.collider && !hit.collider->isTrigger()) fx->BulletMarks(hit);
    }
}

// ---------------------------------------------------------------------------------------------
// Reload

void WeaponBehavior::setReloading(bool on) {
    reloading_ = on;
    if (PlayerSights* s = sights_.get()) s->reloading = on;
}

bool WeaponBehavior::CheckForReload() {
    const float now = Time::time();
    if (reloadRunning_ || !doReload || nonReloadWeapon) return false;
    if (ammo > 0 && bulletsLeft < bulletsPerClip && now - shootStartTime > fireRate && !fireHeld(input_.get())) {
        startReload(true);
        return true;
    }
    return false;
}

void WeaponBehavior::StartReload() {
    if (!reloadRunning_) startReload(false);
}

void WeaponBehavior::startReload(bool requested) {
    sprintReloadState = requested;
    reloadRunning_ = true;
    reloadRoutine_ = startRoutine(Reload());
}

void WeaponBehavior::stopReload() {
    if (reloadRunning_) stopRoutine(reloadRoutine_);
    reloadRunning_ = false;
    setReloading(false);
}

void WeaponBehavior::reloadChecks() {
    if (!doReload || nonReloadWeapon || meleeActive || reloadRunning_) return;
    const float now = Time::time();
    const bool swapping = switching(arsenal_.get());
    const bool hidden = weaponHidden(mover_.get());
    // An empty magazine of a weapon that has none stored (size 0) is not a reason to reload,
    // and neither is one in the first seconds of a level, when the reload would only click.
    if (bulletsLeft < 1 && bulletsPerClip > 0 && now - shootStartTime > fireRate && canShoot && ammo > 0 && !swapping &&
        !hidden && now - startTime > readyTimeAmt && Time::timeSinceLevelLoad() > 2.0f) {
        if (Animation* a = weaponAnimation()) {
            if (wholeMagazine())
                if (auto* s = a->state("Reload")) s->speed = reloadAnimSpeed;
            if (auto* s = a->state("Ready")) s->speed = readyAnimSpeed;
        }
        startReload(false);
        return;
    }
    if (reloadPressed(input_.get())) CheckForReload();
}

void WeaponBehavior::cancelReloadChecks() {
    if (!reloadRunning_ || !doReload || meleeActive) return;
    const float now = Time::time();
    const bool fire = fireHeld(input_.get());
    bool cancel = weaponHidden(mover_.get()) || (sprinting(mover_.get()) && !fire);
    if (!wholeMagazine() && fire && bulletsReloaded >= 2 * bulletsToReload && now - reloadEndTime > reloadTime) cancel = true;
    if (!cancel) return;

    stopRoutine(reloadRoutine_);
    reloadRunning_ = false;
    setReloading(false);
    if (Animation* c = cameraAnimation())
        for (const char* clip : {"CameraReloadMP5", "CameraReloadAK47", "CameraReloadPistol", "CameraReloadSingle", "CameraSwitch"})
            if (c->isPlaying(clip))
                if (auto* s = c->state(clip)) s->setTime(s->length());
    if (!wholeMagazine()) {
        bulletsReloaded = 0;
        reloadStartTime = reloadEndTime = reloadLastStartTime = -16.0f;
        playWeaponClip("Neutral", 1.5f, 0.35f);
        return;
    }
    if (now - reloadStartTime > reloadTime * 0.5f && !sprintReloadState) {
        // Most of the magazine change is done: let it count.
        bulletsNeeded = bulletsPerClip - bulletsLeft;
        if (ammo < bulletsNeeded) {
            bulletsLeft += ammo;
            ammo = 0;
        } else {
            ammo -= bulletsNeeded;
            bulletsLeft = bulletsPerClip;
        }
        sprintReloadState = true;
        onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
    } else {
        if (otherfx) {
            otherfx->stop();
            otherfx->clip.reset();
        }
        playWeaponClip("Reload", -1.5f * reloadAnimSpeed, 0.35f, false);
    }
}

Routine WeaponBehavior::Reload() {
    for (;;) {
        SoundManager::PlayFX(FX::Reloading);
        if (meleeActive || weaponHidden(mover_.get()) || Time::timeSinceLevelLoad() <= 2.0f) break;
        if (ammo <= 0 || sprinting(mover_.get())) {
            onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
            break;
        }
        if (PlayerVitals* v = vitals_.get()) v->zoomed = false;
        const bool whole = wholeMagazine();
        if (whole) {
            if (otherfx && reloadSnd) {
                otherfx->clip = reloadSnd;
                otherfx->volume = 1.0f;
                otherfx->play();
            }
            const char* camClip =
                PistolSprintAnim ? "CameraReloadPistol" : (weaponNumber >= 5 && weaponNumber <= 7 ? "CameraReloadAK47" : "CameraReloadMP5");
            playCameraClip(camClip, 1.0f, 0.35f);
            playWeaponClip("Reload", reloadAnimSpeed, 0.35f);
        }
        setReloading(true);
        reloadStartTime = Time::time();
        bulletsJustFired = 0;

        if (whole || bulletsReloaded > 0) {
            onReloadingWeapon.raise(true);
            const float wait = reloadTime;
            co_await seconds(wait);
            onReloadingWeapon.raise(false);
        }

        bulletsNeeded = bulletsPerClip - bulletsLeft;
        if (whole) {
            setReloading(false);
            if (ammo < bulletsNeeded) {
                bulletsLeft += ammo;
                ammo = 0;
            } else {
                ammo -= bulletsNeeded;
                bulletsLeft = bulletsPerClip;
            }
            onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
            break;
        }
        const int moved = std::max(0, std::min({bulletsToReload, bulletsNeeded, ammo}));
        bulletsLeft += moved;
        ammo -= moved;
        bulletsReloaded += moved;
        onBulletsUpdate.raise(bulletsPerClip, bulletsLeft);
        if (bulletsLeft >= bulletsPerClip || moved == 0) {
            setReloading(false);
            break;
        }
        // One more bullet: a middle one while more than a step is still missing, else the last.
        const bool middle = bulletsPerClip - bulletsLeft > bulletsToReload && ammo > 0;
        if (otherfx) {
            otherfx->clip = middle ? reloadSnd : reloadLastSnd;
            otherfx->pitch = Random::range(0.95f, 1.0f) * Time::timeScale();
            otherfx->play();
        }
        if (!middle) {
            reloadLastStartTime = Time::time();
            setReloading(false);
        }
        playWeaponClip("Reload", middle ? shellRldAnimSpeed : 1.0f, 0.35f);
        playCameraClip("CameraReloadSingle", 1.0f, 0.35f);
        reloadEndTime = Time::time();
        // The last bullet goes in on the next pass like every other one.
    }
    reloadRunning_ = false;
}

// ---------------------------------------------------------------------------------------------
// Spread, recoil and motion

float WeaponBehavior::spreadGrowth() const {
    if (!useRecoilIncrease) return 1.0f;
    if (bulletsJustFired > shotsBeforeRecoil)
        return std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / aimDirRecoilIncrease);
    return 1.2f;
}

Vec3 WeaponBehavior::SprayDirection() {
    const bool selectableSemi = fireModeSelectable && semiAuto;
    const bool melee = meleeSwingDelay != 0.0f;
    float base;
    if (zoomedIn(vitals_.get()) && !melee) base = selectableSemi ? shotSpread / 5.0f : shotSpread / 3.0f;
    else base = selectableSemi ? shotSpread * 0.5f : shotSpread;
    shotSpreadAmt = base * (crouched(mover_.get()) ? 0.75f : 1.0f);
    const float a = spreadGrowth();
    const float x = a * shotSpreadAmt * (1.0f - 2.0f * Random::value());
    const float y = a * shotSpreadAmt * (1.0f - 2.0f * Random::value());
    // The spread is laid around where the crosshair points: the middle of the main camera, which
    // the kick and any sway move apart from the rifle model's holder.
    const Transform* basis = camera_ ? camera_.get() : &transform();
    return basis->transformDirection(Vec3(x, y, 1.0f));
}

void WeaponBehavior::applyRecoil() {
    Transform* cam = camera_.get();
    if (!cam) return;
    const bool zoomed = zoomedIn(vitals_.get());
    const bool lyingDown = prone(mover_.get());
    const bool melee = meleeSwingDelay != 0.0f;
    if ((zoomed || lyingDown) && !melee) {
        kickUpAmt = kickUp;
        kickSideAmt = kickSide;
        kickRollAmt = kickRoll;
    } else {
        kickRollAmt = kickRoll * 0.5f;
        const float k = crouched(mover_.get()) && sprinting(mover_.get()) ? 2.75f : 1.75f;
        kickUpAmt = kickUp * k;
        kickSideAmt = kickSide * k;
    }
    const float side = Random::range(-2.0f * kickSideAmt, 2.0f * kickSideAmt);
    const float up = Random::range(1.5f * kickUpAmt, 2.0f * kickUpAmt);
    if (!isDeadZone()) {
        const float r = Random::value() < 0.5f ? Random::range(-kickRollAmt, -0.5f * kickRollAmt)
                                               : Random::range(0.5f * kickRollAmt, kickRollAmt);
        randZkick = 1.5f * r;
    }
    // Euler x is pitch (positive looks down): lifting the muzzle takes pitch off.
    const Vec3 angles = cam->localEulerAngles();
    kickRotation = math::euler(angles - Vec3(up, side, 0.0f));
    const Quat before = cam->localRotation();
    const Quat after = math::slerp(before, kickRotation, 0.1f);
    kickOffset_ = kickOffset_ * (glm::inverse(before) * after);
    cam->setLocalRotation(after);

    if (useViewClimb && !isDeadZone()) {
        float d = 1.0f;
        if (useRecoilIncrease) {
            if (lyingDown) d = 0.5f;
            else if (bulletsJustFired <= shotsBeforeRecoil) d = 1.2f;
            else d = std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / viewKickIncrease);
        }
        float upTerm = up * d;
        float sideTerm = side * d;
        if (useRecoilIncrease) {
            upTerm /= 6.0f;
            sideTerm *= 0.5f;
        }
        const float climbY = viewClimbUp > 0.0f ? upTerm * 0.125f * viewClimbUp : 0.0f;
        const float climbX = (viewClimbRight > 0.0f || viewClimbSide > 0.0f) ? viewClimbRight + sideTerm * 0.25f * viewClimbSide : 0.0f;
        if (SmoothMouseLook* look = look_.get()) {
            look->recoilX += climbX;
            look->recoilY += climbY;
        }
    }
}

void WeaponBehavior::weaponRoll() {
    GameObject* mesh = weaponMesh.get();
    if (!doWeaponRoll || !mesh || !(Time::timeScale() > 0.0f) || isDeadZone()) return;
    const float sdt = Time::smoothDeltaTime() > 0.0f ? Time::smoothDeltaTime() : Time::deltaTime();
    if (!(sdt > 0.0f)) return;
    const bool zoomed = zoomedIn(vitals_.get());
    const bool melee = meleeSwingDelay != 0.0f;
    if (sprinting(mover_.get())) rollBobAmt = sprintRollBob;
    else if (!zoomed || reloading_ || melee) rollBobAmt = walkRollBob;
    else rollBobAmt = zoomRollBob;
    const float speed = (zoomed && melee) ? 0.2f : rollSmoothSpeed;
    weapRollAmt = 0.0f;
    strafeSmoothed = math::moveTowards(strafeSmoothed, 0.0f, sdt * 7.0f);
    rollNeutralAngle = math::deltaAngle(mesh->transform().localEulerAngles().z, initialRollAngle + weapRollAmt);
    const float d = sdt * 60.0f;
    float target;
    if (!zoomed) {
        target = d * (rollNeutralAngle * speed - strafeSmoothed * strafeRoll);
    } else {
        target = d * rollNeutralAngle * speed;
        const Vec3 p = mesh->transform().localPosition();
        mesh->transform().setLocalPosition(math::moveTowards(p, meshInitialPosition_, sdt * 0.05f));
    }
    rollRot = math::smoothDamp(rollRot, target, rollVel, 0.05f, sdt);
    if (std::abs(rollRot) < 1e-5f) return;
    const Vec3 pivot = muzzleFlash ? muzzleFlash->position() : mesh->transform().position();
    mesh->transform().rotateAround(pivot, mesh->transform().forward(), rollRot);
}

// ---------------------------------------------------------------------------------------------
// Muzzle flash, light, smoke, shells

float WeaponBehavior::muzzleLightIntensity() const {
    Light* l = muzzleLight_.get();
    return l && l->enabled() ? l->intensity : 0.0f;
}

void WeaponBehavior::placeSmoke(ParticleSystem& ps, const Vec3& offset, bool sideOffsets) {
    Transform* cam = camera_.get();
    if (!cam) return;
    Vec3 p = cam->position() + cam->forward() * smokeForward + weaponLookDirection * offset.z;
    if (sideOffsets) p += cam->right() * offset.x + cam->up() * offset.y;
    ps.transform().setPosition(p);
}

void WeaponBehavior::showMuzzleFlash() {
    const bool wet = underWater(mover_.get());
    if (!wet) {
        if (Light* l = muzzleLight_.get()) {
            l->intensity = 8.0f;
            l->setEnabled(true);
            lightStartTime_ = Time::time();
        }
        if (useMuzzleSmoke)
            if (ParticleSystem* ps = muzzleSmokeParticles.get()) {
                Color c = muzzleSmokeColor;
                c.a = muzzleSmokeAlpha;
                ps->startColor = c;
                placeSmoke(*ps, muzzleSmokeOffset, !zoomedIn(vitals_.get()));
                ps->emit(static_cast<int>(std::lround(ps->rateOverTime)));
            }
    }
    if (useBarrelSmoke && bulletsJustFired >= barrelSmokeShots && !barrelSmokeRunning_ && barrelSmokeParticles)
        startRoutine(BarrelSmoke());
    if (MeshRenderer* r = flashRenderer_.get()) {
        muzzleFlashColor = wet ? Color(0.6f, 0.7f, 0.8f, 0.0f) : Color(1, 1, 1, 0);
        muzzleFlashColor.a = Random::range(0.4f, 0.5f);
        r->tint = muzzleFlashColor;
        if (muzzleFlash) muzzleFlash->rotate(Vec3(0.0f, 0.0f, Random::range(0.0f, 360.0f)));
        r->setEnabled(true);
    }
}

void WeaponBehavior::updateMuzzleEffects(float dt) {
    if (MeshRenderer* r = flashRenderer_.get()) {
        if (thirdPerson(cameraRig_.get())) {
            r->setEnabled(false);
        } else if (r->enabled()) {
            muzzleFlashColor.a = std::max(0.0f, muzzleFlashColor.a - muzzleFlashReduction * dt);
            r->tint = muzzleFlashColor;
            if (muzzleFlashColor.a <= 0.0f) r->setEnabled(false);
        }
    }
    if (Light* l = muzzleLight_.get(); l && l->enabled() && Time::time() - lightStartTime_ > muzzleLightDelay) {
        l->intensity -= muzzleLightReduction * dt;
        if (l->intensity <= 0.0f) {
            l->intensity = 0.0f;
            l->setEnabled(false);
        }
    }
}

Routine WeaponBehavior::BarrelSmoke() {
    barrelSmokeRunning_ = true;
    co_await seconds(0.45f);
    const float began = Time::time();
    while (Time::time() - began < barrelSmokeDuration) {
        ParticleSystem* ps = barrelSmokeParticles.get();
        if (!ps || meleeActive || sprinting(mover_.get())) break;
        const bool fire = fireHeld(input_.get());
        if (!fire || reloading_ || Time::time() - shootStartTime > 0.1f) {
            placeSmoke(*ps, barrelSmokeOffset, !zoomedIn(vitals_.get()));
            if (Time::timeScale() > 0.0f) ps->emit(1);
        }
        co_await nextFrame();
    }
    barrelSmokeRunning_ = false;
}

Routine WeaponBehavior::EjectShell() {
    if (shellEjectDelay > 0.0f) {
        const float wait = shellEjectDelay;
        co_await seconds(wait);
    }
    ObjectPool* pool = pool_.get();
    Transform* eject = (zoomedIn(vitals_.get()) && shellEjectPositionZoom) ? shellEjectPositionZoom.get() : shellEjectPosition.get();
    if (!pool || !eject) co_return;
    GameObject* shell = pool->spawn(shellRBPoolIndex, eject->position(), eject->rotation());
    if (!shell) co_return;
    if (eject->parent()) shell->transform().setParent(eject->parent(), true);
    shell->transform().setLocalScale(shellScale);
    if (auto* rb = shell->getComponent<Rigidbody>()) {
        const Vec3 local(shellSide * (0.7f + 0.4f * Random::value()), shellUp * (0.6f + 0.5f * Random::value()),
                         shellForward * (0.4f + 0.2f * Random::value()));
        rb->addForce(transform().transformDirection(local) * shellForce, ForceMode::Impulse);
    }
}

// ---------------------------------------------------------------------------------------------
// Bullet camera hand-off

Routine WeaponBehavior::MoveBulletToTip() {
    co_await seconds(0.6f);
    if (bulletSlowMotion && GunsTip) bulletSlowMotion->setPosition(GunsTip->position());
}

void WeaponBehavior::FireRotation() { startRoutine(BulletEject()); }

Routine WeaponBehavior::BulletEject() {
    auto ready = [this] { return !OriginalBullet || OriginalBullet->activeInHierarchy(); };
    co_await until(ready);
    if (CharPos) {
        // The eject rig turns to the finishing shot's heading. (The slow bullet itself flies
        // facing back along its line once it is on its way, so its own yaw would be the
        // reverse, or not, depending on whether it has turned yet.)
        const Vec3 own = CharPos->eulerAngles();
        const Vec3 d = spreadDirection_;
        float yaw = own.y;
        if (d.x * d.x + d.z * d.z > 1e-8f) yaw = glm::degrees(std::atan2(d.x, d.z));
        else if (bulletSlowMotion && bulletSlowMotion->childCount() > 0) yaw = bulletSlowMotion->child(0)->eulerAngles().y;
        CharPos->setEulerAngles(Vec3(own.x, yaw, own.z));
    }
    if (AnimatedBulletEject) AnimatedBulletEject->setActive(true);
    co_await seconds(1.9f);
    co_await seconds(0.4f);
    co_await seconds(0.8f);
    if (RealCameraBullet) RealCameraBullet->setActive(true);
    if (cutsceneCamera) cutsceneCamera->setActive(false);
}

// ---------------------------------------------------------------------------------------------
// Clips

Animation* WeaponBehavior::weaponAnimation() const {
    GameObject* mesh = weaponMesh.get();
    return mesh ? mesh->getComponent<Animation>() : nullptr;
}

Animation* WeaponBehavior::cameraAnimation() const {
    Transform* cam = camera_.get();
    return cam ? cam->gameObject().getComponent<Animation>() : nullptr;
}

void WeaponBehavior::playWeaponClip(const std::string& clip, float speed, float fade, bool rewind) {
    Animation* a = weaponAnimation();
    if (!a) return;
    AnimationState* s = a->state(clip);
    if (!s) return;
    if (rewind) a->rewind(clip);
    s->speed = speed;
    a->crossFade(clip, fade);
}

void WeaponBehavior::playCameraClip(const std::string& clip, float speed, float fade) {
    Animation* a = cameraAnimation();
    if (!a) return;
    AnimationState* s = a->state(clip);
    if (!s) return;
    a->rewind(clip);
    s->speed = speed;
    a->crossFade(clip, fade);
}

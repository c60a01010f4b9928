/*
 * Handles a weapon's set-up, its selection and its frame-by-frame control. start reads the stored
 * magazine, resolves the links to camera, player and holder, and prepares three audio voices;
 * InitializeWeapon repeats the links and voices on selection. update works in a fixed order: sound
 * pitch and audio clock, view recovery and weapon angles, reload checks, and the trigger last,
 * with early exits for a paused game, an unarmed weapon and a dead player. Most links may stay
 * null when the scene lacks their object, so code that uses them tests them first.
 */
#include "weapon/WeaponBehavior.hpp"

#include "weapon/WeaponBehavior_Shared.hpp"

// The name "Reload" is bound to StartReload, so a call by that name skips the conditions that
// "CheckForReload" applies. The latter goes through a lambda that drops its bool result.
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
    // Only clips the scene left unset are replaced. meleeSnd and pullSnd get no default here and
    // can remain null.
    if (!fireSnd) fireSnd = WeaponSounds::clip(WeaponSounds::kFire);
    if (!reloadSnd) reloadSnd = WeaponSounds::clip(WeaponSounds::kReload);
    if (!reloadLastSnd) reloadLastSnd = WeaponSounds::clip(WeaponSounds::kReloadLast);
    if (!noammoSnd) noammoSnd = WeaponSounds::clip(WeaponSounds::kNoAmmo);
    if (!readySnd) readySnd = WeaponSounds::clip(WeaponSounds::kReady);
}

// Replaces the scene's magazine values with the size stored for the selected gun, whose index is
// lowered by one for the lookup. A stored 5 sets all three counts to 5, so the magazine is full
// and wholeMagazine() holds; a negative size counts as 0. The reserve in ammo is not touched.
void WeaponBehavior::readStoredMagazine() {
    const int mag = std::max(0, Sniper::Constants::GetWeaponMagazine(SessionManager::currentSelectedGunIndex - 1));
    bulletsPerClip = mag;
    bulletsToReload = mag;
    bulletsLeft = mag;
    if (mag == 0)
        Log::debug("WeaponBehavior: no magazine stored for gun " +
                   std::to_string(SessionManager::currentSelectedGunIndex) + "; " + name() + " stays empty");
}

void WeaponBehavior::start() {
    readStoredMagazine();
    if (CharPos)
        if (LevelScript* ls = levelScript())
            if (Transform* tps = ls->TPSTransform.get())
                CharPos->setPositionAndRotation(tps->position(), tps->rotation());
    startRoutine(MoveBulletToTip());

    // The order matters: prepareAudioSources puts its sources on the holder found by resolveLinks,
    // and firefx exists only once it has run.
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
            // The flash keeps the colour of its renderer but starts at zero alpha with the
            // renderer off, so nothing shows before the first shot.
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
    // One second in the past, so that at time 0 the 0.2 second shooting window in update has
    // already run out.
    shootStartTime = -1.0f;
    // The projectile count is tested first: a semi-automatic weapon with two projectiles gets 2,
    // not 3.5.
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

    // std::clamp requires an upper bound no lower than the lower one, so a negative maximum from
    // the scene is raised to 0 first.
    ammo = std::clamp(ammo, 0, std::max(0, maxAmmo));
    bulletsToReload = std::clamp(bulletsToReload, 0, std::max(0, bulletsPerClip));
    recoveryTimeAmt = PistolSprintAnim ? 0.2f : 0.4f;
    readyTimeAmt = readyTime;
    gunAngles = gunAnglesTarget = transform().localEulerAngles();
    // Brings angles above 180 into the signed range, so 350 becomes -10. The target is copied
    // again afterwards; left at 350, it would make update swing the weapon through a full turn.
    for (float* a : {&gunAngles.x, &gunAngles.y, &gunAngles.z})
        if (*a > 180.0f) *a -= 360.0f;
    gunAnglesTarget = gunAngles;
    started_ = true;
}

// Each link tries its nearest source first and then wider ones. The player comes from the camera
// rig or else by tag; the holder is the rig's, the parent or this object itself, so it is never
// null from here on and is used below without a test. Calling this again looks everything up
// afresh.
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
    // Cleared first because the loop stops as soon as look_ is set; a link from an earlier call
    // would end the search at once. The walk goes from the camera up through its parents and takes
    // the nearest controller.
    look_.reset();
    for (Transform* t = cam ? &cam->transform() : nullptr; t && !look_; t = t->parent())
        look_ = Ref<SmoothMouseLook>(t->gameObject().getComponent<SmoothMouseLook>());
    if (!sights_ && cam) sights_ = Ref<PlayerSights>(cam->getComponent<PlayerSights>());
    if (e) {
        // Several objects may carry the Player tag, and the one found above need not hold the
        // input, so the first tagged object that does is taken.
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
    // Sources already on the holder are reused in order and only the lacking ones are added, so
    // repeated calls do not pile up more. With one source present, two are added.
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
    // Set only when empty, so selecting the weapon again does not change which voice is current.
    if (!curAutofireAsource) curAutofireAsource = autoFireAsource1;
}

// May run before start, so it resolves links and voices itself instead of relying on them being
// there.
void WeaponBehavior::InitializeWeapon() {
    resolveLinks();
    prepareAudioSources();
    // Before start has run there is no need for this, since start reads the magazine itself.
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
    // The raise is played only during a weapon switch, more than two seconds after the level
    // loaded, and with a round left in the magazine or the reserve.
    if (Time::timeSinceLevelLoad() > 2.0f && switching(arsenal_.get()) && hasAmmo) {
        stopReload();
        // update keeps the weapon from being ready until readyTimeAmt has passed since this
        // moment: with a start at 10 and 0.6 seconds to ready, that is after 10.6.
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

// The event is static and its handler captures this, so the subscription must not outlast the
// enabled state. While disabled, isZoomSet keeps its last value.
void WeaponBehavior::onDisable() { zoomFactorSub_.reset(); }

void WeaponBehavior::SliderController_OnUpdateXFactor(std::string zoomFactor) {
    int factor = 0;
    const auto* first = zoomFactor.data();
    // Reads the leading whole number and ignores what follows, so "8x" gives 8. Text that does not
    // begin with a number sets an error, which counts as not at the maximum.
    const auto res = std::from_chars(first, first + zoomFactor.size(), factor);
    const int maxZoom = Sniper::Constants::GetWeaponMaxZoom(SessionManager::currentSelectedGunIndex - 1);
    // A missing maximum (0) never counts as reached.
    const bool was = isZoomSet;
    isZoomSet = res.ec == std::errc() && maxZoom > 0 && factor == maxZoom;
    // Reports only on the change to the maximum, so further events with the slider resting there
    // do not repeat it.
    if (isZoomSet && !was) TutorialManager::Report(TutorialTask::SlideToZoom);
}

// ---------------------------------------------------------------------------------------------
// Per frame

void WeaponBehavior::sampleAudioClock() {
    const int64_t frame = Time::frameCount();
    // A second call in the same frame would read the same clock value and wrongly count another
    // still frame.
    if (frame == dspSampledFrame_) return;
    dspSampledFrame_ = frame;
    const double real = Time::realtimeSinceStartup();
    // Without a mixer there is no clock to time shots by, which is treated like a stalled one.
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

    // Sampled ahead of the pause check, so the record of the clock stays current while the game is
    // paused.
    sampleAudioClock();
    const float dt = Time::deltaTime();
    // Written as negated comparisons so that a NaN also ends the frame here; the steps below need
    // a positive time step.
    if (!(ts > 0.0f) || !(dt > 0.0f)) return;

    if (Transform* cam = camera_.get()) {
        const Transform* basis = transform().parent() ? transform().parent() : &transform();
        // The camera position cancels out in the next line, leaving the forward direction of the
        // weapon's parent, or of the weapon when it has none.
        const Vec3 p = cam->position() + basis->forward() * 20.0f;
        const Vec3 d = p - cam->position();
        if (glm::length(d) > 1e-6f) weaponLookDirection = glm::normalize(d);
        // The view settles back after a kick, giving back only what the kick took, so that
        // whatever else turns the camera keeps its say.
        // (The size of the quaternion's vector part measures what is left; an angle from its
        // cosine loses the last few hundredths of a degree to rounding, and at full zoom those
        // are a head's width.)
        if (kickRecovery > 0.0f && glm::length(Vec3(kickOffset_.x, kickOffset_.y, kickOffset_.z)) > 1e-7f) {
            // Takes a share of the remaining kick: a recovery of 8 at 1/60 second gives about
            // 0.13, and a long frame is capped at the whole. The same step is removed from both
            // the camera and kickOffset_; changing only one would make the view drift from its
            // aim.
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

    // An unarmed weapon still recovers its view, fades its effects and settles its angles, but
    // skips readout, reload and trigger.
    if (unarmed) return;
    PlayerVitals* vitals = vitals_.get();
    // Below one hit point the trigger is ignored and the running clips are stopped. Without a
    // vitals link the player counts as alive.
    if (vitals && vitals->hitPoints < 1.0f) {
        if (Animation* a = weaponAnimation()) {
            a->stop("Fire");
            a->stop("Pull");
        }
        return;
    }

    if (readout_) readout_->setAmmo(bulletsLeft, ammo);
    tutorialAimCheck();

    // Reloads are dealt with before the trigger, so Fire below meets this frame's reload state.
    cancelReloadChecks();
    reloadChecks();

    const float now = Time::time();
    const bool fire = fireHeld(input_.get());
    const bool ready = canShoot && !switching(arsenal_.get()) && now - startTime > readyTimeAmt;
    // When a mode takes the trigger, the rest is skipped too, including the trigger flags and the
    // shot timers at the end.
    if (updateModes(fire, ready)) return;
    if (!fire) {
        // Letting go rearms the trigger: the next pull may fire one semi-automatic shot, or click
        // once if there is no ammunition.
        cantFireState = true;
        waterFireState = false;
        semiState = false;
        // Refreshes oldTime at most every two seconds while the trigger is up. The second test
        // covers a game clock that has restarted below the last check, which would otherwise block
        // the refresh until it caught up.
        if (now - oldTimeChecked >= 2.0f || oldTimeChecked > now) {
            if (AudioMixer* m = AudioMixer::current()) oldTime = m->dspTime();
            oldTimeChecked = now;
        }
    } else if (bulletsLeft < 1 && ammo < 1 && doReload && ready && cantFireState) {
        // Clearing cantFireState afterwards limits the empty click to one per pull, however long
        // the trigger is held.
        if (otherfx && noammoSnd) otherfx->playOneShot(noammoSnd, 1.0f);
        cantFireState = false;
    }

    if (fire) {
        if (meleeActive) {
            semiState = false;
        } else if (semiAuto) {
            // semiState is set even if Fire refuses the request, so a pull made too early must be
            // released and repeated.
            if (!semiState) {
                Fire();
                semiState = true;
            }
        } else {
            // An automatic weapon asks every frame while the trigger is held; the timing inside
            // Fire sets the actual rate.
            Fire();
        }
    }

    // A series of shots ends only after a pause longer than the fire interval plus 0.2 seconds,
    // about 0.3 at a fireRate of 0.097, so steady automatic fire keeps counting up.
    if (now - shootStartTime > fireRate + 0.2f) bulletsJustFired = 0;
    if (now - shootStartTime > 0.2f) shooting = false;
}

// Left to the late step so that the roll follows the weapon angles update has set for this frame.
void WeaponBehavior::lateUpdate() { weaponRoll(); }

// ---------------------------------------------------------------------------------------------
// Clips

Animation* WeaponBehavior::weaponAnimation() const {
    // Looked up on each call, so a changed weaponMesh takes effect at once. The result is null
    // without a mesh or an Animation on it.
    GameObject* mesh = weaponMesh.get();
    return mesh ? mesh->getComponent<Animation>() : nullptr;
}

Animation* WeaponBehavior::cameraAnimation() const {
    Transform* cam = camera_.get();
    return cam ? cam->gameObject().getComponent<Animation>() : nullptr;
}

// Does nothing if the animation or the clip is absent, so weapons may lack clips. The speed stays
// on the clip's state after the call, replacing what start set. With rewind false, a clip already
// under way is not sent back to its beginning.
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
    // Rewinds without a choice, unlike the weapon's version, so a quick repeat starts from the
    // first frame of the clip.
    a->rewind(clip);
    s->speed = speed;
    a->crossFade(clip, fade);
}

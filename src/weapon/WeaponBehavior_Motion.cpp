// The rifle's spread, recoil and motion, and its muzzle flash, light, smoke and shells.
#include "weapon/WeaponBehavior.hpp"
#include "weapon/WeaponBehavior_Shared.hpp"

// ---------------------------------------------------------------------------------------------
// Spread, recoil and motion

float WeaponBehavior::spreadGrowth() const {
    // Multiplies the spread in SprayDirection as a run of shots goes on. It stays at 1.2 up to
    // shotsBeforeRecoil, then follows a power curve: with aimDirRecoilIncrease at 2, the first
    // shot beyond the limit gives 2^0.6, about 1.5. A larger aimDirRecoilIncrease flattens the
    // curve.
    if (!useRecoilIncrease) return 1.0f;
    if (bulletsJustFired > shotsBeforeRecoil)
        return std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / aimDirRecoilIncrease);
    return 1.2f;
}

// Gives a world direction that is not unit length: its forward part is 1 and the spread is added
// across it, so a caller that needs a unit vector must normalize it. Each call draws new random
// values.
Vec3 WeaponBehavior::SprayDirection() {
    const bool selectableSemi = fireModeSelectable && semiAuto;
    const bool melee = meleeSwingDelay != 0.0f;
    float base;
    // With shotSpread at 3, aiming through the sights gives 1, or 0.6 in selectable
    // semi-automatic; from the hip it is 3 or 1.5. A melee weapon gets no gain from zoom.
    // Crouching then takes a quarter off.
    if (zoomedIn(vitals_.get()) && !melee)
        base = selectableSemi ? shotSpread / 5.0f : shotSpread / 3.0f;
    else
        base = selectableSemi ? shotSpread * 0.5f : shotSpread;
    shotSpreadAmt = base * (crouched(mover_.get()) ? 0.75f : 1.0f);
    const float a = spreadGrowth();
    // The random value is mapped from 0..1 to 1..-1, separately for each axis, so hits fill a
    // square and not a circle. Against a forward part of 1 the offset is a tangent: 0.05 is at
    // most about 2.9 degrees on one axis.
    const float x = a * shotSpreadAmt * (1.0f - 2.0f * Random::value());
    const float y = a * shotSpreadAmt * (1.0f - 2.0f * Random::value());
    // The spread is laid around where the crosshair points: the middle of the main camera, which
    // the kick and any sway move apart from the rifle model's holder.
    const Transform* basis = camera_ ? camera_.get() : &transform();
    return basis->transformDirection(Vec3(x, y, 1.0f));
}

// A shot moves the view in two ways: a quick turn of the camera itself, recorded in kickOffset_,
// and a climb handed to the mouse look, which adds up from shot to shot.
void WeaponBehavior::applyRecoil() {
    Transform* cam = camera_.get();
    if (!cam) return;
    const bool zoomed = zoomedIn(vitals_.get());
    const bool lyingDown = prone(mover_.get());
    const bool melee = meleeSwingDelay != 0.0f;
    // Zoomed or prone, the kick fields apply as they are. Otherwise the kick is multiplied by
    // 1.75, or by 2.75 when crouched and sprinting are both reported, while the roll is halved.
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
    // The side kick can go either way, the upward one keeps its sign. With kickUp at 2 from the
    // hip, kickUpAmt is 3.5 and up falls between 5.25 and 7 degrees, of which the slerp below
    // applies a tenth.
    const float side = Random::range(-2.0f * kickSideAmt, 2.0f * kickSideAmt);
    const float up = Random::range(1.5f * kickUpAmt, 2.0f * kickUpAmt);
    if (!isDeadZone()) {
        // The side is chosen first and the size second, so the roll is at least half of
        // kickRollAmt and never close to zero.
        const float r = Random::value() < 0.5f ? Random::range(-kickRollAmt, -0.5f * kickRollAmt)
                                               : Random::range(0.5f * kickRollAmt, kickRollAmt);
        randZkick = 1.5f * r;
    }
    // Euler x is pitch (positive looks down): lifting the muzzle takes pitch off.
    const Vec3 angles = cam->localEulerAngles();
    kickRotation = math::euler(angles - Vec3(up, side, 0.0f));
    const Quat before = cam->localRotation();
    const Quat after = math::slerp(before, kickRotation, 0.1f);
    // The inverse product is the turn this shot added in the camera's local frame. It has to be
    // gathered with every kick, or kickOffset_ no longer matches what was done to the camera.
    kickOffset_ = kickOffset_ * (glm::inverse(before) * after);
    cam->setLocalRotation(after);

    if (useViewClimb && !isDeadZone()) {
        // Scales the climb by the length of the run, on the same kind of curve as spreadGrowth but
        // with viewKickIncrease. Lying down holds it at 0.5 however long the run gets.
        float d = 1.0f;
        if (useRecoilIncrease) {
            if (lyingDown)
                d = 0.5f;
            else if (bulletsJustFired <= shotsBeforeRecoil)
                d = 1.2f;
            else
                d = std::pow(static_cast<float>(bulletsJustFired - shotsBeforeRecoil + 1), 1.2f / viewKickIncrease);
        }
        float upTerm = up * d;
        float sideTerm = side * d;
        // With up at 6 and d at 1.2, upTerm goes from 7.2 to 1.2, and climbY becomes 0.15 times
        // viewClimbUp.
        if (useRecoilIncrease) {
            upTerm /= 6.0f;
            sideTerm *= 0.5f;
        }
        const float climbY = viewClimbUp > 0.0f ? upTerm * 0.125f * viewClimbUp : 0.0f;
        // viewClimbRight is a steady drift with every shot, while the sideTerm part changes sign
        // at random.
        const float climbX =
            (viewClimbRight > 0.0f || viewClimbSide > 0.0f) ? viewClimbRight + sideTerm * 0.25f * viewClimbSide : 0.0f;
        if (SmoothMouseLook* look = look_.get()) {
            look->recoilX += climbX;
            look->recoilY += climbY;
        }
    }
}

// Turns the mesh about its forward axis, back towards initialRollAngle, with a lean from strafing
// when not zoomed. It works in small steps from the current angle, so it must run each frame to
// settle.
void WeaponBehavior::weaponRoll() {
    GameObject* mesh = weaponMesh.get();
    if (!doWeaponRoll || !mesh || !(Time::timeScale() > 0.0f) || isDeadZone()) return;
    const float sdt = Time::smoothDeltaTime() > 0.0f ? Time::smoothDeltaTime() : Time::deltaTime();
    if (!(sdt > 0.0f)) return;
    const bool zoomed = zoomedIn(vitals_.get());
    const bool melee = meleeSwingDelay != 0.0f;
    if (sprinting(mover_.get()))
        rollBobAmt = sprintRollBob;
    else if (!zoomed || reloading_ || melee)
        rollBobAmt = walkRollBob;
    else
        rollBobAmt = zoomRollBob;
    const float speed = (zoomed && melee) ? 0.2f : rollSmoothSpeed;
    weapRollAmt = 0.0f;
    strafeSmoothed = math::moveTowards(strafeSmoothed, 0.0f, sdt * 7.0f);
    // The signed shortest way round: from 350 degrees to 0 it is 10, not -350, so the weapon does
    // not spin the long way.
    rollNeutralAngle = math::deltaAngle(mesh->transform().localEulerAngles().z, initialRollAngle + weapRollAmt);
    // This is 1 at 60 frames a second and 2 at 30, which keeps the roll speed independent of the
    // frame rate. Ten degrees off at speed 0.2 asks for 2 degrees in a 60 Hz frame.
    const float d = sdt * 60.0f;
    float target;
    if (!zoomed) {
        target = d * (rollNeutralAngle * speed - strafeSmoothed * strafeRoll);
    } else {
        target = d * rollNeutralAngle * speed;
        const Vec3 p = mesh->transform().localPosition();
        // Turning about the muzzle also shifts the mesh, so while zoomed it creeps back to its
        // initial place to keep the sights lined up.
        mesh->transform().setLocalPosition(math::moveTowards(p, meshInitialPosition_, sdt * 0.05f));
    }
    rollRot = math::smoothDamp(rollRot, target, rollVel, 0.05f, sdt);
    if (std::abs(rollRot) < 1e-5f) return;
    // With the muzzle as pivot, the roll swings the body of the weapon and leaves the muzzle where
    // it is.
    const Vec3 pivot = muzzleFlash ? muzzleFlash->position() : mesh->transform().position();
    mesh->transform().rotateAround(pivot, mesh->transform().forward(), rollRot);
}

// ---------------------------------------------------------------------------------------------
// Muzzle flash, light, smoke, shells

float WeaponBehavior::muzzleLightIntensity() const {
    Light* l = muzzleLight_.get();
    return l && l->enabled() ? l->intensity : 0.0f;
}

// The depth offset follows the weapon's look direction, the side and height offsets follow the
// camera. Callers drop the latter two when zoomed.
void WeaponBehavior::placeSmoke(ParticleSystem& ps, const Vec3& offset, bool sideOffsets) {
    Transform* cam = camera_.get();
    if (!cam) return;
    Vec3 p = cam->position() + cam->forward() * smokeForward + weaponLookDirection * offset.z;
    if (sideOffsets) p += cam->right() * offset.x + cam->up() * offset.y;
    ps.transform().setPosition(p);
}

// Starts the effects of one shot at full strength; updateMuzzleEffects fades them. Under water
// there is no light or muzzle smoke, and the flash turns blue-grey.
void WeaponBehavior::showMuzzleFlash() {
    const bool wet = underWater(mover_.get());
    if (!wet) {
        if (Light* l = muzzleLight_.get()) {
            l->intensity = 8.0f;
            l->setEnabled(true);
            // Each shot restarts the light's hold time, so rapid fire keeps it at full intensity.
            lightStartTime_ = Time::time();
        }
        if (useMuzzleSmoke)
            if (ParticleSystem* ps = muzzleSmokeParticles.get()) {
                Color c = muzzleSmokeColor;
                c.a = muzzleSmokeAlpha;
                ps->startColor = c;
                placeSmoke(*ps, muzzleSmokeOffset, !zoomedIn(vitals_.get()));
                // The rate serves as the size of a single burst: 12.5 emits 13 particles at once.
                ps->emit(static_cast<int>(std::lround(ps->rateOverTime)));
            }
    }
    // The running flag allows one smoke routine at a time, however many shots follow.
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
    // The light holds for muzzleLightDelay, then falls evenly: from 8 with a reduction of 100 per
    // second it is out in 0.08 seconds.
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
        // Leaving by break, not by return, reaches the line that clears barrelSmokeRunning_;
        // otherwise no later burst could smoke.
        if (!ps || meleeActive || sprinting(mover_.get())) break;
        const bool fire = fireHeld(input_.get());
        // Smoke shows only in a lull: trigger up, reloading, or over 0.1 seconds since the last
        // shot. The duration runs on meanwhile.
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
    // Looked up after the delay, because the player may have zoomed in or out during it.
    ObjectPool* pool = pool_.get();
    Transform* eject =
        (zoomedIn(vitals_.get()) && shellEjectPositionZoom) ? shellEjectPositionZoom.get() : shellEjectPosition.get();
    if (!pool || !eject) co_return;
    GameObject* shell = pool->spawn(shellRBPoolIndex, eject->position(), eject->rotation());
    if (!shell) co_return;
    if (eject->parent()) shell->transform().setParent(eject->parent(), true);
    // Set after the parenting, since a local scale is relative to the parent.
    shell->transform().setLocalScale(shellScale);
    if (auto* rb = shell->getComponent<Rigidbody>()) {
        // Varies each throw: sideways 0.7 to 1.1 of shellSide, upwards 0.6 to 1.1, forwards 0.4 to
        // 0.6, in the weapon's own axes.
        const Vec3 local(shellSide * (0.7f + 0.4f * Random::value()), shellUp * (0.6f + 0.5f * Random::value()),
                         shellForward * (0.4f + 0.2f * Random::value()));
        rb->addForce(transform().transformDirection(local) * shellForce, ForceMode::Impulse);
    }
}

#pragma once
// The player's rifle: turns fire and reload requests into shots, spends and reloads ammunition,
// casts the shot from the camera and hands each hit to whatever was hit, by physics layer.
// Around each shot it also kicks the view, spreads the shot, flashes the muzzle, ejects a shell
// and draws a tracer.
//
// Events are static and shared by every weapon; the mission controller and the HUD subscribe
// while enabled.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/LayerMask.hpp"
#include "platform/core/Math.hpp"
#include "platform/kit/PlayerArsenal.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class AudioSource;
class Animation;
class ImpactEffects;
class AmmoReadout;
class ObjectPool;
class ParticleSystem;
class MeshRenderer;
class Light;
class CameraRig;
class PlayerVitals;
class PlayerMover;
class PlayerSights;
}  // namespace platform

class WeaponBehavior;
class InputControl;
class SmoothMouseLook;
class Damageable;

using WBBulletsUpdate = platform::Event<int, int>;
using WBReloading = platform::Event<bool>;
using WBFireOneShot = platform::Event<>;
using FirstShotMissed = platform::Event<>;
// (impact effects, weapon, hit, slow-motion bullet object, damage, direction, player position,
//  shooter transform, isPlayer, isExplosion) -> the bullet camera took the shot over.
using BulletTimeDelegate = platform::Delegate<bool(platform::ImpactEffects*, WeaponBehavior*,
                                                   const platform::RaycastHit&, platform::GameObject*, float,
                                                   platform::Vec3, platform::Vec3, platform::Transform*, bool, bool)>;

class WeaponBehavior : public platform::Behaviour, public platform::ArsenalWeapon {
public:
    // --- Events -------------------------------------------------------------------------------
    static inline WBBulletsUpdate onBulletsUpdate;    // (totalBullets = bulletsPerClip, bulletsLeft)
    static inline WBReloading onReloadingWeapon;      // true when the timed reload starts, false when it ends
    static inline WBFireOneShot onFireOneShot;        // once in the weapon's life, at its first shot
    platform::SceneEvent<> onShot;                    // every shot fired (not melee): the HUD's scope kick
    static inline FirstShotMissed OnFirstShotMissed;  // a shot hit scenery
    static inline BulletTimeDelegate BulletTimeEffect;

    // --- Ammunition ---------------------------------------------------------------------------
    int ammo = 150;
    int maxAmmo = 999;
    int bulletsPerClip = 30;
    int bulletsLeft = 30;
    int bulletsToReload = 50;
    int bulletsNeeded = 0;
    int bulletsReloaded = 0;
    bool doReload = true;
    bool nonReloadWeapon = false;

    // --- Shot ---------------------------------------------------------------------------------
    int damage = 10;
    float damageAmt = 0.0f;
    int force = 200;
    float range = 100.0f;
    platform::LayerMask bulletMask = platform::LayerMask::everything();
    platform::LayerMask liquidMask = platform::LayerMask::everything();
    int projectileCount = 1;
    int projectilePoolIndex = 0;
    int hitCount = 0;
    float fireRate = 0.097f;
    bool semiAuto = false;
    bool canShoot = true;
    float recoveryTime = 0.0f;
    float recoveryTimeAmt = 0.4f;
    float readyTime = 0.6f;
    float readyTimeAmt = 0.6f;
    float startTime = 0.0f;
    float shootStartTime = -16.0f;
    bool shooting = false;
    int bulletsJustFired = 0;
    bool fireOnce = false;
    bool isBulletTime = false;
    bool isZoomSet = false;
    bool cantFireState = false;
    bool waterFireState = false;
    bool semiState = false;

    // --- Fire timing against the audio clock ----------------------------------------------------
    double nextFireTime = 0.0;
    double lastFireTime = 0.0;
    double schedulingTime = 0.1;
    double firingPauseMinimumTime = 0.05;
    double time = 0.0;
    double oldTime = 0.0;
    float oldTimeChecked = -16.0f;
    bool audioDisabled = false;

    // --- Reload timing ------------------------------------------------------------------------
    float reloadTime = 1.75f;
    float reloadLastTime = 1.2f;
    float reloadStartTime = -16.0f;
    float reloadEndTime = -16.0f;
    float reloadLastStartTime = -16.0f;
    bool lastReload = false;
    bool sprintReloadState = false;
    float reloadAnimSpeed = 1.15f;
    float shellRldAnimSpeed = 0.7f;
    float readyAnimSpeed = 1.0f;

    // --- Other settings -------------------------------------------------------------------------
    int weaponNumber = 1;
    bool PistolSprintAnim = false;
    bool unarmed = false;
    bool useWeaponKick = true;
    float fireAnimSpeed = 1.0f;
    float fireAnimFadeSpeed = 0.35f;
    bool spawnShell = false;
    bool useTracers = true;
    bool silentShots = false;
    bool initialSilentShots = false;
    platform::Ref<platform::GameObject> weaponMesh;  // the model; its Animation holds the weapon clips

    // Modes of other weapons of the kit, kept at rest on the rifles.
    bool meleeActive = false;
    float meleeSwingDelay = 0.0f;
    bool fireModeSelectable = false;
    bool fireOnRelease = false;
    bool doReleaseFire = false;
    bool burstFire = false;
    // The rest of the kit's modes (WeaponBehavior_Modes.cpp); all off on the game's rifles.
    bool offhandMeleeAttack = false;
    float meleeAttackTime = 0.3f;
    float offhandMeleeDelay = 0.15f;
    float offhandMeleeRange = 1.5f;
    float offhandMeleeDamage = 100.0f;
    bool allowDownwardMelee = true;
    bool meleeIfNoAmmo = false;
    float lastMeleeTime = -16.0f;
    bool swingSide = false;
    int burstShots = 3;
    bool burstAndAuto = false;
    bool burstState = false;
    bool burstHold = false;
    int burstShotsFired = 0;
    bool fireModeState = false;
    float pullTime = 0.5f;
    float releaseTime = 0.5f;
    float maxHoldTime = 3.0f;
    float fireHoldTimer = 0.0f;
    float fireHoldMult = 0.0f;
    bool fireOnReleaseState = false;
    bool pullAnimState = false;     // the draw is under way
    bool releaseAnimState = false;  // let go: the shot follows releaseTime later
    float PullAnimSpeed = 1.0f;
    float flashFadeRate = 3.5f;
    bool meleeBlendState = false;
    float meleeAnimSpeed = 1.0f;
    // Fired projectiles (WeaponBehavior_Projectiles.cpp): the pool's copy of projectilePoolIndex
    // is launched instead of a ray.
    float projectileForce = 10.0f;
    bool pullProjectileForce = false;  // the launch grows with the hold
    float minimumProjForce = 1.5f;
    float projSpawnForward = 0.5f;
    float projRotUp = 0.0f, projRotSide = 0.0f;
    float fuseTime = 2.0f;
    // The weapon light: a cone, a spot and a point light switched together.
    bool useLight = false;
    bool lightOn = false;
    bool flipLightFacing = false;
    bool useZoomSwitch = false;  // the zoom input switches the light instead of its own
    platform::Ref<platform::Transform> lightBaseObj;
    platform::Ref<platform::GameObject> lightConeMesh, spotlightObj, pointLightObj;
    // Poses and views.
    bool sprintAnimState = false;
    bool climbState = false;
    float climbOffset = 0.0f;  // how far the model drops out of view while the player climbs
    bool thirdpersonState = false;

    // --- Bullet camera links ------------------------------------------------------------------
    platform::Ref<platform::Transform> bulletSlowMotion;
    platform::Ref<platform::Transform> GunsTip;
    platform::Ref<platform::Transform> CharPos;
    platform::Ref<platform::GameObject> AnimatedBulletEject;
    platform::Ref<platform::GameObject> cutsceneCamera;
    platform::Ref<platform::GameObject> RealCameraBullet;
    platform::Ref<platform::GameObject> MuzzleFlash;
    platform::Ref<platform::GameObject> OriginalBullet;

    // --- Sound --------------------------------------------------------------------------------
    std::shared_ptr<platform::AudioClip> fireSnd, reloadSnd, reloadLastSnd, noammoSnd, readySnd, meleeSnd, pullSnd;
    float fireVol = 0.9f;
    float firePitch = 1.0f;
    platform::Ref<platform::AudioSource> firefx, otherfx, autoFireAsource1, autoFireAsource2, curAutofireAsource;

    // --- Spread and recoil --------------------------------------------------------------------
    float shotSpread = 0.01f;
    float shotSpreadAmt = 0.0f;
    bool useRecoilIncrease = false;
    int shotsBeforeRecoil = 4;
    float aimDirRecoilIncrease = 2.0f;
    float viewKickIncrease = 1.75f;
    float kickUp = 7.0f, kickSide = 2.0f, kickRoll = 15.0f;
    float kickUpAmt = 0.0f, kickSideAmt = 0.0f, kickRollAmt = 20.0f;
    platform::Quat kickRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float randZkick = 0.0f;
    float kickRecovery = 8.0f;  // how fast the view settles back after a kick, per second
    bool useViewClimb = false;
    float viewClimbUp = 1.0f, viewClimbSide = 1.0f, viewClimbRight = 0.75f;

    // --- Weapon motion ------------------------------------------------------------------------
    platform::Vec3 gunAngles{0.0f}, gunAnglesTarget{0.0f}, gunAngleVel{0.0f};
    bool doWeaponRoll = true;
    float rollRot = 0.0f, rollVel = 0.0f, rollNeutralAngle = 0.0f, rollBobAmt = 0.0f, initialRollAngle = 0.0f;
    float rollSmoothSpeed = 0.15f;
    float rollSwayAmt = 30.0f;
    float zoomRollBob = 6.0f, walkRollBob = 1.5f, sprintRollBob = 3.5f;
    float strafeRoll = 0.5f, strafeSmoothed = 0.0f;
    float weapRollAmt = 1.0f, blockRoll = 30.0f, backstabRoll = 30.0f;

    // --- Muzzle, smoke, shells, tracers -----------------------------------------------------------
    platform::Ref<platform::Transform> muzzleFlash;
    platform::Color muzzleFlashColor{1.0f, 1.0f, 1.0f, 0.0f};
    float muzzleFlashReduction = 6.5f;
    platform::Ref<platform::GameObject> muzzleLightObj;
    float muzzleLightDelay = 0.1f;
    float muzzleLightReduction = 100.0f;
    bool useMuzzleSmoke = true;
    platform::Ref<platform::ParticleSystem> muzzleSmokeParticles;
    platform::Vec3 muzzleSmokeOffset{0.0f};
    platform::Color muzzleSmokeColor = platform::Color::white();
    float muzzleSmokeAlpha = 0.25f;
    bool useBarrelSmoke = true;
    platform::Ref<platform::ParticleSystem> barrelSmokeParticles;
    platform::Vec3 barrelSmokeOffset{0.0f};
    int barrelSmokeShots = 3;
    float barrelSmokeDuration = 0.35f;
    float smokeForward = 0.15f;
    int shellRBPoolIndex = 0;
    platform::Ref<platform::Transform> shellEjectPosition;
    platform::Ref<platform::Transform> shellEjectPositionZoom;
    platform::Vec3 shellScale{1.0f};
    float shellEjectDelay = 0.0f;
    float shellForce = 0.2f, shellUp = 0.75f, shellSide = 1.0f, shellForward = 0.1f;
    platform::Vec3 tracerOffset{0.0f, -0.05f, 0.0f};
    float tracerDist = 60.0f, tracerSwimDist = 4.0f, tracerDistTp = 60.0f;
    platform::Vec3 weaponLookDirection{0.0f, 0.0f, 1.0f};

    static void describe(platform::TypeBuilder<WeaponBehavior>& t);
    static void describeModes(platform::TypeBuilder<WeaponBehavior>& t);

    // --- Calls ----------------------------------------------------------------------------------
    // One request to shoot; refused (spending nothing) unless ammunition, timing and state allow.
    void Fire();
    // Resolves one ray hit; isSecondCast for the ray continued through water.
    void HitObject(const platform::RaycastHit& hit, platform::Vec3 directionArg, bool isSecondCast);
    // Starts a reload when the reload button's conditions hold (without the button).
    bool CheckForReload();
    // Runs the timed reload sequence now, whatever the conditions (its own steps still decide
    // whether anything moves). Nothing when one is already running.
    void StartReload();
    // The weapon became the selected one (the holder calls it): links, audio sources, the fire
    // schedule's pause, the raise animation.
    void InitializeWeapon() override;
    void CancelWeaponPull();
    // Handler of the zoom slider's factor event: notes whether the slider stands at the selected
    // gun's maximum zoom.
    void SliderController_OnUpdateXFactor(std::string zoomFactor);
    // The bullet-eject sequence of the finishing shot.
    void FireRotation();

    // A spread shot direction in world space (the weapon's forward plus a random offset).
    platform::Vec3 SprayDirection();
    // The spread growth factor in force for the next shot.
    float spreadGrowth() const;

    // --- State for the HUD, the mission and tests --------------------------------------------------
    bool reloading() const { return reloading_; }
    bool isReloadRunning() const { return reloadRunning_; }
    bool wholeMagazine() const { return bulletsToReload >= bulletsPerClip; }
    // The fire gate is timing shots by game time because the audio clock has stalled.
    bool audioClockStalled() const { return audioStalled_; }
    float muzzleFlashAlpha() const { return muzzleFlashColor.a; }
    float muzzleLightIntensity() const;
    platform::Transform* cameraTransform() const { return camera_.get(); }

    // Tutorial hooks (WeaponBehavior_Tutorial.cpp): the scope on an enemy's head while zoomed to
    // the slider's target reports the "search for target" task.
    void tutorialAimCheck();

    // Secondary modes (WeaponBehavior_Modes.cpp). updateModes runs each armed frame before the
    // rifle's own trigger; true when a mode took this frame's trigger.
    bool updateModes(bool fire, bool ready);
    // The hold's share of maxHoldTime (1 when there is no maximum).
    static float holdMultiplier(float heldSeconds, float maxHold);
    void switchFireMode();
    bool startOffhandMelee();
    // A melee weapon's swing on the trigger; false when one is under way or too soon.
    bool startMeleeSwing();
    void toggleLight();
    // A projectile of this weapon struck something: resolved like a shot's ray, with its damage.
    void projectileHit(const platform::RaycastHit& hit, platform::Vec3 direction, float damage);
    // Where a shot along `spread` aims from behind the player, and the unit direction to it
    // from the point above the player's feet (for the third-person view and projectiles).
    platform::Vec3 aimPoint(const platform::Vec3& spread, platform::Vec3& lookDirection) const;
    // The last projectile this weapon launched (null when none, or when it went back to its pool).
    platform::GameObject* lastProjectile() const { return lastProjectile_.get(); }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

private:
    platform::Routine FireOneShot();
    platform::Routine OffhandMelee();
    platform::Routine ReleaseShot();
    platform::Routine MeleeSwing();
    // Casts a blow of `reach` from the camera and hands what it meets to the hit table.
    void meleeHit(float reach, float damage);
    void updatePoses();
    void updateLight();
    void applyLight();
    void updateThirdPerson();
    void updateHoldAndRelease(bool fire, bool ready, bool reloadingNow);
    void launchProjectile(const platform::Vec3& direction);
    void thirdPersonRay(const platform::Vec3& lookDirection);
    platform::Routine Reload();
    platform::Routine EjectShell();
    platform::Routine BarrelSmoke();
    platform::Routine MoveBulletToTip();
    platform::Routine BulletEject();

    void resolveLinks();
    void prepareAudioSources();
    void readStoredMagazine();
    void startReload(bool requested);
    void stopReload();
    void cancelReloadChecks();
    void reloadChecks();
    void setReloading(bool on);
    // Fills the magazine from the reserve, as far as the reserve goes.
    void fillMagazine();
    void applyRecoil();
    void showMuzzleFlash();
    void updateMuzzleEffects(float dt);
    void weaponRoll();
    void placeSmoke(platform::ParticleSystem& ps, const platform::Vec3& offset, bool sideOffsets);
    // Hit resolution, one handler per physics layer (see the table in the source).
    using LayerHit = void (WeaponBehavior::*)(const platform::RaycastHit&, const platform::Vec3&);
    struct LayerRule {
        int layer;
        LayerHit hit;
    };
    static const LayerRule kLayerRules[];
    void hitScenery(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitBreakable(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitAiCharacter(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitAiBodyPart(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitAi(const platform::RaycastHit& hit, const platform::Vec3& dir, bool offerSlowMotion);
    void hitScripted(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitDrone(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitScriptedDirect(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void hitElsewhere(const platform::RaycastHit& hit, const platform::Vec3& dir);

    void markHit();
    void playHitSound(bool head);
    void unlockAchievements(bool head);
    void offerBulletTime(const platform::RaycastHit& hit, const platform::Vec3& dir);
    void applyCharacterDamage(Damageable& target, const platform::Vec3& dir);
    // Once a frame: has the audio clock moved? A real device mixes in blocks longer than a frame,
    // so a clock that reads the same for a frame or two is only coarse, not stalled.
    void sampleAudioClock();
    bool isDeadZone() const;

    platform::Animation* weaponAnimation() const;
    platform::Animation* cameraAnimation() const;
    void playWeaponClip(const std::string& clip, float speed, float fade, bool rewind = true);
    void playCameraClip(const std::string& clip, float speed, float fade);

    // Links resolved at start and on selection.
    platform::Ref<platform::Transform> camera_;
    platform::Ref<platform::CameraRig> cameraRig_;
    platform::Ref<platform::GameObject> player_;
    platform::Ref<platform::GameObject> holder_;
    platform::Ref<platform::PlayerVitals> vitals_;
    platform::Ref<platform::PlayerMover> mover_;
    platform::Ref<platform::PlayerSights> sights_;
    platform::Ref<platform::PlayerArsenal> arsenal_;
    platform::Ref<InputControl> input_;
    platform::Ref<SmoothMouseLook> look_;
    platform::Ref<platform::ImpactEffects> effects_;
    platform::Ref<platform::AmmoReadout> readout_;
    platform::Ref<platform::ObjectPool> pool_;
    platform::Ref<platform::MeshRenderer> flashRenderer_;
    platform::Ref<platform::Light> muzzleLight_;

    platform::RoutineHandle fireRoutine_, reloadRoutine_, releaseRoutine_;
    // A hit whose damage is not the weapon's own (the off-hand blow, an arrow), while it resolves.
    float damageOverride_ = -1.0f;
    float pullStartTime_ = 0.0f;
    bool zoomWasHeld_ = false;
    platform::Ref<platform::GameObject> lastProjectile_;
    platform::Subscription zoomFactorSub_;
    bool reloading_ = false;
    bool reloadRunning_ = false;
    bool barrelSmokeRunning_ = false;
    bool started_ = false;
    float lightStartTime_ = -16.0f;
    platform::Vec3 spreadDirection_{0.0f, 0.0f, 1.0f};
    platform::Quat kickOffset_{1.0f, 0.0f, 0.0f, 0.0f};  // the part of the camera's turn that is recoil
    platform::Vec3 meshInitialPosition_{0.0f};
    platform::Vec3 meshInitialScale_{1.0f};

    // The audio clock as last sampled, when it last moved (real time) and for how many frames
    // it has not.
    double lastDsp_ = -1.0;
    double dspMovedAt_ = 0.0;
    int dspStillFrames_ = 0;
    int64_t dspSampledFrame_ = -1;
    bool audioStalled_ = false;
};

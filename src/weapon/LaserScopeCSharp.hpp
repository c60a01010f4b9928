#pragma once
// The laser sight of an enemy sniper. Once started it hangs two aim points in front of the
// player's camera, sweeps its beam between them while they slide together, and when they meet
// and the beam rests on them the sniper's shot lands: the mission hears it through
// OnCharacterDied. Every laser holds still while `suspended` is set (a kill is under way) and
// while the finishing shot runs in slow motion.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Transform.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {
class LineRenderer;
}
class AI;

class LaserScopeCSharp : public platform::Behaviour {
public:
    using CharacterDied = platform::Event<>;
    // The sniper's shot killed the player.
    static inline CharacterDied OnCharacterDied;
    // Set by the laser whose kill is under way; the mission clears it when snipers may aim again.
    static inline bool suspended = false;

    // Beam-to-aim-point miss distance at which the laser counts as resting on the player.
    static constexpr float kLockDistance = 0.1f;
    // Seconds of game time between the lock and the shot.
    static constexpr float kShotDelay = 1.0f;

    platform::Ref<AI> AIComponent;  // the owning enemy, for the editor's sake
    platform::Ref<platform::Transform> mainCamTransform;
    float laserLookAtTargetSpeed = 0.2f;
    float PlayerHitSpawnPointsConvergeSpeed = 20.0f;
    platform::Ref<platform::Transform> PlayerHitSpawnPoints;
    platform::Ref<platform::Transform> positionOfLaserHitting;
    float playerDistance = 0.0f;
    platform::Ref<platform::Transform> targetSpawnPoint;
    platform::Ref<platform::LineRenderer> lineRenderer;
    bool rotation = false;
    bool NoDeathOnLaser = false;
    bool isStarted = false;
    // Start aiming as soon as the laser object is shown (the sniper's laser sight shows it when
    // he raises the rifle), without a scene event to call ResetTarget.
    bool startWhenShown = false;

    // Starts the laser, once.
    void ResetTarget();
    // The sniper's shot: raises OnCharacterDied.
    void DestroyPlayer();

    // Both aim points sit on one spot.
    bool aimPointsConverged() const;
    // A kill has been decided and the shot is on its way.
    bool killPending() const { return killPending_; }

    void awake() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

    static void describe(platform::TypeBuilder<LaserScopeCSharp>& t);

private:
    platform::Transform* aimPoint(size_t index) const;
    void startConvergence();
    void drawBeam(float length);
    platform::Routine shotAfterLock();

    platform::Ref<platform::GameObject> carrier_;  // what held the laser before it was detached
    bool hadCarrier_ = false;
    std::vector<platform::Vec3> spread_;  // the aim points' starting offsets
    bool rearm_ = false;                  // spread the aim points again once snipers may aim
    bool killPending_ = false;
    platform::RoutineHandle shot_;
};

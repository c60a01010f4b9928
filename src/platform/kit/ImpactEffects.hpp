#pragma once
// What a bullet leaves behind: a puff where it lands (dust, or blood on flesh), a small dark
// mark on hard surfaces that fades after a while, and a bright streak along its path. Also the
// flash and smoke of a blast. Everything is built on first use and reused in rings, so a long
// mission never grows the scene.
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

struct RaycastHit;
class ParticleSystem;
class MeshRenderer;
class LineRenderer;
class Light;

class ImpactEffects : public Behaviour {
public:
    // Impact puffs.
    int impactParticleCount = 14;
    int maxImpacts = 8;
    Color dustColor{0.58f, 0.53f, 0.45f, 0.9f};
    Color fleshColor{0.55f, 0.04f, 0.03f, 1.0f};
    Color waterColor{0.75f, 0.85f, 0.95f, 0.8f};
    // Bullet marks.
    int maxBulletMarks = 40;
    float markLifetime = 10.0f;  // seconds a mark stays, its fade included
    float markFadeTime = 2.0f;
    float markSize = 0.07f;
    Color markColor{0.07f, 0.06f, 0.05f, 0.95f};
    // Tracers.
    int maxTracers = 8;
    float tracerLifetime = 0.12f;
    float tracerWidth = 0.012f;
    float tracerLength = 6.0f;  // length of the visible streak; it runs out along the path
    Color tracerColor{1.0f, 0.92f, 0.65f, 0.85f};
    // Explosions.
    int explosionParticleCount = 60;
    float explosionLightTime = 0.35f;

    static void describe(TypeBuilder<ImpactEffects>& t);

    // A puff at `point` facing `normal`. Objects tagged "Flesh" or "Head" bleed, "Water" splashes,
    // everything else throws dust. NPC shots and melee hits use the same puff.
    void ImpactEffect(GameObject* hitObject, const Vec3& point, bool npcShot, bool melee, const Vec3& normal);
    // A mark on the surface a ray hit; nothing on triggers and on people.
    void BulletMarks(const RaycastHit& hit);
    // A streak that starts at `start` and runs along `direction` for `tracerDist` metres
    // (`swimDist` under water).
    void BulletTracers(const Vec3& start, const Vec3& direction, float tracerDist, float swimDist,
                       bool underwater = false);
    // Fire, smoke and a flash of light of a blast of `radius` metres.
    void ExplosionEffect(const Vec3& position, float radius);

    // What is showing now.
    int liveMarks() const;
    int liveTracers() const;
    int impactsShown() const { return impactsShown_; }
    // The marks and streaks themselves, for inspection.
    std::vector<MeshRenderer*> markRenderers() const;
    std::vector<LineRenderer*> tracerRenderers() const;

    void update() override;
    void onDestroy() override;

private:
    struct Mark {
        Ref<GameObject> object;
        float age = 0.0f;
        bool live = false;
    };
    struct Tracer {
        Ref<GameObject> object;
        Vec3 start{0.0f};
        Vec3 dir{0.0f, 0.0f, 1.0f};
        float dist = 0.0f;
        float age = 0.0f;
        bool live = false;
    };
    struct Blast {
        Ref<GameObject> object;
        float age = 0.0f;
        float intensity = 0.0f;
        bool live = false;
    };
    GameObject& holder();
    ParticleSystem* nextPuff();
    Ref<GameObject> holder_;
    std::vector<Ref<GameObject>> puffs_;
    size_t nextPuff_ = 0;
    std::vector<Mark> marks_;
    size_t nextMark_ = 0;
    std::vector<Tracer> tracers_;
    size_t nextTracer_ = 0;
    std::vector<Blast> blasts_;
    int impactsShown_ = 0;
};

}  // namespace platform

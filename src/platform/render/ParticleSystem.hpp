/*
 * Declares a component that owns a list of CPU-simulated particles and the settings that shape
 * their emission and look. It is driven from outside: RenderWorld calls simulate with the frame
 * time from its Animate hook, and a renderer can then read the result through particles(), sizeAt
 * and colorAt. The playing flag and the particle list are separate state, so live particles can
 * outlast playback.
 */
#pragma once
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/scene/Describe.hpp"

namespace platform {

enum class ParticleShape { Point, Sphere, Cone };
const std::vector<std::pair<const char*, ParticleShape>>& enumNames(ParticleShape);

struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
};

// CPU-simulated particles (muzzle smoke, blood, dust, sparks), drawn as camera-facing quads.
class ParticleSystem : public Component {
public:
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.1f;
    float endSize = 0.3f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0.0f;
    float rateOverTime = 10.0f;
    int burstCount = 0;  // particles emitted at once when playing starts
    int maxParticles = 200;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // cone half-angle, degrees
    float shapeRadius = 0.05f;
    bool simulateInWorldSpace = true;
    // When set, RenderWorld passes unscaledDeltaTime to simulate in place of deltaTime.
    bool useUnscaledTime = false;

    static void describe(TypeBuilder<ParticleSystem>& t);

    void play();
    void stop(bool clear = false);
    void stopEmitting();
    // Leaves playing_ as it is, so a playing system goes on playing after its particles are
    // dropped.
    void clear() { particles_.clear(); }
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    // Refers to the live vector: do not hold iterators into it across clear() or a simulation
    // step.
    const std::vector<Particle>& particles() const { return particles_; }
    Color colorAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;
    // Advances the simulation; the render system calls it once a frame.
    void simulate(float dt);

protected:
    void onActivated() override;
    void onDeactivated() override;

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float playTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    uint32_t rng_ = 0x9e3779b9u;
    float random01();
};

}  // namespace platform

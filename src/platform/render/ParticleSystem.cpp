/*
 * Emits, moves and retires particles on the CPU. play() starts the clock and fires the burst; each
 * simulate() call ages and moves the live particles, drops the expired ones, and then emits new
 * ones while playing. Stopping ends emission but lets live particles run out unless clearing is
 * asked for. Active systems are listed with the render world.
 */
#include "platform/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/render/RenderWorld.hpp"
#include "platform/scene/TypeBuilder.hpp"

namespace platform {

const std::vector<std::pair<const char*, ParticleShape>>& enumNames(ParticleShape) {
    static const std::vector<std::pair<const char*, ParticleShape>> names = {
        {"Point", ParticleShape::Point}, {"Sphere", ParticleShape::Sphere}, {"Cone", ParticleShape::Cone}};
    return names;
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.LS_FIELD(duration)
        .LS_FIELD(looping)
        .LS_FIELD(playOnAwake)
        .LS_FIELD(startLifetime)
        .LS_FIELD(startSpeed)
        .LS_FIELD(startSize)
        .LS_FIELD(endSize)
        .LS_FIELD(startColor)
        .LS_FIELD(endColor)
        .LS_FIELD(gravityModifier)
        .LS_FIELD(rateOverTime)
        .LS_FIELD(burstCount)
        .LS_FIELD(maxParticles)
        .LS_FIELD(shape)
        .LS_FIELD(shapeAngle)
        .LS_FIELD(shapeRadius)
        .LS_FIELD(simulateInWorldSpace)
        .LS_FIELD(useUnscaledTime)
        .method("Play", &ParticleSystem::play)
        .method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::stopEmitting));
}

void ParticleSystem::stopEmitting() { stop(false); }

// Returns a value from 0 to 1, both ends included, from the low 24 bits, which a float holds
// exactly. The state must never be zero, since shifts and XORs would keep it there.
float ParticleSystem::random01() {
    // xorshift: particle looks need no shared, seeded game randomness
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Restarts the clock and the emission remainder but keeps particles that are still alive.
void ParticleSystem::play() {
    playing_ = true;
    playTime_ = 0.0f;
    emitDebt_ = 0.0f;
    if (burstCount > 0) emit(burstCount);
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleSystem::emit(int count) {
    const Transform& t = transform();
    // The cap is tested for each particle, so a burst fills the remaining room and the rest is
    // dropped. A negative maximum counts as zero.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(0, maxParticles); ++i) {
        Particle p;
        Vec3 dir(0, 0, 1);
        Vec3 offset(0.0f);
        if (shape == ParticleShape::Sphere) {
            // An even z with a matching ring radius spreads directions evenly over the sphere;
            // picking two even angles would crowd the poles.
            const float z = random01() * 2 - 1, a = random01() * 2 * math::kPi, r = std::sqrt(1 - z * z);
            dir = {r * std::cos(a), r * std::sin(a), z};
            offset = dir * (shapeRadius * random01());
        } else if (shape == ParticleShape::Cone) {
            // The square root keeps particles from bunching on the axis: a random 0.25 gives half
            // the cone angle, not a quarter.
            const float ang = glm::radians(shapeAngle) * std::sqrt(random01());
            const float a = random01() * 2 * math::kPi;
            dir = {std::sin(ang) * std::cos(a), std::sin(ang) * std::sin(a), std::cos(ang)};
            offset = Vec3(std::cos(a), std::sin(a), 0) * (shapeRadius * random01());
        }
        if (simulateInWorldSpace) {
            // World-space particles are placed once and stay behind when the emitter moves; the
            // others keep coordinates relative to it.
            p.position = t.transformPoint(offset);
            p.velocity = t.transformDirection(dir) * startSpeed;
        } else {
            p.position = offset;
            p.velocity = dir * startSpeed;
        }
        // Varies lifetime by 20 percent either way, so 2 seconds becomes 1.6 to 2.4. The minimum
        // keeps the age divisions in colorAt() and sizeAt() from dividing by zero.
        p.lifetime = std::max(0.01f, startLifetime * (0.8f + 0.4f * random01()));
        p.size = startSize;
        particles_.push_back(p);
    }
}

Color ParticleSystem::colorAt(const Particle& p) const { return Color::lerp(startColor, endColor, p.age / p.lifetime); }

float ParticleSystem::sizeAt(const Particle& p) const {
    const float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startSize + (endSize - startSize) * k;
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f || !std::isfinite(dt)) return;
    const Vec3 g(0, -9.81f * gravityModifier, 0);
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so a step already moves with the new speed.
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees room under the cap for new ones.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += dt;
    emitDebt_ += rateOverTime * dt;
    // The fraction carries over so low rates still emit: rate 10 over 0.25 s gives 2.5, so 2 are
    // emitted and 0.5 waits.
    const int n = static_cast<int>(emitDebt_);
    if (n > 0) {
        emit(n);
        emitDebt_ -= static_cast<float>(n);
    }
    if (playTime_ >= duration) {
        if (looping) {
            // A loop starts again from zero and repeats the burst; the emission remainder is kept.
            playTime_ = 0.0f;
            if (burstCount > 0) emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::onActivated() {
    RenderWorld::add(gameObject().engine()->system<RenderWorld>().particles, this);
    // Starts only from an idle, empty state, so a system already playing does not fire its burst
    // twice.
    if (playOnAwake && !playing_ && particles_.empty()) play();
}

void ParticleSystem::onDeactivated() {
    RenderWorld::remove(gameObject().engine()->system<RenderWorld>().particles, this);
    // Clearing everything restores that idle state, so the next activation can play on awake
    // again.
    playing_ = false;
    particles_.clear();
}

}  // namespace platform

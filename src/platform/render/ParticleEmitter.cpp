/*
 * Simulates particles on the CPU as a plain vector per emitter. Enabling registers the emitter and
 * fires its burst through emit(); each update() ages and moves the particles, drops expired ones,
 * then emits what the rate owes. color_at() and size_at() derive the look from the age and change
 * nothing. All emitters share one random state.
 */
#include "platform/render/ParticleEmitter.h"

#include "platform/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace sr {

namespace {
// Effects draw from their own generator so that they never change the game's random numbers.
std::uint32_t next_bits(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float unit(std::uint32_t& s) {
    return (next_bits(s) >> 8) * (1.0f / 16777216.0f);
}
std::uint32_t effect_seed = 0x9e3779b9u;
}  // namespace

void ParticleEmitter::on_enable() {
    RenderRegistry::of(world()).add(*this);
    if (burst > 0) emit(burst);
}

void ParticleEmitter::on_disable() {
    if (auto* r = world().service<RenderRegistry>()) r->remove(*this);
}

void ParticleEmitter::emit(int count) {
    auto& ps = *particles_;
    const Vec3 origin = transform().position();
    const Vec3 up = transform().up();
    const Vec3 right = transform().right();
    const Vec3 fwd = transform().forward();
    const float max_angle = spread * 3.14159265f / 180.0f;
    // The cap is tested per particle, so what exceeds max_particles is dropped, not queued.
    for (int i = 0; i < count && static_cast<int>(ps.size()) < max_particles; ++i) {
        float theta = unit(effect_seed) * max_angle;
        float phi = unit(effect_seed) * 6.2831853f;
        Vec3 dir =
            up * std::cos(theta) + (right * std::cos(phi) + fwd * std::sin(phi)) * std::sin(theta);
        ps.push_back(
            Particle{origin, dir * (speed * (0.5f + 0.5f * unit(effect_seed))) + carried_velocity, 0,
                     lifetime, size});
    }
}

Color ParticleEmitter::color_at(const Particle& p) const {
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return {color.r + (end_color.r - color.r) * t, color.g + (end_color.g - color.g) * t,
            color.b + (end_color.b - color.b) * t, color.a + (end_color.a - color.a) * t};
}

float ParticleEmitter::size_at(const Particle& p) const {
    if (end_size < 0) return p.size;
    float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return p.size + (end_size - p.size) * t;
}

void ParticleEmitter::update() {
    const float dt = Time::delta_time();
    auto& ps = *particles_;
    for (auto& p : ps) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Expired particles go before emission, so their places under max_particles are free this
    // frame.
    std::erase_if(ps, [](const Particle& p) { return p.age >= p.lifetime; });
    if (loop && rate > 0) {
        *carry_ += rate * dt;
        // Whole particles leave, the fraction stays: at rate 90 and dt 0.025, 2.25 is owed, 2 are
        // emitted and 0.25 is kept.
        int n = static_cast<int>(*carry_);
        *carry_ -= static_cast<float>(n);
        emit(n);
    }
}

}  // namespace sr

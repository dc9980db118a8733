/*
 * Builds one object with one emitter and fills in the settings of the requested kind; nothing is
 * kept between calls. Settings that a case leaves out stay at the emitter's defaults. Each kind
 * ends on a colour with zero alpha, so particles fade out instead of vanishing abruptly.
 */
#include "fx/ParticleEffects.h"

#include "platform/render/ParticleEmitter.h"

namespace sr {

GameObject& make_particle_effect(World& w, const std::string& name, ParticleEffect kind,
                                 Transform* parent) {
    GameObject& g = w.create_object(name, parent);
    ParticleEmitter& e = g.add_component<ParticleEmitter>();
    switch (kind) {
        // A clod thrown straight up at 6 m/s is back at launch height after 2 × 6 / 9.81 = 1.22 s,
        // about its lifetime.
        case ParticleEffect::Mud:  // clods thrown up and falling back
            e.burst = 40;
            e.lifetime = 1.2f;
            e.speed = 6;
            e.spread = 50;
            e.size = 0.25f;
            e.gravity = 9.81f;
            e.color = Color::from_rgba8(92, 64, 40);
            e.end_color = Color::from_rgba8(92, 64, 40, 0);
            break;
        // Negative gravity makes the plume rise. With no burst it builds up gradually to about 12
        // × 2.5 = 30 live particles.
        case ParticleEffect::Smoke:  // a rising plume while the car is hurt
            e.burst = 0;
            e.rate = 12;
            e.loop = true;
            e.lifetime = 2.5f;
            e.speed = 1.2f;
            e.spread = 20;
            e.size = 0.6f;
            e.gravity = -0.8f;
            e.color = Color(0.25f, 0.25f, 0.25f, 0.8f);
            e.end_color = Color(0.5f, 0.5f, 0.5f, 0);
            break;
        // The burst of 10 makes the flame visible at once; the rate then sustains about 30 × 0.8 =
        // 24 particles.
        case ParticleEffect::Fire:
            e.burst = 10;
            e.rate = 30;
            e.loop = true;
            e.lifetime = 0.8f;
            e.speed = 2;
            e.spread = 15;
            e.size = 0.4f;
            e.gravity = -2;
            e.color = Color(1, 0.6f, 0.1f, 1);
            e.end_color = Color(0.8f, 0.1f, 0, 0);
            break;
        // The particle limit of 256 has room for two whole bursts of 120.
        case ParticleEffect::Explosion:
            e.burst = 120;
            e.lifetime = 1.0f;
            e.speed = 12;
            e.spread = 180;
            e.size = 0.7f;
            e.gravity = 2;
            e.color = Color(1, 0.85f, 0.3f, 1);
            e.end_color = Color(0.3f, 0.1f, 0.05f, 0);
            e.max_particles = 256;
            break;
        // A burst of 30 comes first, then the short lifetime keeps the steady stream at about 20 ×
        // 0.4 = 8 sparks.
        case ParticleEffect::Sparks:
            e.burst = 30;
            e.rate = 20;
            e.loop = true;
            e.lifetime = 0.4f;
            e.speed = 9;
            e.spread = 70;
            e.size = 0.08f;
            e.gravity = 9.81f;
            e.color = Color(1, 0.95f, 0.6f, 1);
            e.end_color = Color(1, 0.5f, 0.1f, 0);
            break;
        case ParticleEffect::Revival:
            e.burst = 50;
            e.lifetime = 1.0f;
            e.speed = 3;
            e.spread = 90;
            e.size = 0.3f;
            e.gravity = -1;
            e.color = Color(0.3f, 1, 0.4f, 1);
            e.end_color = Color(0.6f, 1, 0.7f, 0);
            break;
    }
    return g;
}

}  // namespace sr

/*
 * Builds a ready-tuned particle emitter on a new object, one recipe for each kind of effect. A
 * recipe sets only the fields it cares about and leaves the rest at the emitter's defaults. Each
 * one fades to an end colour with zero alpha, so particles melt away instead of vanishing at full
 * strength. Placing the object and choosing when it is active are left to the caller.
 */
#include "fx/ParticleEffects.h"

#include "platform/render/ParticleEmitter.h"

namespace sr {

GameObject& make_particle_effect(World& w, const std::string& name, ParticleEffect kind,
                                 Transform* parent) {
    GameObject& g = w.create_object(name, parent);
    ParticleEmitter& e = g.add_component<ParticleEmitter>();
    switch (kind) {
        case ParticleEffect::Mud:  // small brown clods thrown up and falling back
            e.burst = 48;
            e.lifetime = 1.0f;
            e.speed = 6;
            e.spread = 50;
            e.size = 0.11f;
            // Positive gravity pulls the particles down at the usual 9.81; the smoke and fire
            // recipes use negative values to make them rise.
            e.gravity = 9.81f;
            e.color = Color::from_rgba8(96, 62, 34);
            e.end_color = Color::from_rgba8(70, 46, 26, 0);
            break;
        case ParticleEffect::Smoke:  // a rising plume while the car is hurt
            e.burst = 0;
            // With 12 a second living 2.5 s, about 30 puffs hang in the air once the plume is
            // steady.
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
        case ParticleEffect::Fire:
            e.burst = 10;
            // Settles at about 30 * 0.8 = 24 flames, with the burst of 10 making the fire catch at
            // once.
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
        case ParticleEffect::Explosion:
            e.burst = 120;
            e.lifetime = 1.0f;
            e.speed = 12;
            e.spread = 180;
            e.size = 0.7f;
            e.gravity = 2;
            e.color = Color(1, 0.85f, 0.3f, 1);
            e.end_color = Color(0.3f, 0.1f, 0.05f, 0);
            // Leaves room for two full bursts of 120 at the same time.
            e.max_particles = 256;
            break;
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
        case ParticleEffect::Flash:  // the white-hot blink of a hit, gone in a tenth of a second
            e.burst = 6;
            e.lifetime = 0.15f;
            e.speed = 0.5f;
            e.spread = 180;
            e.size = 2.6f;
            e.color = Color(1, 0.97f, 0.85f, 0.9f);
            e.end_color = Color(1, 0.8f, 0.4f, 0);
            // Room for four overlapping bursts of 6, so quick repeated hits still flash.
            e.max_particles = 24;
            break;
        case ParticleEffect::WreckSmoke:  // the thick dark column over a wreck
            e.burst = 12;
            e.rate = 14;
            e.loop = true;
            e.lifetime = 3.5f;
            e.speed = 1.5f;
            e.spread = 25;
            e.size = 1.2f;
            e.end_size = 4;
            e.gravity = -1.2f;
            e.color = Color(0.1f, 0.1f, 0.1f, 0.75f);
            e.end_color = Color(0.35f, 0.35f, 0.35f, 0);
            // The steady column is 14 * 3.5 = 49 puffs and the opening burst adds 12, so at most
            // about 61 are alive and the cap leaves some to spare. Raising rate or lifetime means
            // checking it again.
            e.max_particles = 80;
            break;
        case ParticleEffect::TyreSmoke:  // pale puffs left hanging behind a sliding tyre
            e.burst = 0;
            e.lifetime = 1.6f;
            e.speed = 1.2f;
            e.spread = 50;
            e.size = 0.6f;
            e.end_size = 2.4f;  // spreading as it hangs
            e.gravity = -0.5f;
            e.color = Color(0.86f, 0.86f, 0.84f, 0.45f);
            e.end_color = Color(0.92f, 0.92f, 0.9f, 0);
            // At 1.6 s a puff, 200 allows about 125 new puffs a second before the cap is reached.
            e.max_particles = 200;
            break;
        case ParticleEffect::Dust:  // a low tan cloud kicked up by a landing
            e.burst = 0;
            e.lifetime = 1.3f;
            e.speed = 4;
            e.spread = 80;
            e.size = 0.9f;
            e.end_size = 2.2f;
            e.gravity = 1.0f;
            e.color = Color::from_rgba8(176, 150, 112, 170);
            e.end_color = Color::from_rgba8(190, 170, 140, 0);
            e.max_particles = 120;
            break;
    }
    return g;
}

}  // namespace sr

#pragma once
// A small particle system, simulated headless so effects have real state (tests read the live
// count); the window draws the particles as camera-facing quads. Mud, smoke, fire, explosions
// and sparks are objects carrying one of these.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fresh.h"
#include "platform/core/Math.h"

namespace sr {

struct Particle {
    Vec3 position;  // world space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.3f;
};

class ParticleEmitter : public Component {
  public:
    int burst = 20;         // particles emitted when the object becomes active
    float rate = 0;         // particles per second while active (0: bursts only)
    float lifetime = 1.0f;  // seconds
    float speed = 4.0f;     // initial speed, m/s, in a random direction of the cone
    float spread = 60.0f;   // half-angle in degrees about the object's up axis
    float size = 0.3f;
    float end_size = -1;  // size at the end of a particle's life (below 0: `size` throughout)
    float gravity = 0.0f;  // m/s² downwards (mud falls, smoke rises with a negative value)
    Color color = Color::white();
    Color end_color = Color(1, 1, 1, 0);
    int max_particles = 256;
    // Added to each particle's velocity as it is emitted (what a moving source throws along).
    Vec3 carried_velocity;
    bool loop = false;  // keep emitting at `rate` until disabled

    void emit(int count);
    void clear() { particles_->clear(); }
    const std::vector<Particle>& particles() const { return *particles_; }
    int live_count() const { return static_cast<int>(particles_->size()); }
    // Colour of a particle at its age, blended from color to end_color.
    Color color_at(const Particle& p) const;
    // Size of a particle at its age, from its own size to end_size.
    float size_at(const Particle& p) const;

    void on_enable() override;
    void on_disable() override;
    void update() override;

  private:
    friend class RenderRegistry;
    Fresh<int> render_slot_;
    Fresh<std::vector<Particle>> particles_;
    Fresh<float> carry_;  // fractional particles owed by `rate`
};

}  // namespace sr

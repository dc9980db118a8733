#pragma once
// The game's particle effects as scene objects with an emitter, ready to be templates (mud
// bursts, smoke, fire, explosions, sparks, the revival glow). Scene builders lay them out;
// the health, landing and hazard components switch them on or clone them.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

enum class ParticleEffect { Mud, Smoke, Fire, Explosion, Sparks, Revival };

// An object named `name` under `parent` (a root when null) carrying the effect's emitter.
// Bursts fire each time the object becomes active; smoke and fire keep emitting while active.
GameObject& make_particle_effect(World& w, const std::string& name, ParticleEffect kind,
                                 Transform* parent = nullptr);

}  // namespace sr

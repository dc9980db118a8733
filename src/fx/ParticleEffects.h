#pragma once
// The game's particle effects as scene objects with an emitter, ready to be templates (mud
// bursts, smoke, fire, explosions, sparks, the flash of a hit, a wreck's smoke, the revival glow, tyre smoke and
// landing dust). Scene builders lay them out;
// the health, landing and hazard components switch them on or clone them.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sr {

enum class ParticleEffect { Mud, Smoke, Fire, Explosion, Sparks, Revival, Flash, WreckSmoke,
                            TyreSmoke, Dust };

// An object named `name` under `parent` (a root when null) carrying the effect's emitter.
// Bursts fire each time the object becomes active; smoke and fire keep emitting while active;
// tyre smoke and dust emit only when told (WheelEffects does).
GameObject& make_particle_effect(World& w, const std::string& name, ParticleEffect kind,
                                 Transform* parent = nullptr);

}  // namespace sr

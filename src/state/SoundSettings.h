#pragma once
// The player's sound mix as the settings keep it: three volumes in the store, in whole
// percents, applied to the world's audio. apply() runs as every scene is built, so a stored
// mix holds from the first frame of a run; set() stores a new volume and applies it at once.

#include <cstdint>
#include <string_view>

namespace sr {

class World;
struct IntKey;

namespace sound_settings {

enum class Volume { Master, Music, Effects };

const IntKey& key(Volume v);
std::string_view label(Volume v);  // "MASTER", "MUSIC", "EFFECTS"
std::int32_t get(Volume v);        // 0..100, from the store
// Stores `percent` (clamped to 0..100) and applies the mix.
void set(Volume v, std::int32_t percent);
// The stored mix onto the current world's audio.
void apply(World& world);

}  // namespace sound_settings
}  // namespace sr

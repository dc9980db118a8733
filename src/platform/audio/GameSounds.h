#pragma once
// The game's generated sounds, made once per run and shared: a click for buttons, a coin
// pick-up, the countdown beep and the clock's tick, a landing thump, the engine loop (its
// pitch follows the speed, engine_pitch), an impact and an explosion.

#include <memory>
#include <string_view>

namespace sr {

class AudioClip;

class GameSounds {
  public:
    static std::shared_ptr<AudioClip> click();
    static std::shared_ptr<AudioClip> coin();
    static std::shared_ptr<AudioClip> countdown();
    static std::shared_ptr<AudioClip> tick();
    static std::shared_ptr<AudioClip> landing();
    static std::shared_ptr<AudioClip> engine();  // loops seamlessly
    static std::shared_ptr<AudioClip> impact();
    static std::shared_ptr<AudioClip> explosion();
    // One of the names above ("click", "coin", ...); null for any other.
    static std::shared_ptr<AudioClip> by_name(std::string_view name);

    // Pitch of the engine loop at `speed_kmh` (either direction) for a top speed.
    static float engine_pitch(float speed_kmh, float top_speed_kmh = 180);
};

}  // namespace sr

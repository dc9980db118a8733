#pragma once
// The game's generated sounds, made once per run and shared: a click for buttons, a coin
// pick-up, the countdown beep and the clock's tick, a landing thump, the engine loop (its
// pitch follows the speed, engine_pitch), an impact and an explosion; the engine under load,
// tyre squeal, the go tone, a checkpoint chime and a looping tune per scene.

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
    // The engine under load: the same hum with a rasp on it, blended in with the throttle.
    static std::shared_ptr<AudioClip> engine_load();  // loops seamlessly
    static std::shared_ptr<AudioClip> squeal();       // tyres sliding; loops
    static std::shared_ptr<AudioClip> go();           // after the countdown's beeps
    static std::shared_ptr<AudioClip> checkpoint();   // a rising three-note chime
    // A looping tune a few bars long, one per scene: 0 the menus, 1 a level, 2 the arena.
    static std::shared_ptr<AudioClip> music(int track);
    // One of the names above ("click", "coin", ...); null for any other.
    static std::shared_ptr<AudioClip> by_name(std::string_view name);

    // Pitch of the engine loop at `speed_kmh` (either direction) for a top speed.
    static float engine_pitch(float speed_kmh, float top_speed_kmh = 180);

    // The engine as heard through a five-speed box: the gear for the speed, the revs in it
    // (0 idle .. 1 the red line; they fall at each change up) and the loops' pitch, a little
    // higher under throttle.
    struct EngineNote {
        int gear = 1;
        float revs = 0;
        float pitch = 1;
    };
    static EngineNote engine_note(float speed_kmh, float top_speed_kmh, float throttle);
};

}  // namespace sr

#pragma once
// The game's generated sounds, made once per run and shared: a click for buttons, a coin
// pick-up, the countdown beep and the clock's tick, a landing thump, the engine loop (its
// pitch follows the speed, engine_pitch), an impact and an explosion; the engine under load,
// tyre squeal, the go tone, a checkpoint chime and a looping tune per scene.

#include <memory>
#include <string_view>

namespace sr {

class AudioClip;
class World;
enum class AudioBus;

class GameSounds {
  public:
    // Starts a clip on its own, not tied to an object (a chime, a beep, a blast): it plays
    // out even if what caused it goes away. Returns the voice (0 when nothing can play).
    static int play(World& world, const std::shared_ptr<AudioClip>& clip, float volume = 1);
    // A button press went through: the click, unless a click already started at this
    // instant (a handler that plays its own).
    static void press_click(World& world);
    // How loud a hit at this relative speed (m/s) sounds: soft at the smallest impact the
    // vehicle counts, full from a crash at speed.
    static float impact_volume(float relative_speed);
    // How loud a landing thump is for the vertical speed (m/s) it came down at.
    static float landing_volume(float vertical_speed);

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
    // Renders every clip and tune now (some milliseconds): a backend that mixes samples asks
    // for this at start, so no frame pays for it. Headless runs never render them.
    static void prepare();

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

/*
 * Registers the scene builders under their names, each wrapped so that building a scene also
 * applies the stored sound settings and may add a music source.
 */
#include "content/GameScenes.h"

#include <utility>

#include "content/SceneBuilders.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "state/SoundSettings.h"

namespace sr {

namespace {

// Each scene starts with the player's stored sound mix and, where it has one, its own tune
// looping on the music bus.
SceneBuilder with_sound(SceneBuilder build, int music_track) {
    // The closure owns the builder, since it runs long after with_sound has returned.
    return [build = std::move(build), music_track](World& w, Scene& scene) {
        build(w, scene);
        sound_settings::apply(w);
        // A negative track means no tune; the sound settings above still apply to such scenes.
        if (music_track < 0) return;
        auto& music = w.create_object("SceneMusic").add_component<AudioSource>();
        music.clip = GameSounds::music(music_track);
        music.bus = AudioBus::Music;
        music.loop = true;
        music.play_on_awake = true;
    };
}

}  // namespace

void register_game_scenes(World& world) {
    Button::after_click = &GameSounds::press_click;
    // The order of these calls sets the build indices, so a scene inserted before "Gameplay" would
    // shift its index 2. Track numbers are separate: "MainMenu" has index 1 but plays track 0.
    world.add_scene("Splash", with_sound(build_splash_scene, -1));
    world.add_scene("MainMenu", with_sound(build_main_menu_scene, 0));
    world.add_scene("Gameplay", with_sound(build_gameplay_scene, 1));
    world.add_scene("Stunt", with_sound(build_stunt_scene, 2));
    world.add_scene("Authoring", with_sound(build_authoring_scene, -1));
}

}  // namespace sr

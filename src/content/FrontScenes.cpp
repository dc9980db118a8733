// The splash and the main menu.
#include "content/SceneBuilders.h"
#include "content/ScenePresentation.h"
#include "fx/Env.h"
#include "menu/MenuScene.h"
#include "platform/core/World.h"
#include "services/AdsManager.h"
#include "services/LOcalNotification.h"

namespace sr {

// The splash: the once-per-run services, then on to the game.
void build_splash_scene(World& w, Scene&) {
    w.create_object("AdsManager").add_component<AdsManager>();
    auto& reminder = w.create_object("LocalNotification").add_component<LOcalNotification>();
    reminder.title = "Skyramp";
    reminder.content = "Your ramps are waiting. Come back and beat the clock!";
    // The scenery object that lives once per run.
    w.create_object("Env").add_component<Env>();
    build_splash_overlay(w);
}

void build_main_menu_scene(World& w, Scene&) {
    build_main_menu(w);
    add_menu_extras(w);
}

}  // namespace sr

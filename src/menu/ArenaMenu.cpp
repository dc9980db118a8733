/*
 * Puts a MENU button over the arena and takes the player back to scene 1. build_arena_overlay
 * makes the canvas and passes the ArenaMenu component as the button's target, and the press
 * reaches BackToMenu through the name registered in bind.
 */
#include "menu/ArenaMenu.h"

#include "menu/MMController.h"
#include "menu/MenuKit.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Text.h"

namespace sr {

void ArenaMenu::BackToMenu() {
    // Reset before the load, so a slowed or stopped clock does not follow the player into the
    // menu.
    Time::set_time_scale(1);
    MMController::DirectLS = true;
    SceneManager::load_scene(1);
}

void ArenaMenu::on_enable() {
    world().service_or_add<FocusNavigator>().set_driving_scene(true);
}

void ArenaMenu::on_disable() {
    // Looks the navigator up without adding one, so switching off never creates it.
    if (auto* nav = world().service<FocusNavigator>()) nav->set_driving_scene(false);
}

void ArenaMenu::bind(OperationTable<ArenaMenu>& ops) {
    ops.add("BackToMenu", &ArenaMenu::BackToMenu);
}

void build_arena_overlay(World& w) {
    using namespace menu_kit;
    GameObject& root = canvas(w, "ArenaCanvas", 10);
    auto& back = root.add_component<ArenaMenu>();
    button(w, root.transform(), "ArenaMenu", "MENU", {0.07f, 0.93f}, {140, 50}, &back,
           "BackToMenu");
    text(w, root.transform(), "ArenaTitle", "STUNT ARENA", {0.5f, 0.95f}, {500, 40}, 28)
        .raycast_target = false;
}

}  // namespace sr

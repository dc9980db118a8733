#include "menu/exit.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/PanelAnimation.h"
#include "services/AdsManager.h"
#include "state/Analytics.h"

namespace sr {

namespace {

// Opening and closing by name rather than toggling: a stray close can never open it.
void set_panel(const Ref<GameObject>& g, bool open) {
    if (!g) return;
    if (auto* anim = g->get_component<PanelAnimation>()) anim->set_open(open);
}

}  // namespace

void exit::start() {
    if (!instanc) {
        game_object().dont_destroy_on_load();
        instanc = game_object();
    } else if (instanc.get() != &game_object()) {
        world().destroy(game_object());
    }
}

void exit::update() {
    if (instanc.get() != &game_object()) return;  // a copy on its way out
    if (!Input::key_down(kBackKey)) return;
    // Back again with the prompt open answers it: stay.
    if (exitcall)
        exitclose();
    else
        Exit();
}

void exit::Exit() {
    // Logging and the ad request happen once per opening, however often this is called while the
    // panel is up.
    if (exitcall) return;
    set_panel(ExitPanel, true);
    exitcall = true;
    Time::set_time_scale(0);
    closepanel = false;
    Analytics::LogEvent("MainMenuEvents", "ButtonClicked", "Exit");
    start_routine(exit_interstitial());
}

Routine exit::exit_interstitial() {
    co_await wait_seconds(0);
    if (AdsManager::Instance) AdsManager::Instance->SHOW_INTERTITIAL(AdPlacement::AppExit);
}

void exit::exitclose() {
    // A second close in a row stops here, so it cannot put back a time scale that something else
    // has changed since.
    if (closepanel) return;
    exitcall = false;
    closepanel = true;
    set_panel(ExitPanel, false);
    Time::set_time_scale(1);
}

void exit::Quit() {
    Application::quit();
}

void exit::bind(OperationTable<exit>& ops) {
    ops.add("Exit", &exit::Exit).add("exitclose", &exit::exitclose).add("Quit", &exit::Quit);
}

}  // namespace sr

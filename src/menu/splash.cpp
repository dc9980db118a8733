/*
 * Leads to scene 1 by two timed routes: start() takes the short one, and RetryConnection() takes
 * the longer one through WaitforConnecting() when a network is reported. Both switch overlays
 * through set_on(), which skips references that are not set.
 */
#include "menu/splash.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/Application.h"
#include "platform/ui/PanelAnimation.h"

namespace sr {

namespace {
void set_on(const Ref<GameObject>& g, bool on) {
    if (g) g->set_active(on);
}
}  // namespace

void splash::toggle_fade() {
    if (!fadePanel) return;
    if (auto* anim = fadePanel->get_component<PanelAnimation>()) anim->toggle();
}

void splash::start() {
    start_routine(load_menu());
}

// The menu comes after 1.5 s whether or not the internet is reachable.
Routine splash::load_menu() {
    set_on(loading, true);
    co_await wait_seconds(1.5);
    log_debug("splash: loading the main menu");
    SceneManager::load_scene(1);
}

void splash::RetryConnection() {
    if (Application::internet_reachability() != NetworkReachability::NotReachable)
        start_routine(WaitforConnecting());
    else
        set_on(InternetConnectionPopup, true);
}

Routine splash::WaitforConnecting() {
    // The waits add up to 2 + 1 + 1 + 2.5 = 6.5 s between a successful retry and the scene load.
    co_await wait_seconds(2);
    // toggle() flips the fade, so it is called in pairs: this call and the one a second later must
    // both stay.
    toggle_fade();
    set_on(InternetConnectionPopup, false);
    co_await wait_seconds(1);
    toggle_fade();
    set_on(connecting, false);
    set_on(loading, true);
    co_await wait_seconds(1);
    set_on(Consent, true);
    co_await wait_seconds(2.5);
    SceneManager::load_scene(1);
}

void splash::bind(OperationTable<splash>& ops) {
    ops.add("RetryConnection", &splash::RetryConnection)
        .add("WaitforConnecting", &splash::WaitforConnecting);
}

}  // namespace sr

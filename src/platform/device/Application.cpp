/*
 * Forwards the game's application calls to the current world. Page opening and reachability go to
 * services added on first use, while quitting only sets a flag that finish_quit() reads later.
 */
#include "platform/device/Application.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/UrlOpener.h"

namespace sr {

bool Application::open_url(std::string_view url) {
    return World::current().service_or_add<UrlOpener>().open(url);
}

void Application::quit() {
    log_info("quit requested");
    World::current().request_quit();
}

bool Application::finish_quit(World& world) {
    // Without a quit request no component is paused here.
    if (!world.quit_requested()) return false;
    log_debug("quitting: application pause");
    world.application_pause(true);
    return true;
}

NetworkReachability Application::internet_reachability() {
    return World::current().service_or_add<DeviceInfo>().internet_reachability();
}

const Links& Application::links() {
    return World::current().service_or_add<UrlOpener>().links();
}

}  // namespace sr

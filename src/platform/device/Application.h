#pragma once
// What the game asks of the application: open a page, quit, is the internet reachable.
// Each reaches a service of the current world, made on first use.
//
// Pause and resume: the window front end calls World::application_pause(bool) when the
// window loses or regains focus or is minimised; it reaches every component's
// on_application_pause.

#include <string_view>

#include "platform/device/Links.h"
#include "platform/device/NetworkReachability.h"

namespace sr {

class Application {
  public:
    // Refused (and logged) unless it is an http or https address.
    static bool open_url(std::string_view url);
    // Ends the main loop after this frame; the app then closes the store and flushes logs.
    static void quit();
    static NetworkReachability internet_reachability();
    // The page addresses the menu opens.
    static const Links& links();
};

}  // namespace sr

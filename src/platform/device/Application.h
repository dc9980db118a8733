#pragma once
// What the game asks of the application: open a page, quit, is the internet reachable.
// Each reaches a service of the current world, made on first use.
//
// Pause and resume: the window front end calls World::application_pause(bool) when the
// window loses or regains focus or is minimised; it reaches every component's
// on_application_pause. Quitting pauses too, as leaving the app does on a phone: see
// finish_quit().

#include <string_view>

#include "platform/device/Links.h"
#include "platform/device/NetworkReachability.h"

namespace sr {

class World;

class Application {
  public:
    // Refused (and logged) unless it is an http or https address.
    static bool open_url(std::string_view url);
    // Ends the main loop after this frame; the app then closes the store and flushes logs.
    static void quit();
    // The main loop calls this once when it stops. When the world was asked to quit (quit()
    // from the exit prompt, the window closing, Ctrl-C or SIGTERM turned into
    // World::request_quit), every component hears on_application_pause(true) before the run
    // ends, so what the game does on leaving (the daily reminder) is done and stored.
    // Returns whether it paused; a run that simply ran out of time does not.
    static bool finish_quit(World& world);
    static NetworkReachability internet_reachability();
    // The page addresses the menu opens.
    static const Links& links();
};

}  // namespace sr

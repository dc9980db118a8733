#pragma once
// The engine services of a run, added in one place at world set-up: nothing joins the frame
// half way through because something happened to use it first. (Tests that build a bare World
// still get a service on first use.)

namespace sr {

class World;

// Adds each service that is not there yet: display, input, driving axes, swipe gestures, UI,
// physics, audio, cameras, URL opener, toasts. Call after the store and the SDK stand-ins.
void add_engine_services(World& world);

}  // namespace sr

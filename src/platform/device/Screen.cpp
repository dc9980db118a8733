/*
 * Passes the game's static screen calls to the current world's Display.
 */
#include "platform/device/Screen.h"

#include "platform/device/Display.h"

namespace sr {

namespace {
// Looked up at each call, so a change of current world is followed.
Display& display() {
    return World::current().service_or_add<Display>();
}
}  // namespace

int Screen::width() {
    return display().width();
}
int Screen::height() {
    return display().height();
}
bool Screen::full_screen() {
    return display().full_screen();
}
void Screen::set_resolution(int width, int height, bool full_screen) {
    display().set_resolution(width, height, full_screen);
}

}  // namespace sr

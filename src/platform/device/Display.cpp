/*
 * Keeps the game view's size. Requested and reported sizes share the same fields, but only a
 * request moves the serial.
 */
#include "platform/device/Display.h"

#include "platform/core/Log.h"

namespace sr {

bool Display::set_resolution(int width, int height, bool full_screen) {
    if (width < 1 || height < 1) {
        log_error("refused the screen resolution ", width, "x", height);
        return false;
    }
    width_ = width;
    height_ = height;
    full_screen_ = full_screen;
    ++serial_;
    log_debug("screen resolution ", width, "x", height, full_screen ? " full screen" : "");
    return true;
}

void Display::set_actual_size(int width, int height) {
    if (width < 1 || height < 1) return;
    // serial_ stays put, or the report would look like a new request.
    width_ = width;
    height_ = height;
}

}  // namespace sr

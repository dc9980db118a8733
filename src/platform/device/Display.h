#pragma once
// The game view's resolution. Headless it is a number pair (1280x720 by default); the window
// front end applies a requested resolution when it sees `change_serial()` move, and reports
// the real size back with set_actual_size().

#include <cstdint>

#include "platform/core/World.h"

namespace sr {

class Display : public Service {
  public:
    explicit Display(int width = 1280, int height = 720) : width_(width), height_(height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool full_screen() const { return full_screen_; }
    // Sizes below 1 pixel are refused with a logged error.
    bool set_resolution(int width, int height, bool full_screen);
    // What the window really got (a resize by the user, a display that refused a mode).
    void set_actual_size(int width, int height);
    std::uint64_t change_serial() const { return serial_; }

  private:
    int width_;
    int height_;
    bool full_screen_ = false;
    std::uint64_t serial_ = 0;
};

}  // namespace sr

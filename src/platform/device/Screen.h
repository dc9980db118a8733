#pragma once
// The game's view of the screen (the current world's Display, made on first use).

namespace sr {

class Screen {
  public:
    static int width();
    static int height();
    static bool full_screen();
    static void set_resolution(int width, int height, bool full_screen);
};

}  // namespace sr

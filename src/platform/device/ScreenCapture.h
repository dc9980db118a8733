#pragma once
// The game's screenshot call (the current world's ScreenshotWriter, made on first use).

#include <string_view>

namespace sr {

class ScreenCapture {
  public:
    // Saves the game view as a PNG named `relative_name` in the screenshot folder.
    static bool save(std::string_view relative_name);
};

}  // namespace sr

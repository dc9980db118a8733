#pragma once

#include <cstdint>
#include <vector>

namespace sr {

// One frame of the game view, 8-bit RGBA, rows packed (width * 4 bytes each).
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool bottom_up = false;  // rows from the bottom, as glReadPixels gives them
};

}  // namespace sr

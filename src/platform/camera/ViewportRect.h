#pragma once
// Where a camera draws on the game view: x, y, width and height as fractions of the view
// (0..1, origin bottom-left). The radar inset is a small one in a corner.

namespace sr {

struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const ViewportRect&) const = default;
};

}  // namespace sr

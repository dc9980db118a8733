#pragma once
// One thing for the renderer to draw on top of the 3D view, in draw order: an image (with
// its fill and shine band) or a text, already laid out in screen pixels.

#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace sr {

class GameObject;
class Image;
class Text;
class Shine;

struct UiDrawItem {
    const GameObject* object = nullptr;
    // Pixels, origin bottom-left, y up: the element before rotation. Draw it turned by
    // `rotation` about `pivot`; the rotations of every element above are already folded in.
    Rect rect;
    Rect clip;  // only when `clipped`: the screen's axis-aligned bounds of the mask
    bool clipped = false;
    Vec2 pivot;          // pixels: the point `rotation` turns about
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};    // pixels per canvas unit (font sizes are in canvas units)
    Color color;         // the graphic's colour, tinted by its button, faded by its groups
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Shine* shine = nullptr;  // a band to sweep over the image
};

}  // namespace sr

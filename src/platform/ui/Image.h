#pragma once
// A picture on the canvas: a sprite (by name; the renderer draws a plain quad in the colour
// for a name it does not know), a colour, and for filled images the part shown. The fill
// amount is always within 0..1.

#include <string>

#include "platform/ui/Graphic.h"

namespace sr {

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fill_method = FillMethod::Horizontal;
    int fill_origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0
                          // bottom, 1 right, 2 top, 3 left
    bool fill_clockwise = true;
    bool preserve_aspect = false;

    float fill_amount() const { return fill_amount_; }
    void set_fill_amount(float amount);

    static void bind(OperationTable<Image>& ops);

  private:
    float fill_amount_ = 1;
};

}  // namespace sr

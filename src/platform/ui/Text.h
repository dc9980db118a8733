#pragma once
// A line (or lines) of text on the canvas: the string, font, size in canvas units, colour and
// where it sits in its rectangle.

#include <string>

#include "platform/ui/Graphic.h"

namespace sr {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Drawn under the glyphs so a text reads on any background: a shadow one copy down and to
// the right, an outline four copies around them.
enum class TextEffect { None, Shadow, Outline };

class Text : public Graphic {
  public:
    TextAnchor alignment = TextAnchor::MiddleCenter;
    std::string font = "DejaVuSans";
    TextEffect effect = TextEffect::None;
    Color effect_color{0, 0, 0, 0.75f};  // its alpha is faded with the text's
    float effect_distance = 2;           // canvas units

    Text() { raycast_target = false; }

    const std::string& text() const { return text_; }
    void set_text(std::string text) { text_ = std::move(text); }
    int font_size() const { return font_size_; }
    void set_font_size(int size) { font_size_ = size < 1 ? 1 : size; }

    static void bind(OperationTable<Text>& ops);

  private:
    std::string text_;
    int font_size_ = 14;
};

}  // namespace sr

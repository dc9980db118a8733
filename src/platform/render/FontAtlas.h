#pragma once
// A TrueType font baked once into a single-channel atlas (Latin-1, codepoints 32-255) with
// stb_truetype, drawn at any size by scaling the baked glyphs. CPU side only: the UI renderer
// uploads bitmap(). The atlas also holds a white patch, so plain quads can share its texture
// (and a draw call) with the text around them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace sr::render {

class FontAtlas {
  public:
    static constexpr int kFirst = 32;
    static constexpr int kCount = 224;

    struct GlyphQuad {
        float x0, y0, x1, y1;  // pixels relative to the pen, y up from the baseline
        float u0, v0, u1, v1;
        float advance;
    };

    // Bakes `ttf_path` at `bake_pixels`; false with the reason when the file is unusable.
    bool load(const std::string& ttf_path, float bake_pixels, std::string* error);
    bool loaded() const { return !bitmap_.empty(); }
    int width() const { return size_; }
    int height() const { return size_; }
    const std::vector<std::uint8_t>& bitmap() const { return bitmap_; }
    float bake_pixels() const { return bake_pixels_; }

    // The glyph of `codepoint` (a box for one outside the atlas) at `pixels` size.
    GlyphQuad glyph(std::uint32_t codepoint, float pixels) const;
    float ascent(float pixels) const { return ascent_ * pixels / bake_pixels_; }
    float descent(float pixels) const { return descent_ * pixels / bake_pixels_; }
    float line_height(float pixels) const { return line_ * pixels / bake_pixels_; }
    float measure(std::string_view utf8, float pixels) const;
    // Where the atlas is fully covered, as a texture coordinate.
    Vec2 white_uv() const;

    // Codepoints of a UTF-8 string (a bad byte reads as '?').
    static std::vector<std::uint32_t> decode(std::string_view utf8);

  private:
    struct Baked {
        std::uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    std::vector<std::uint8_t> bitmap_;
    std::array<Baked, kCount> baked_{};
    int size_ = 0;
    float bake_pixels_ = 1;
    float ascent_ = 0, descent_ = 0, line_ = 0;
};

}  // namespace sr::render

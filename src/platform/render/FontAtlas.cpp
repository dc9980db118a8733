/*
 * Bakes a fixed run of 224 codepoints into one square coverage bitmap and turns text into quads
 * over it. load has to succeed first: it picks the atlas side that glyph and white_uv divide by.
 * After that the font data is gone, and every size is a scaling of the stored glyph boxes. measure
 * sends text through decode and glyph, so its width is the plain sum of advances, without kerning.
 */
#include "platform/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace sr::render {

bool FontAtlas::load(const std::string& path, float bake_pixels, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    // A file that cannot be opened and one of zero length both end here, since the stream then
    // yields no bytes.
    if (ttf.empty()) {
        if (error) *error = "cannot read the font " + path;
        return false;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        if (error) *error = "not a TrueType font: " + path;
        return false;
    }
    bake_pixels_ = bake_pixels;
    float scale = stbtt_ScaleForPixelHeight(&info, bake_pixels);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = asc * scale;
    descent_ = desc * scale;
    line_ = (asc - desc + gap) * scale;

    stbtt_bakedchar chars[kCount];
    // Tries 256, 512 and so on up to 4096, clearing the bitmap each time because a failed bake
    // leaves glyphs behind. If none fits, the loop ends with size_ at 8192, which the test after
    // it detects.
    for (size_ = 256; size_ <= 4096; size_ *= 2) {
        bitmap_.assign(static_cast<std::size_t>(size_) * size_, 0);
        // The last three rows stay out of the bake: an empty gutter, then two white rows.
        int r = stbtt_BakeFontBitmap(ttf.data(), 0, bake_pixels, bitmap_.data(), size_, size_ - 3,
                                     kFirst, kCount, chars);
        if (r > 0) break;  // every glyph fitted
    }
    if (size_ > 4096) {
        bitmap_.clear();
        if (error) *error = "the font does not fit an atlas: " + path;
        return false;
    }
    std::fill(bitmap_.end() - 2 * size_, bitmap_.end(), std::uint8_t{255});
    for (int i = 0; i < kCount; ++i)
        baked_[static_cast<std::size_t>(i)] = {chars[i].x0,      chars[i].y0,   chars[i].x1,
                                               chars[i].y1,      chars[i].xoff, chars[i].yoff,
                                               chars[i].xadvance};
    return true;
}

FontAtlas::GlyphQuad FontAtlas::glyph(std::uint32_t cp, float pixels) const {
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    const Baked& b = baked_[cp - kFirst];
    // Baked at 32 and drawn at 16, s is 0.5: a box with yoff -20 and height 24 spans y from -2 to
    // 10.
    const float s = pixels / bake_pixels_;
    const float inv = 1.0f / static_cast<float>(size_);
    GlyphQuad q;
    q.x0 = b.xoff * s;
    q.x1 = (b.xoff + (b.x1 - b.x0)) * s;
    q.y1 = -b.yoff * s;  // baked offsets are y down from the baseline
    q.y0 = -(b.yoff + (b.y1 - b.y0)) * s;
    q.u0 = b.x0 * inv, q.u1 = b.x1 * inv;
    q.v0 = b.y1 * inv, q.v1 = b.y0 * inv;  // v0 at the glyph's bottom
    q.advance = b.xadvance * s;
    return q;
}

Vec2 FontAtlas::white_uv() const {
    // Between the two white rows and the first two columns: filtered, still fully white.
    const float inv = 1.0f / static_cast<float>(size_);
    return {inv, static_cast<float>(size_ - 1) * inv};
}

float FontAtlas::measure(std::string_view utf8, float pixels) const {
    float w = 0;
    for (std::uint32_t cp : decode(utf8)) w += glyph(cp, pixels).advance;
    return w;
}

std::vector<std::uint32_t> FontAtlas::decode(std::string_view s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // For a multi-byte lead this is true when its last byte would lie past the end; the added
        // 1 keeps it false for ASCII.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The shift keeps just the lead's payload bits: C3 A9 gives 3, then 3 * 64 + 41 = 233.
        std::uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xc0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(ok ? cp : '?');
        // A broken sequence consumes one byte, so C3 41 reads as '?' followed by 'A'.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
    }
    return out;
}

}  // namespace sr::render

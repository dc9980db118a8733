#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/render/FontAtlas.h"

namespace sr::render {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Plain UI quads sample the atlas's white patch: filtered there, the atlas must read fully
// white, and no glyph may reach into it (or the patch would bleed into the glyph's edge).
TEST(FontAtlasTest, TheWhitePatchIsWhiteAndApartFromTheGlyphs) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no " << kFont;
    for (float bake : {24.0f, 64.0f}) {
        SCOPED_TRACE(bake);
        FontAtlas atlas;
        std::string why;
        ASSERT_TRUE(atlas.load(kFont, bake, &why)) << why;
        const int n = atlas.width();
        const Vec2 uv = atlas.white_uv();
        // The four texels a linear filter blends at uv.
        const int x0 = static_cast<int>(std::floor(uv.x * n - 0.5f));
        const int y0 = static_cast<int>(std::floor(uv.y * n - 0.5f));
        for (int y = y0; y <= y0 + 1; ++y)
            for (int x = x0; x <= x0 + 1; ++x) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < n && y < n);
                EXPECT_EQ(atlas.bitmap()[static_cast<std::size_t>(y) * n + x], 255)
                    << x << ", " << y;
            }
        for (std::uint32_t cp = FontAtlas::kFirst; cp < FontAtlas::kFirst + FontAtlas::kCount;
             ++cp) {
            FontAtlas::GlyphQuad q = atlas.glyph(cp, bake);
            // A glyph's rows end a gutter row above the patch's first row.
            EXPECT_LT(std::max(q.v0, q.v1) * n, static_cast<float>(y0) - 0.5f) << "glyph " << cp;
        }
    }
}

}  // namespace
}  // namespace sr::render

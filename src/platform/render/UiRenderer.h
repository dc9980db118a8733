#pragma once
// The UI pass: the canvas draw list (images with their fill and shine, texts in DejaVu,
// buttons tinted by state and brightened under the mouse), then the overlays the window adds
// on top (banners, the advert, the toast). Quads are batched per texture and clip rectangle;
// a quad joins the earliest batch of its kind that is drawn after everything it overlaps, so
// the picture is the one drawn in order. Plain quads are drawn without a texture lookup (most
// of a UI pixel's cost on a software rasteriser), except small ones over text, which go with
// the text as a white texel of its font. Internal to platform/render.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawItem.h"

namespace sr {
class Button;
}

namespace sr::render {

class UiRenderer {
  public:
    bool init(const gl::Api& gl, std::string font_dir, std::string* error);
    void destroy();

    // Starts a pass over a framebuffer of `width` x `height` pixels; `scale` maps UI pixels
    // (the game view) to framebuffer pixels. With `top_row_first` the framebuffer holds the
    // picture upside down.
    void begin(int width, int height, float scale, bool top_row_first = false);
    // Images whose sprite names a texture drawn this frame (a camera's render target) show
    // it; 0 for a name without one.
    void set_sprite_textures(std::function<GLuint(const std::string&)> lookup) {
        sprite_textures_ = std::move(lookup);
    }
    // The button under the mouse and the one with the keyboard's focus are drawn brighter.
    void draw_items(const std::vector<UiDrawItem>& items, const Button* hovered,
                    const Button* focused = nullptr);
    void fill_rect(const Rect& r, Color c);
    void text(std::string_view s, const Rect& r, float pixels, TextAnchor anchor, Color c,
              const std::string& font = "DejaVuSans", bool wrap = true);
    float measure(std::string_view s, float pixels, const std::string& font = "DejaVuSans");
    // Ends the pass; returns the draw calls it made.
    int end();

  private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    // Both sizes of a font share one texture, the large atlas above the small one, so texts
    // of either size go into one draw; the UI's own sprites (platform/ui/UiArt) sit below them.
    struct Font {
        FontAtlas small, large;
        GLuint texture = 0;
        float small_u = 1, small_v = 1, small_top = 0;  // the small atlas's place in it
        float large_u = 1, large_v = 1;                 // the large one's, at the top
        Vec2 white;                                     // a white texel's place
        float art_u = 1, art_top = 1, art_v = 0;        // the UI's sprites, below both
    };
    // Quads drawn together: plain ones (no texture), glyphs of one atlas, or a camera's
    // picture, under one clip rectangle.
    struct Batch {
        GLuint texture = 0;  // 0: plain
        bool rgba = false;   // a camera's picture
        Vec2 white;          // where a font's texture is white
        bool clipped = false;
        Rect clip;
        Rect bounds;              // of all its quads
        std::vector<Rect> areas;  // each quad's bounding box
        std::vector<Vertex> vertices;
    };
    struct Rot {
        Vec2 pivot;
        float c = 1, s = 0;
        Vec2 apply(Vec2 p) const {
            Vec2 d = p - pivot;
            return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
        }
    };
    Font* font(const std::string& name);
    // The kind of the quads that follow: `texture` 0 for plain ones.
    void use(GLuint texture, const Rect* clip, bool rgba = false, Vec2 white = {});
    // Readies plain quads under `clip` (their texture coordinates are not read).
    void plain(const Rect* clip);
    Batch& batch_for(const Rect& box, bool& plain_in_font);
    void draw_batches();
    void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Color col,
              const Rot& rot);
    void image(const UiDrawItem& item, Color c, const Rot& rot);
    // An image of one of the UI's own sprites (platform/ui/UiArt); false for another name.
    bool art_image(const UiDrawItem& item, Color c, const Rot& rot);
    void shine(const UiDrawItem& item, const Rot& rot);
    void text_item(const UiDrawItem& item, const Rot& rot);
    void layout_text(std::string_view s, const Rect& r, float pixels, TextAnchor anchor, Color c,
                     Font& f, bool wrap, const Rot& rot);

    const gl::Api* gl_ = nullptr;
    std::string font_dir_;
    GlProgram program_, picture_, plain_;
    GLuint vao_ = 0, vbo_ = 0;
    std::map<std::string, std::unique_ptr<Font>> fonts_;
    std::vector<Batch> batches_;  // this pass's come first; the rest are kept for reuse
    std::size_t used_ = 0;
    GLuint texture_ = 0;
    bool rgba_ = false;
    Vec2 white_;
    std::function<GLuint(const std::string&)> sprite_textures_;
    bool clipped_ = false;
    Rect clip_;
    int width_ = 0, height_ = 0;
    bool flip_y_ = false;
    float scale_ = 1;
    int draw_calls_ = 0;
};

}  // namespace sr::render

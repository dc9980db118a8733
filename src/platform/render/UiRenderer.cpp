/*
 * Draws 2D UI as coloured and textured quads that are gathered into batches on the CPU and sent to
 * GL together. A frame runs from begin, which resets the state and sets the uniforms, through the
 * drawing calls to end, which submits the batches. Drawing code first selects a texture and clip
 * with use or plain, then calls quad, which puts its corners into a batch that keeps the painting
 * order. Text, the UI's own sprites and small plain quads can share one draw, because each font's
 * texture also holds the sprite art and a white texel. Positions are in UI units with y upwards;
 * scale_ turns them into framebuffer pixels.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shine.h"
#include "platform/ui/UiArt.h"

namespace sr::render {

namespace {

// Maps UI units to clip space: with u_screen.x at 1280, x = 320 becomes -0.5. The colour is
// multiplied by its alpha here, so the fragment shaders that use v_color as it comes already suit
// the blend function set in begin.
const char* kVertex = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_screen;
uniform float u_flip_y;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    vec2 p = a_position.xy / u_screen * 2.0 - 1.0;
    gl_Position = vec4(p.x, p.y * u_flip_y, 0.0, 1.0);
}
)";

// Colours are premultiplied, blended as (one, one minus source alpha). Glyphs are their
// coverage times the colour; plain quads have a shader without the texel, as a filtered
// lookup is most of what a software rasteriser spends on a pixel of UI.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = v_color * texture(u_texture, v_uv); }
)";

const char* kPlainFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 frag;
void main() { frag = v_color; }
)";

// A camera's picture: its colour is opaque whatever alpha the camera left in it.
const char* kPictureFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = vec4(v_color.rgb * texture(u_texture, v_uv).rgb, v_color.a); }
)";

// The two pixel sizes each font is baked at. Text up to 1.2 times the small size (28.8) is drawn
// from the small atlas and anything larger from the large one.
constexpr float kSmallFont = 24;
// About what a draw call costs, in framebuffer pixels of filtered lookups on a software
// rasteriser.
constexpr float kPlainDrawPixels = 8192;
constexpr float kLargeFont = 64;

// Coverage in every channel, so the texel times the colour is the premultiplied colour; below
// the glyphs, the UI's own sprites (premultiplied already), so they share the text's draws.
GLuint upload_coverage(const gl::Api& gl, int w, int glyph_rows, const std::uint8_t* data,
                       const ui_art::Atlas& art) {
    // The caller must pass a w at least as wide as the art, since each art row is copied whole
    // into a row of w texels. Texels to the right of narrower art stay transparent.
    const int h = glyph_rows + art.height;
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h * 4, 0);
    // All four channels get the coverage, so a half-covered texel (128) halves the premultiplied
    // colour and the alpha alike.
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * glyph_rows; i < n; ++i)
        std::fill_n(&texels[i * 4], 4, data[i]);
    for (int y = 0; y < art.height; ++y)
        std::copy_n(&art.rgba[static_cast<std::size_t>(y) * art.width * 4], art.width * 4,
                    &texels[(static_cast<std::size_t>(glyph_rows + y) * w) * 4]);
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed here, so the default four-byte row alignment is not relied on.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Where a ray from the centre of `r` at angle `a` (radians, 0 = right, counter-clockwise)
// leaves the rectangle.
Vec2 rim(const Rect& r, float a) {
    Vec2 c = r.center();
    float dx = std::cos(a), dy = std::sin(a);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // The distance along the ray to the vertical sides, and below it to the horizontal ones; the
    // nearer is where the ray leaves. A ray nearly parallel to a pair of sides gets a huge
    // distance instead of a division by zero. For a 100 by 40 rectangle at angle 0, tx is 50 and
    // ty is 1e9, so the point is the middle of the right side.
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

bool UiRenderer::init(const gl::Api& gl, std::string font_dir, std::string* error) {
    // Set before the rest because font(), called at the end of init, uploads its texture through
    // gl_.
    gl_ = &gl;
    font_dir_ = std::move(font_dir);
    if (!program_.build(gl, kVertex, kFragment, error) ||
        !picture_.build(gl, kVertex, kPictureFragment, error) ||
        !plain_.build(gl, kVertex, kPlainFragment, error))
        return false;
    gl.GenVertexArrays(1, &vao_);
    gl.BindVertexArray(vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    gl.EnableVertexAttribArray(0);
    // Only x and y are supplied; GL fills the missing z of a_position with 0. The offsets of 8 and
    // 16 bytes follow the order in which quad fills a Vertex: two floats of position, two of
    // texture coordinates, four of colour. The three must change together.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    gl.BindVertexArray(0);
    // DejaVuSans is loaded up front because it stands in for any font that fails to load and its
    // texture supplies the sprite art in art_image.
    if (!font("DejaVuSans")) {
        if (error) *error = "no usable DejaVuSans.ttf in " + font_dir_;
        return false;
    }
    return true;
}

void UiRenderer::destroy() {
    // gl_ is null again after the first call, so a second destroy does nothing. The GL context
    // must still be current, and Font pointers obtained earlier are dead afterwards.
    if (!gl_) return;
    for (auto& [name, f] : fonts_) {
        if (!f) continue;
        gl_->DeleteTextures(1, &f->texture);
    }
    fonts_.clear();
    gl_->DeleteBuffers(1, &vbo_);
    gl_->DeleteVertexArrays(1, &vao_);
    program_.destroy();
    picture_.destroy();
    plain_.destroy();
    gl_ = nullptr;
}

// Returns the named font, loading and uploading it on first use. The map owns each Font through a
// unique_ptr, so the returned pointer stays valid while other fonts are added, until destroy.
UiRenderer::Font* UiRenderer::font(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second ? it->second.get() : font("DejaVuSans");
    auto f = std::make_unique<Font>();
    std::string path = font_dir_ + "/" + name + ".ttf", why;
    if (!f->small.load(path, kSmallFont, &why) || !f->large.load(path, kLargeFont, &why)) {
        // The null entry remembers the failure, so later requests for this name go straight to
        // DejaVuSans without reading the file or warning again.
        fonts_[name] = nullptr;
        if (name == "DejaVuSans") {
            log_error("ui: ", why);
            return nullptr;
        }
        log_warning("ui: ", why, "; drawing ", name, " in DejaVuSans");
        return font("DejaVuSans");
    }
    const ui_art::Atlas& art = ui_art::atlas();
    // One texture stacks the large glyphs, the small glyphs and the sprite art from top to bottom,
    // as wide as the widest of them. With 512x512, 256x256 and 256x128 pieces it is 512 wide and
    // 896 high, of which 768 rows are glyphs.
    const int w = std::max({f->small.width(), f->large.width(), art.width});
    const int glyph_rows = f->small.height() + f->large.height();
    const int h = glyph_rows + art.height;
    std::vector<std::uint8_t> both(static_cast<std::size_t>(w) * glyph_rows, 0);
    auto put = [&](const FontAtlas& a, int top) {
        for (int y = 0; y < a.height(); ++y)
            std::copy_n(&a.bitmap()[static_cast<std::size_t>(y) * a.width()], a.width(),
                        &both[static_cast<std::size_t>(top + y) * w]);
    };
    put(f->large, 0);
    put(f->small, f->large.height());
    f->texture = upload_coverage(*gl_, w, glyph_rows, both.data(), art);
    // These factors turn a piece's own 0 to 1 coordinates into those of the whole texture. In the
    // sizes above, small_u is 256/512 = 0.5, small_top is 512/896 = 0.571 and art_top is 768/896 =
    // 0.857. The large atlas starts at row 0, so it needs no offset.
    f->art_u = static_cast<float>(art.width) / static_cast<float>(w);
    f->art_top = static_cast<float>(glyph_rows) / static_cast<float>(h);
    f->art_v = static_cast<float>(art.height) / static_cast<float>(h);
    f->large_u = static_cast<float>(f->large.width()) / static_cast<float>(w);
    f->large_v = static_cast<float>(f->large.height()) / static_cast<float>(h);
    f->small_u = static_cast<float>(f->small.width()) / static_cast<float>(w);
    f->small_v = static_cast<float>(f->small.height()) / static_cast<float>(h);
    f->small_top = f->large_v;
    // The white texel is taken from the large atlas, so it is scaled by the large factors alone.
    // Plain quads that join a text draw sample it.
    f->white = {f->large.white_uv().x * f->large_u, f->large.white_uv().y * f->large_v};
    Font* raw = f.get();
    fonts_[name] = std::move(f);
    return raw;
}

// Starts a frame of width by height framebuffer pixels. It must come before any drawing, and the
// vertex array it binds stays bound until end, as draw_batches relies on it.
void UiRenderer::begin(int width, int height, float scale, bool top_row_first) {
    width_ = width;
    height_ = height;
    flip_y_ = top_row_first;
    // A zero or negative scale becomes 1, since the code divides by it. At scale 1.5 a 1920x1080
    // framebuffer is 1280x720 units.
    scale_ = scale > 0 ? scale : 1;
    draw_calls_ = 0;
    // Only the count is reset; the Batch objects stay in batches_, and batch_for clears and
    // refills them, which spares allocations from frame to frame.
    used_ = 0;
    texture_ = 0;
    rgba_ = false;
    clipped_ = false;
    const gl::Api& gl = *gl_;
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GlProgram* p : {&picture_, &program_, &plain_}) {
        p->use();
        gl.Uniform2f(p->uniform("u_screen"), width / scale_, height / scale_);
        gl.Uniform1f(p->uniform("u_flip_y"), flip_y_ ? -1.0f : 1.0f);
        gl.Uniform1i(p->uniform("u_texture"), 0);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(vao_);
}

// Nothing reaches the framebuffer until this submits the batches. It then turns scissoring and
// blending off and returns the number of draws made.
int UiRenderer::end() {
    draw_batches();
    const gl::Api& gl = *gl_;
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(0);
    return draw_calls_;
}

// Selects the state for the quads that follow; nothing is sent to GL. Texture 0 means a plain
// colour and rgba a camera's picture. The clip is copied, so the caller's rectangle may be a
// local, and it stays in force until the next call.
void UiRenderer::use(GLuint texture, const Rect* clip, bool rgba, Vec2 white) {
    texture_ = texture;
    rgba_ = rgba;
    white_ = white;
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

void UiRenderer::plain(const Rect* clip) { use(0, clip); }

// Finds the batch a quad covering box can join without changing what is painted over what, or
// opens a new one. The caller must add box to the batch's areas, or later quads would not see that
// they overlap it. The reference is good only until the next call, which may grow batches_.
UiRenderer::Batch& UiRenderer::batch_for(const Rect& box, bool& plain_in_font) {
    plain_in_font = false;
    // Touching counts: a framebuffer pixel of slack.
    const float slack = 1 / scale_;
    // The bounds of a batch are tested first as a quick rejection, then its single areas, because
    // the bounds also span gaps where nothing is drawn.
    auto overlaps = [&](const Rect& a) {
        return a.x <= box.x_max() + slack && box.x <= a.x_max() + slack &&
               a.y <= box.y_max() + slack && box.y <= a.y_max() + slack;
    };
    std::size_t first = 0;  // the last batch holding a quad under this one
    // Searching backwards finds the topmost batch this quad overlaps. Joining that one or any
    // later one is correct, because vertices are appended and so drawn after those already there;
    // an earlier batch would put the quad underneath. Without an overlap any batch will do, so
    // first stays 0.
    for (std::size_t i = used_; i-- > 0;) {
        const Batch& b = batches_[i];
        if (overlaps(b.bounds) && std::any_of(b.areas.begin(), b.areas.end(), overlaps)) {
            first = i;
            break;
        }
    }
    auto same_clip = [&](const Batch& b) {
        return b.clipped == clipped_ && (!clipped_ || b.clip == clip_);
    };
    for (std::size_t i = first; i < used_; ++i) {
        Batch& b = batches_[i];
        if (b.texture != texture_ || b.rgba != rgba_ || !same_clip(b)) continue;
        b.bounds = b.bounds.united(box);
        return b;
    }
    // A small plain quad over text costs less as a white texel of the font in the text's
    // draw than as a draw of its own.
    const float pixels = box.width * box.height * scale_ * scale_;
    // At scale 1.5 a 60x60 quad covers 8100 pixels and may join the text, while a 64x64 one covers
    // 9216 and gets a plain batch. Only the last batch is tried, which can never break the order.
    // A picture batch is ruled out, as its texture has no known white texel.
    if (!texture_ && pixels < kPlainDrawPixels && used_ > 0) {
        Batch& b = batches_[used_ - 1];
        if (b.texture && !b.rgba && same_clip(b)) {
            plain_in_font = true;
            b.bounds = b.bounds.united(box);
            return b;
        }
    }
    if (used_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[used_++];
    b.texture = texture_;
    b.rgba = rgba_;
    b.white = white_;
    b.clipped = clipped_;
    b.clip = clip_;
    b.bounds = box;
    b.areas.clear();
    b.vertices.clear();
    return b;
}

void UiRenderer::draw_batches() {
    const gl::Api& gl = *gl_;
    const GlProgram* bound = nullptr;
    for (std::size_t i = 0; i < used_; ++i) {
        const Batch& b = batches_[i];
        if (b.vertices.empty()) continue;
        if (b.clipped) {
            gl.Enable(GL_SCISSOR_TEST);
            // Scissor boxes are whole framebuffer pixels, so the edges are rounded outwards: at
            // scale 1.5 a clip from x = 1 to 4 spans 1.5 to 6 and becomes x = 1 with width 5.
            int x = static_cast<int>(std::floor(b.clip.x * scale_));
            int y = static_cast<int>(std::floor(b.clip.y * scale_));
            int w = static_cast<int>(std::ceil(b.clip.x_max() * scale_)) - x;
            int h = static_cast<int>(std::ceil(b.clip.y_max() * scale_)) - y;
            // The scissor test ignores the flip made in the vertex shader, so the box is mirrored
            // here. In a height of 1080, a box at y = 100 with height 50 moves to 930.
            if (flip_y_) y = height_ - (y + h);
            // GL rejects a negative size with an error and would keep the previous box, so an
            // inverted clip becomes an empty one.
            gl.Scissor(x, y, std::max(0, w), std::max(0, h));
        } else {
            gl.Disable(GL_SCISSOR_TEST);
        }
        const GlProgram* program = !b.texture ? &plain_ : b.rgba ? &picture_ : &program_;
        if (program != bound) {
            bound = program;
            program->use();
        }
        if (b.texture) gl.BindTexture(GL_TEXTURE_2D, b.texture);
        gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
        // Each batch replaces the whole content of the one buffer before its draw; GL keeps the
        // old data alive for draws still using it.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(Vertex)),
                      b.vertices.data(), GL_STREAM_DRAW);
        gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
        ++draw_calls_;
    }
    used_ = 0;
}

// Adds the quad a, b, c, d, with corners in order around its edge, as the triangles abc and acd.
// Every shape in this renderer ends up here.
void UiRenderer::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Color col,
                      const Rot& rot) {
    const Vec2 p[4] = {rot.apply(a), rot.apply(b), rot.apply(c), rot.apply(d)};
    // The box is the upright one around the rotated corners. For a turned quad it is larger than
    // the shape, which can cost an extra batch but cannot put the quad in the wrong order.
    float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    const Rect box{x0, y0, x1 - x0, y1 - y0};
    bool plain_in_font = false;
    Batch& batch = batch_for(box, plain_in_font);
    batch.areas.push_back(box);
    auto v = [&](const Vec2& q, Vec2 uv) {
        // In a text batch the quad's own coordinates would sample glyphs, so all corners use the
        // white texel and the colour comes through unchanged.
        if (plain_in_font) uv = batch.white;
        batch.vertices.push_back({q.x, q.y, uv.x, uv.y, col.r, col.g, col.b, col.a});
    };
    v(p[0], ua), v(p[1], ub), v(p[2], uc);
    v(p[0], ua), v(p[2], uc), v(p[3], ud);
}

void UiRenderer::fill_rect(const Rect& r, Color c) {
    // This also ends any clip set by an earlier call.
    plain(nullptr);
    const Vec2 uv{};
    quad({r.x, r.y}, {r.x_max(), r.y}, {r.x_max(), r.y_max()}, {r.x, r.y_max()}, uv, uv, uv, uv, c,
         Rot{});
}

void UiRenderer::text(std::string_view s, const Rect& r, float pixels, TextAnchor anchor, Color c,
                      const std::string& font_name, bool wrap) {
    Font* f = font(font_name);
    if (!f) return;
    layout_text(s, r, pixels, anchor, c, *f, wrap, Rot{});
}

float UiRenderer::measure(std::string_view s, float pixels, const std::string& font_name) {
    Font* f = font(font_name);
    if (!f) return 0;
    // The size limit must match the one in layout_text, or the width would be measured in a
    // different atlas from the one drawn.
    return (pixels <= kSmallFont * 1.2f ? f->small : f->large).measure(s, pixels);
}

void UiRenderer::draw_items(const std::vector<UiDrawItem>& items, const Button* hovered,
                            const Button* focused) {
    // Items are painted in list order, so later ones cover earlier ones. An item with an image
    // does not draw its text.
    for (const UiDrawItem& item : items) {
        Rot rot;
        if (item.rotation != 0) {
            rot.pivot = item.pivot;
            rot.c = std::cos(item.rotation * kDeg2Rad);
            rot.s = std::sin(item.rotation * kDeg2Rad);
        }
        if (item.image) {
            Color c = item.color;
            const Button* b = item.object ? item.object->get_component<Button>() : nullptr;
            if (b && (b == hovered || b == focused) && !b->is_pressed() && b->can_click()) {
                // Focus wins over hover when a button has both. A channel of 0.5 becomes 0.68
                // focused and 0.60 hovered; the added part lets even black brighten. Channels stop
                // at 1 and alpha is kept.
                const float k = b == focused ? 1.2f : 1.12f, add = b == focused ? 0.08f : 0.04f;
                c = {std::min(1.0f, c.r * k + add), std::min(1.0f, c.g * k + add),
                     std::min(1.0f, c.b * k + add), c.a};
            }
            image(item, c, rot);
            if (item.shine) shine(item, rot);
        } else if (item.text) {
            text_item(item, rot);
        }
    }
}

// Tries three sources in turn: a texture from sprite_textures_, the built-in art, then a plain
// rectangle or fill. A sprite name known to neither of the first two is therefore drawn as plain
// colour.
void UiRenderer::image(const UiDrawItem& item, Color c, const Rot& rot) {
    if (c.a <= 0) return;
    const Image& img = *item.image;
    if (GLuint tex = !img.sprite.empty() && sprite_textures_ ? sprite_textures_(img.sprite) : 0) {
        // A camera's picture: the whole texture over the rectangle.
        use(tex, item.clipped ? &item.clip : nullptr, true);
        const Rect& r = item.rect;
        quad({r.x, r.y}, {r.x_max(), r.y}, {r.x_max(), r.y_max()}, {r.x, r.y_max()}, {0, 0}, {1, 0},
             {1, 1}, {0, 1}, c, rot);
        return;
    }
    if (!img.sprite.empty() && art_image(item, c, rot)) return;
    plain(item.clipped ? &item.clip : nullptr);
    const Vec2 uv{};
    Rect r = item.rect;
    if (img.type == Image::Type::Filled) {
        float f = img.fill_amount();
        if (f <= 0) return;
        if (img.fill_method == Image::FillMethod::Horizontal) {
            float w = r.width * f;
            // The right edge is read before the width shrinks. With width 200 and a quarter filled
            // from origin 1, w is 50 and the bar covers the last 50 units.
            if (img.fill_origin == 1) r.x = r.x_max() - w;
            r.width = w;
        } else if (img.fill_method == Image::FillMethod::Vertical) {
            float h = r.height * f;
            if (img.fill_origin == 1) r.y = r.y_max() - h;
            r.height = h;
        } else {
            // A fan from the centre, starting at the origin side.
            static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
            // Origins 0 to 3 start at the bottom, right, top and left; other values are clamped to
            // that range.
            float start = kStart[std::clamp(img.fill_origin, 0, 3)];
            float sweep = 2 * kPi * f * (img.fill_clockwise ? -1.0f : 1.0f);
            // A full circle takes 48 slices of 7.5 degrees, and a quarter takes 12. A tiny fill
            // still gets two.
            const int steps = std::max(2, static_cast<int>(std::ceil(48 * f)));
            Vec2 centre = r.center();
            for (int i = 0; i < steps; ++i) {
                Vec2 p0 = rim(r, start + sweep * i / steps);
                Vec2 p1 = rim(r, start + sweep * (i + 1) / steps);
                // Repeating p1 makes the second triangle empty, so each slice is one triangle.
                quad(centre, p0, p1, p1, uv, uv, uv, uv, c, rot);
            }
            return;
        }
    }
    quad({r.x, r.y}, {r.x_max(), r.y}, {r.x_max(), r.y_max()}, {r.x, r.y_max()}, uv, uv, uv, uv, c,
         rot);
}

// Returns false only when the sprite or the font is not available, which sends image on to the
// plain drawing. An empty fill returns true, as there is nothing more to draw.
bool UiRenderer::art_image(const UiDrawItem& item, Color c, const Rot& rot) {
    const ui_art::Sprite* sprite = ui_art::find(item.image->sprite);
    if (!sprite) return false;
    Font* f = font("DejaVuSans");
    if (!f) return false;
    const ui_art::Atlas& art = ui_art::atlas();
    Rect r = item.rect;
    const Image& img = *item.image;
    if (img.type == Image::Type::Filled && img.fill_method == Image::FillMethod::Horizontal) {
        // The rectangle is shortened and the whole sprite is then laid out in what is left, so a
        // partly filled bar keeps its corners at both ends.
        const float w = r.width * img.fill_amount();
        if (w <= 0) return true;
        if (img.fill_origin == 1) r.x = r.x_max() - w;
        r.width = w;
    } else if (img.type == Image::Type::Filled &&
               img.fill_method == Image::FillMethod::Vertical) {
        const float h = r.height * img.fill_amount();
        if (h <= 0) return true;
        if (img.fill_origin == 1) r.y = r.y_max() - h;
        r.height = h;
    }
    use(f->texture, item.clipped ? &item.clip : nullptr, false, f->white);
    // Texture coordinates of the sprite's texels in the font's texture (row 0 at the top: v
    // grows downwards).
    auto u = [&](float tx) { return (static_cast<float>(sprite->x) + tx) / art.width * f->art_u; };
    auto v = [&](float ty) {
        return f->art_top + (static_cast<float>(sprite->y) + ty) / art.height * f->art_v;
    };
    const float n = static_cast<float>(sprite->size);
    if (sprite->corner == 0) {
        quad({r.x, r.y}, {r.x_max(), r.y}, {r.x_max(), r.y_max()}, {r.x, r.y_max()}, {u(0), v(n)},
             {u(n), v(n)}, {u(n), v(0)}, {u(0), v(0)}, c, rot);
        return true;
    }
    // Nine pieces: the corners keep their drawn size, the edges and middle stretch.
    const float k = static_cast<float>(sprite->corner);
    // Corners take at most half of each side, so opposite ones never cross. With 12 wanted on a
    // width of 20, cx is 10 and the middle column has no width.
    const float cx = std::min(sprite->corner_units * item.scale.x, r.width * 0.5f);
    const float cy = std::min(sprite->corner_units * item.scale.y, r.height * 0.5f);
    const float xs[4] = {r.x, r.x + cx, r.x_max() - cx, r.x_max()};
    const float ys[4] = {r.y, r.y + cy, r.y_max() - cy, r.y_max()};
    const float us[4] = {u(0), u(k), u(n - k), u(n)};
    const float vs[4] = {v(n), v(n - k), v(k), v(0)};  // bottom to top
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Skips the pieces squeezed to nothing by the limit above.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            quad({xs[i], ys[j]}, {xs[i + 1], ys[j]}, {xs[i + 1], ys[j + 1]}, {xs[i], ys[j + 1]},
                 {us[i], vs[j]}, {us[i + 1], vs[j]}, {us[i + 1], vs[j + 1]}, {us[i], vs[j + 1]},
                 c, rot);
        }
    return true;
}

// Draws a slanted band that crosses the item as the highlight goes from 0 to 1; a negative value
// means no band at the moment.
void UiRenderer::shine(const UiDrawItem& item, const Rot& rot) {
    const Shine& s = *item.shine;
    float h = s.highlight();
    if (h < 0) return;
    const Rect& r = item.rect;
    // The band starts and ends outside the item, so it is clipped to the item's rectangle as well
    // as to any clip the item has.
    Rect clip = item.clipped ? item.clip.intersect(r) : r;
    plain(&clip);
    const Vec2 uv{};
    float band = r.width * s.width;
    float lean = std::tan(s.angle * kDeg2Rad) * r.height;
    // The lean is counted on both sides so that the band is fully hidden at either end. With width
    // 200, band 40 and lean 20, x runs from 60 left of the rectangle to 260 right of its left
    // edge, passing 100 at the halfway point.
    float x = r.x - band - std::fabs(lean) + (r.width + 2 * band + 2 * std::fabs(lean)) * h;
    Color c = s.color;
    c.a *= item.color.a;
    quad({x, r.y}, {x + band, r.y}, {x + band + lean, r.y_max()}, {x + lean, r.y_max()}, uv, uv, uv,
         uv, c, rot);
}

void UiRenderer::text_item(const UiDrawItem& item, const Rot& rot) {
    const Text& t = *item.text;
    if (t.text().empty() || item.color.a <= 0) return;
    Font* f = font(t.font);
    if (!f) return;
    float pixels = static_cast<float>(t.font_size()) * item.scale.y;
    Rect r = item.rect;
    const bool clip = item.clipped;
    use(f->texture, clip ? &item.clip : nullptr, false, f->white);
    if (t.effect != TextEffect::None) {
        static constexpr Vec2 kShadow[] = {{1, -1}};
        static constexpr Vec2 kOutline[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        const bool shadow = t.effect == TextEffect::Shadow;
        Color ec = t.effect_color;
        // The effect fades together with the text.
        ec.a *= item.color.a;
        const float d = t.effect_distance * item.scale.y;
        // The copies go in before the text itself, so it is painted over them: one copy to the
        // lower right for a shadow, four diagonal ones for an outline.
        for (Vec2 o : shadow ? std::span<const Vec2>(kShadow) : std::span<const Vec2>(kOutline))
            layout_text(t.text(), {r.x + o.x * d, r.y + o.y * d, r.width, r.height}, pixels,
                        t.alignment, ec, *f, true, rot);
    }
    layout_text(t.text(), r, pixels, t.alignment, item.color, *f, true, rot);
}

void UiRenderer::layout_text(std::string_view s, const Rect& r, float pixels, TextAnchor anchor,
                             Color c, Font& f, bool wrap, const Rot& rot) {
    const bool small = pixels <= kSmallFont * 1.2f;
    const FontAtlas& atlas = small ? f.small : f.large;
    const float su = small ? f.small_u : f.large_u, sv = small ? f.small_v : f.large_v;
    const float top_v = small ? f.small_top : 0;
    // A caller that has not selected this font, such as text(), gets it here under the clip
    // already in force; text_item has selected it beforehand.
    if (texture_ != f.texture) use(f.texture, clipped_ ? &clip_ : nullptr, false, f.white);

    // Lines: the text's own breaks, then words wrapped to the rectangle's width.
    std::vector<std::vector<std::uint32_t>> lines(1);
    std::vector<std::uint32_t> cps = FontAtlas::decode(s);
    auto width_of = [&](const std::vector<std::uint32_t>& line) {
        float w = 0;
        for (std::uint32_t cp : line) w += atlas.glyph(cp, pixels).advance;
        return w;
    };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        std::uint32_t cp = cps[i];
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(cp);
        // Spaces never trigger a break, so trailing ones may run past the edge. When another
        // character overflows, the line is cut at its last space; a word with no space before it
        // is left to overflow.
        if (wrap && r.width > 0 && width_of(lines.back()) > r.width && cp != ' ') {
            auto& line = lines.back();
            auto space = std::find(line.rbegin(), line.rend(), static_cast<std::uint32_t>(' '));
            if (space != line.rend()) {
                // The reverse iterator gives the index of the space: in "ab cd" the distance is 3,
                // so cut is 2. The line keeps "ab", the space is dropped and "cd" opens the next
                // line.
                std::size_t cut = static_cast<std::size_t>(line.rend() - space) - 1;
                std::vector<std::uint32_t> rest(line.begin() + static_cast<long>(cut) + 1,
                                                line.end());
                line.resize(cut);
                lines.push_back(std::move(rest));
            }
        }
    }

    const float line_h = atlas.line_height(pixels);
    const float ascent = atlas.ascent(pixels);
    const float block = line_h * static_cast<float>(lines.size());
    // Relies on TextAnchor being numbered row by row, three to a row: a value of 5 gives column 2
    // and row 1, which is the middle right.
    const int col = static_cast<int>(anchor) % 3;  // left, centre, right
    const int row = static_cast<int>(anchor) / 3;  // upper, middle, lower
    // The top edge of the whole block of lines. For a height of 100 and two lines of 20 in the
    // middle row it is 70 above the bottom, leaving 30 on either side. A block taller than the
    // rectangle spills out of it.
    float top = row == 0 ? r.y_max() : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float w = width_of(line);
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x_max() - w;
        // Any line height beyond the ascent and descent is split evenly above and below. With
        // ascent 16, descent -4 and line height 24, the spare 4 gives 2 on top, so the first
        // baseline is 18 below the top.
        float baseline = top - ascent - line_h * static_cast<float>(li) -
                         (line_h - (ascent - atlas.descent(pixels))) * 0.5f;
        for (std::uint32_t cp : line) {
            FontAtlas::GlyphQuad q = atlas.glyph(cp, pixels);
            const float u0 = q.u0 * su, u1 = q.u1 * su;
            const float v0 = top_v + q.v0 * sv, v1 = top_v + q.v1 * sv;
            // A space only moves the pen, which saves a quad and its overlap tests.
            if (cp != ' ')
                quad({x + q.x0, baseline + q.y0}, {x + q.x1, baseline + q.y0},
                     {x + q.x1, baseline + q.y1}, {x + q.x0, baseline + q.y1}, {u0, v0}, {u1, v0},
                     {u1, v1}, {u0, v1}, c, rot);
            x += q.advance;
        }
    }
}

}  // namespace sr::render

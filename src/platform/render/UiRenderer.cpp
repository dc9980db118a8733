/*
 * Draws the UI as batched triangles in layout units, with y pointing up. begin() sets the frame's
 * GL state, the drawing methods append vertices to batch_, and end() draws what is left and
 * returns the number of draw calls. Texture, shader and clip rectangle belong to the whole batch,
 * so use() flushes before changing one. Nothing is depth tested: later quads cover earlier ones.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shine.h"

namespace sr::render {

namespace {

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

// Colours are premultiplied, blended as (one, one minus source alpha). Plain quads sample a
// white texel, glyphs their coverage: one shader, a texel times the colour, with no branch
// (a software rasteriser pays for both sides of one).
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = v_color * texture(u_texture, v_uv); }
)";

// A camera's picture: its colour is opaque whatever alpha the camera left in it.
const char* kPictureFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 frag;
void main() { frag = vec4(v_color.rgb * texture(u_texture, v_uv).rgb, v_color.a); }
)";

// Fonts are loaded at both sizes. Text up to 1.2 times the small one, 28.8 pixels, takes the small
// atlas; measure(), text_item() and layout_text() repeat that test and must agree, or measured and
// drawn widths differ.
constexpr float kSmallFont = 24;
constexpr float kLargeFont = 64;

// Coverage in every channel, so the texel times the colour is the premultiplied colour.
GLuint upload_coverage(const gl::Api& gl, int w, int h, const std::uint8_t* data) {
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i)
        std::fill_n(&texels[i * 4], 4, data[i]);
    GLuint t = 0;
    gl.GenTextures(1, &t);
    gl.BindTexture(GL_TEXTURE_2D, t);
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
    // Distances along the ray to the vertical and horizontal sides; the nearer is the exit. A ray
    // parallel to a side gets 1e9 instead of a division by zero. For 200 by 100 at 45 degrees, tx
    // is 141 and ty 71, so it leaves through the top.
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

bool UiRenderer::init(const gl::Api& gl, std::string font_dir, std::string* error) {
    gl_ = &gl;
    font_dir_ = std::move(font_dir);
    if (!program_.build(gl, kVertex, kFragment, error) ||
        !picture_.build(gl, kVertex, kPictureFragment, error))
        return false;
    const std::uint8_t white = 255;
    white_ = upload_coverage(gl, 1, 1, &white);
    gl.GenVertexArrays(1, &vao_);
    gl.BindVertexArray(vao_);
    gl.GenBuffers(1, &vbo_);
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    // A vertex is eight floats: position at byte 0, texture coordinates at 8, colour at 16. Each
    // pointer call records the buffer bound at that moment, so vbo_ must be bound first.
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    gl.EnableVertexAttribArray(2);
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
    gl.EnableVertexAttribArray(3);
    gl.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16));
    gl.BindVertexArray(0);
    if (!font("DejaVuSans")) {
        if (error) *error = "no usable DejaVuSans.ttf in " + font_dir_;
        return false;
    }
    return true;
}

// Clearing gl_ at the end makes a second call do nothing. Null entries in fonts_ are names that
// failed to load.
void UiRenderer::destroy() {
    if (!gl_) return;
    for (auto& [name, f] : fonts_) {
        if (!f) continue;
        gl_->DeleteTextures(1, &f->small_tex);
        gl_->DeleteTextures(1, &f->large_tex);
    }
    fonts_.clear();
    gl_->DeleteTextures(1, &white_);
    gl_->DeleteBuffers(1, &vbo_);
    gl_->DeleteVertexArrays(1, &vao_);
    program_.destroy();
    picture_.destroy();
    gl_ = nullptr;
}

// Loads a font on first use; the cache owns it until destroy(). A failed name is stored as null,
// so later requests fall back to DejaVuSans without reading the file or warning again. Loading in
// mid-batch is harmless because flush() binds its own texture.
UiRenderer::Font* UiRenderer::font(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end()) return it->second ? it->second.get() : font("DejaVuSans");
    auto f = std::make_unique<Font>();
    std::string path = font_dir_ + "/" + name + ".ttf", why;
    if (!f->small.load(path, kSmallFont, &why) || !f->large.load(path, kLargeFont, &why)) {
        fonts_[name] = nullptr;
        if (name == "DejaVuSans") {
            log_error("ui: ", why);
            return nullptr;
        }
        log_warning("ui: ", why, "; drawing ", name, " in DejaVuSans");
        return font("DejaVuSans");
    }
    f->small_tex =
        upload_coverage(*gl_, f->small.width(), f->small.height(), f->small.bitmap().data());
    f->large_tex =
        upload_coverage(*gl_, f->large.width(), f->large.height(), f->large.bitmap().data());
    Font* raw = f.get();
    fonts_[name] = std::move(f);
    return raw;
}

void UiRenderer::begin(int width, int height, float scale, bool top_row_first) {
    width_ = width;
    height_ = height;
    flip_y_ = top_row_first;
    // A scale of zero or less would make u_screen infinite or negative, so it counts as 1. At
    // scale 2 a target 1920 pixels wide is 960 units wide.
    scale_ = scale > 0 ? scale : 1;
    draw_calls_ = 0;
    batch_.clear();
    texture_ = white_;
    rgba_ = false;
    clipped_ = false;
    const gl::Api& gl = *gl_;
    gl.Viewport(0, 0, width, height);
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // program_ comes last so that it is left in use, matching bound_picture_ = false below;
    // flush() switches shaders only when that flag differs from rgba_.
    for (GlProgram* p : {&picture_, &program_}) {
        p->use();
        gl.Uniform2f(p->uniform("u_screen"), width / scale_, height / scale_);
        gl.Uniform1f(p->uniform("u_flip_y"), flip_y_ ? -1.0f : 1.0f);
        gl.Uniform1i(p->uniform("u_texture"), 0);
    }
    bound_picture_ = false;
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindVertexArray(vao_);
}

int UiRenderer::end() {
    flush();
    const gl::Api& gl = *gl_;
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.BindVertexArray(0);
    return draw_calls_;
}

// Flushes before storing the new state, since the queued vertices must be drawn with the old one.
// The clip is copied, so callers may pass a local rectangle.
void UiRenderer::use(GLuint texture, const Rect* clip, bool rgba, Vec2 white_uv) {
    bool want_clip = clip != nullptr;
    bool same_clip = want_clip == clipped_ && (!want_clip || *clip == clip_);
    if (texture == texture_ && rgba == rgba_ && same_clip) return;
    flush();
    texture_ = texture;
    rgba_ = rgba;
    white_uv_ = white_uv;
    if (!same_clip) {
        clipped_ = want_clip;
        if (want_clip) clip_ = *clip;
    }
}

// Returns the coordinates of a white texel in the current texture. With an unchanged clip a font
// atlas stays bound, so a fill after text costs no extra draw call; after a picture or a clip
// change it moves to white_.
Vec2 UiRenderer::plain(const Rect* clip) {
    const bool same_clip = (clip != nullptr) == clipped_ && (!clip || *clip == clip_);
    if (rgba_ || !same_clip) use(white_, clip);
    return white_uv_;
}

void UiRenderer::flush() {
    if (batch_.empty()) return;
    const gl::Api& gl = *gl_;
    if (clipped_) {
        gl.Enable(GL_SCISSOR_TEST);
        // Rounded outwards so that partly covered pixels stay: at scale 1, x from 10.3 to 30.7
        // becomes 10 to 31, a width of 21.
        int x = static_cast<int>(std::floor(clip_.x * scale_));
        int y = static_cast<int>(std::floor(clip_.y * scale_));
        int w = static_cast<int>(std::ceil(clip_.x_max() * scale_)) - x;
        int h = static_cast<int>(std::ceil(clip_.y_max() * scale_)) - y;
        // The scissor box ignores the shader's flip, so it is mirrored here: height 600, y 100 and
        // h 50 give 450.
        if (flip_y_) y = height_ - (y + h);
        gl.Scissor(x, y, std::max(0, w), std::max(0, h));
    } else {
        gl.Disable(GL_SCISSOR_TEST);
    }
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    if (rgba_ != bound_picture_) {
        bound_picture_ = rgba_;
        (rgba_ ? picture_ : program_).use();
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
                  batch_.data(), GL_STREAM_DRAW);
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    ++draw_calls_;
    batch_.clear();
}

// Corners go round the shape, giving triangles a-b-c and a-c-d. Rotation is applied on the CPU, so
// items at different angles share a batch. Callers choose the texture first, with use() or
// plain().
void UiRenderer::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, Color col,
                      const Rot& rot) {
    auto v = [&](Vec2 p, Vec2 uv) {
        Vec2 q = rot.apply(p);
        batch_.push_back({q.x, q.y, uv.x, uv.y, col.r, col.g, col.b, col.a});
    };
    v(a, ua), v(b, ub), v(c, uc);
    v(a, ua), v(c, uc), v(d, ud);
}

void UiRenderer::fill_rect(const Rect& r, Color c) {
    const Vec2 uv = plain(nullptr);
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
    return (pixels <= kSmallFont * 1.2f ? f->small : f->large).measure(s, pixels);
}

void UiRenderer::draw_items(const std::vector<UiDrawItem>& items, const Button* hovered) {
    for (const UiDrawItem& item : items) {
        Rot rot;
        if (item.rotation != 0) {
            rot.pivot = item.pivot;
            rot.c = std::cos(item.rotation * kDeg2Rad);
            rot.s = std::sin(item.rotation * kDeg2Rad);
        }
        if (item.image) {
            Color c = item.color;
            // Only the hovered button brightens, and not while pressed or unclickable: 0.5 becomes
            // 0.5 * 1.12 + 0.04 = 0.6, while 0.9 would pass 1 and is capped.
            const Button* b = item.object ? item.object->get_component<Button>() : nullptr;
            if (b && b == hovered && !b->is_pressed() && b->can_click()) {
                c = {std::min(1.0f, c.r * 1.12f + 0.04f), std::min(1.0f, c.g * 1.12f + 0.04f),
                     std::min(1.0f, c.b * 1.12f + 0.04f), c.a};
            }
            image(item, c, rot);
            if (item.shine) shine(item, rot);
        } else if (item.text) {
            text_item(item, rot);
        }
    }
}

void UiRenderer::image(const UiDrawItem& item, Color c, const Rot& rot) {
    if (c.a <= 0) return;
    const Image& img = *item.image;
    // Without a texture for its sprite the image becomes a plain coloured fill. A picture returns
    // early, so the fill settings below do not affect it.
    if (GLuint tex = !img.sprite.empty() && sprite_textures_ ? sprite_textures_(img.sprite) : 0) {
        // A camera's picture: the whole texture over the rectangle.
        use(tex, item.clipped ? &item.clip : nullptr, true);
        const Rect& r = item.rect;
        quad({r.x, r.y}, {r.x_max(), r.y}, {r.x_max(), r.y_max()}, {r.x, r.y_max()}, {0, 0}, {1, 0},
             {1, 1}, {0, 1}, c, rot);
        return;
    }
    const Vec2 uv = plain(item.clipped ? &item.clip : nullptr);
    Rect r = item.rect;
    if (img.type == Image::Type::Filled) {
        float f = img.fill_amount();
        if (f <= 0) return;
        if (img.fill_method == Image::FillMethod::Horizontal) {
            // Origin 1 keeps the right edge fixed: x 100, width 200 and fill 0.25 give w 50 and x
            // 250. x is set before the width shrinks because x_max() depends on the old width.
            float w = r.width * f;
            if (img.fill_origin == 1) r.x = r.x_max() - w;
            r.width = w;
        } else if (img.fill_method == Image::FillMethod::Vertical) {
            float h = r.height * f;
            if (img.fill_origin == 1) r.y = r.y_max() - h;
            r.height = h;
        } else {
            // A fan from the centre, starting at the origin side.
            static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
            float start = kStart[std::clamp(img.fill_origin, 0, 3)];
            float sweep = 2 * kPi * f * (img.fill_clockwise ? -1.0f : 1.0f);
            // Slices follow the fill: a full turn takes 48 of 7.5 degrees, a quarter 12, and a
            // sliver at least 2.
            const int steps = std::max(2, static_cast<int>(std::ceil(48 * f)));
            Vec2 centre = r.center();
            for (int i = 0; i < steps; ++i) {
                Vec2 p0 = rim(r, start + sweep * i / steps);
                Vec2 p1 = rim(r, start + sweep * (i + 1) / steps);
                quad(centre, p0, p1, p1, uv, uv, uv, uv, c, rot);
            }
            return;
        }
    }
    quad({r.x, r.y}, {r.x_max(), r.y}, {r.x_max(), r.y_max()}, {r.x, r.y_max()}, uv, uv, uv, uv, c,
         rot);
}

void UiRenderer::shine(const UiDrawItem& item, const Rot& rot) {
    const Shine& s = *item.shine;
    float h = s.highlight();
    if (h < 0) return;
    const Rect& r = item.rect;
    Rect clip = item.clipped ? item.clip.intersect(r) : r;
    const Vec2 uv = plain(&clip);
    float band = r.width * s.width;
    float lean = std::tan(s.angle * kDeg2Rad) * r.height;
    // The band starts and ends outside the item, and the clip hides that run-in. With r.x 0, width
    // 200, band 40 and lean 20, x goes from -60 at h = 0, where the band's top right corner just
    // touches 0, to 260 at h = 1.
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
    const FontAtlas& atlas = pixels <= kSmallFont * 1.2f ? f->small : f->large;
    GLuint tex = &atlas == &f->small ? f->small_tex : f->large_tex;
    // The item's clip has to be set here, because layout_text() only carries on the current one
    // and changes nothing when this atlas is already bound.
    use(tex, clip ? &item.clip : nullptr, false, atlas.white_uv());
    layout_text(t.text(), r, pixels, t.alignment, item.color, *f, true, rot);
}

void UiRenderer::layout_text(std::string_view s, const Rect& r, float pixels, TextAnchor anchor,
                             Color c, Font& f, bool wrap, const Rot& rot) {
    const FontAtlas& atlas = pixels <= kSmallFont * 1.2f ? f.small : f.large;
    GLuint tex = &atlas == &f.small ? f.small_tex : f.large_tex;
    if (texture_ != tex) use(tex, clipped_ ? &clip_ : nullptr, false, atlas.white_uv());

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
        // A space may hang over the edge without breaking the line. A word with no space before it
        // cannot be moved down and runs past the rectangle.
        if (wrap && r.width > 0 && width_of(lines.back()) > r.width && cp != ' ') {
            auto& line = lines.back();
            auto space = std::find(line.rbegin(), line.rend(), static_cast<std::uint32_t>(' '));
            if (space != line.rend()) {
                // Index of the last space: overflowing at the d of "ab cd" gives cut 2, so "ab"
                // stays, "cd" moves down and the space is dropped.
                std::size_t cut = static_cast<std::size_t>(line.rend() - space) - 1;
                std::vector<std::uint32_t> rest(line.begin() + static_cast<long>(cut) + 1,
                                                line.end());
                line.resize(cut);
                // This may reallocate lines and invalidate the reference line, so it has to come
                // last.
                lines.push_back(std::move(rest));
            }
        }
    }

    const float line_h = atlas.line_height(pixels);
    const float ascent = atlas.ascent(pixels);
    const float block = line_h * static_cast<float>(lines.size());
    const int col = static_cast<int>(anchor) % 3;  // left, centre, right
    const int row = static_cast<int>(anchor) / 3;  // upper, middle, lower
    // Top edge of the text block: in a rectangle 100 high at y 0, a block of 40 gets 100, 70 or 40
    // for upper, middle and lower.
    float top = row == 0 ? r.y_max() : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& line = lines[li];
        float w = width_of(line);
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) * 0.5f : r.x_max() - w;
        // Splits the spare line height evenly above and below the glyphs. Descent counts as
        // negative: line_h 20, ascent 14 and descent -4 leave 2 spare, so the first baseline lies
        // 14 + 1 below top.
        float baseline = top - ascent - line_h * static_cast<float>(li) -
                         (line_h - (ascent - atlas.descent(pixels))) * 0.5f;
        for (std::uint32_t cp : line) {
            FontAtlas::GlyphQuad q = atlas.glyph(cp, pixels);
            if (cp != ' ')
                quad({x + q.x0, baseline + q.y0}, {x + q.x1, baseline + q.y0},
                     {x + q.x1, baseline + q.y1}, {x + q.x0, baseline + q.y1}, {q.u0, q.v0},
                     {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}, c, rot);
            x += q.advance;
        }
    }
}

}  // namespace sr::render

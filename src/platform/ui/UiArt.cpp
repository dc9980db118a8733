/*
 * Paints a fixed set of pictures into one texture in memory and finds them again by name. A
 * painter function gets one point of a 64 by 64 cell and lays colours over an empty Paint; build()
 * calls it at 16 points per texel and averages the results. One table ties each name to its
 * painter and corner sizes, cells are filled in table order, and a plain white cell follows the
 * last entry. The atlas is a function static, so the pointers find() returns stay valid while the
 * program runs.
 */
#include "platform/ui/UiArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sr::ui_art {

namespace {

constexpr int kCell = 64;      // texels per sprite
constexpr int kSamples = 4;    // per texel and axis: the edges come out smooth
// Cells in a row, which makes the atlas 512 texels wide; rows are added as the table grows.
constexpr int kColumns = 8;

// A point's colour, premultiplied; shapes are painted over one another in order.
struct Paint {
    float r = 0, g = 0, b = 0, a = 0;
    // Takes a colour with plain alpha and stores it multiplied by that alpha, so build() can
    // average samples at a shape's edge without transparent ones darkening the colour.
    void over(Color c, bool inside) {
        if (!inside) return;
        r = c.r * c.a + r * (1 - c.a);
        g = c.g * c.a + g * (1 - c.a);
        b = c.b * c.a + b * (1 - c.a);
        a = c.a + a * (1 - c.a);
    }
};

using Shader = std::function<void(float x, float y, Paint& p)>;  // x right, y down, 0..64

// Signed distance to a rounded box centred at (cx, cy) with half sizes hx, hy.
float round_box(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    // Measures from the box shrunk by the radius. For half sizes 31, radius 18 and centre 32, the
    // point (32, 2) gives qx = -13 and qy = 17, so the result is 17 + 0 - 18 = -1: one unit inside
    // the edge at y = 1.
    float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float dist(float x, float y, float cx, float cy) {
    return std::hypot(x - cx, y - cy);
}

// Distance to the segment a-b.
float segment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // The clamp keeps the nearest point between a and b, which rounds the ends of a stroke. The
    // two ends must differ, or this divides by zero.
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t);
}

Color grey(float v, float a = 1) {
    return {v, v, v, a};
}

void coin(float x, float y, Paint& p) {
    const float d = dist(x, y, 32, 32);
    p.over(Color::from_rgba8(150, 95, 10), d < 30);
    p.over(Color::from_rgba8(250, 200, 40), d < 26);
    p.over(Color::from_rgba8(205, 145, 20), d < 19 && d > 16);
    // A bar across the middle, stamped like a coin's mark.
    p.over(Color::from_rgba8(205, 145, 20), std::fabs(x - 32) < 3 && std::fabs(y - 32) < 9);
    // Light from the top left.
    p.over({1, 1, 0.85f, 0.7f}, dist(x, y, 23, 20) < 6);
}

void clock(float x, float y, Paint& p) {
    const float d = dist(x, y, 32, 32);
    p.over(Color::from_rgba8(30, 40, 60), d < 30);
    p.over(Color::from_rgba8(245, 245, 240), d < 25);
    for (int i = 0; i < 4; ++i) {  // marks at 12, 3, 6 and 9
        // The angle runs clockwise from the top because y points down: i = 1 gives s = 1 and c =
        // 0, a mark from (50, 32) to (54, 32).
        float a = static_cast<float>(i) * kPi / 2, s = std::sin(a), c = std::cos(a);
        p.over(Color::from_rgba8(30, 40, 60),
               segment(x, y, 32 + s * 18, 32 - c * 18, 32 + s * 22, 32 - c * 22) < 2);
    }
    const Color hand = Color::from_rgba8(30, 40, 60);
    p.over(hand, segment(x, y, 32, 32, 32, 14) < 2.5f);
    p.over(hand, segment(x, y, 32, 32, 44, 38) < 2.5f);
    p.over(Color::from_rgba8(220, 50, 40), d < 3.5f);
}

void health(float x, float y, Paint& p) {
    // The same cross is painted twice, first white and 3 units larger, then red at its own size,
    // which leaves a white rim.
    auto cross = [&](float grow) {
        return round_box(x, y, 32, 32, 9 + grow, 26 + grow, 4) < 0 ||
               round_box(x, y, 32, 32, 26 + grow, 9 + grow, 4) < 0;
    };
    p.over(grey(1), cross(3));
    p.over(Color::from_rgba8(220, 40, 40), cross(0));
    p.over({1, 1, 1, 0.35f}, round_box(x, y, 27, 18, 3, 8, 2) < 0);
}

void fuel(float x, float y, Paint& p) {
    // A fuel can: the body with a cut corner, its handle and spout.
    const Color body = Color::from_rgba8(40, 190, 70), dark = Color::from_rgba8(15, 70, 30);
    // The box spans x 10 to 50 and y 14 to 58, and the sum cuts a triangle with 14 unit legs off
    // its top left. The outline uses 9 so that a dark edge also follows the cut.
    const bool inside_can = round_box(x, y, 30, 36, 20, 22, 5) < 0 && (x - 10) + (y - 14) > 14;
    const bool outline = round_box(x, y, 30, 36, 23, 25, 7) < 0 && (x - 10) + (y - 14) > 9;
    p.over(dark, outline);
    p.over(body, inside_can);
    // The details go on after the body, since a later over() covers an earlier one.
    p.over(dark, round_box(x, y, 36, 21, 8, 3, 2) < 0);  // the handle's hole
    p.over(dark, segment(x, y, 16, 14, 9, 5) < 5);
    p.over(body, segment(x, y, 16, 14, 9, 5) < 2.5f);
    p.over(dark, segment(x, y, 20, 36, 40, 52) < 2.2f);
    p.over(dark, segment(x, y, 40, 36, 20, 52) < 2.2f);
}

// Shapes the image colour tints: greys, lighter at the top and with a darker rim.
void button(float x, float y, Paint& p) {
    const float d = round_box(x, y, 32, 32, 31, 31, 18);
    if (d >= 0) return;
    // Falls from 1 at the top to 0.78 at y = 64. The rim test comes first, so the lip and the
    // highlight never touch the outer 3 units.
    float shade = 1.0f - 0.22f * (y / kCell);  // lit from above
    if (d > -3) shade *= 0.55f;                // the rim
    else if (y > 52) shade *= 0.8f;            // the bevel's lower lip
    else if (y < 10 && d < -4) shade = 1;      // its upper highlight
    p.over(grey(shade), true);
}

// The level panel's tiles: a button's shape, and the chosen one ringed in white.
void tile_selected(float x, float y, Paint& p) {
    const float d = round_box(x, y, 32, 32, 31, 31, 18);
    if (d >= 0) return;
    // The white ring is 4 units wide and button()'s dark rim only 3, so the rim never shows inside
    // the ring.
    if (d > -4) {
        p.over(grey(1), true);
        return;
    }
    button(x, y, p);
}

void panel(float x, float y, Paint& p) {
    const float d = round_box(x, y, 32, 32, 31, 31, 20);
    if (d >= 0) return;
    p.over(grey(d > -3 ? 0.6f : 1.0f), true);
}

void bar(float x, float y, Paint& p) {
    const float d = round_box(x, y, 32, 32, 31, 31, 12);
    if (d >= 0) return;
    p.over(grey(y < 26 ? 1.0f : 0.82f), true);
}

// A row of the table: corner and corner_units are copied unchanged into the Sprite.
struct Entry {
    std::string_view name;
    void (*shader)(float, float, Paint&);
    int corner;
    float corner_units;
};

// The order decides only which cell a picture gets, as find() goes by name. A new row needs no
// other change here, but its name must pass the prefix test in find().
constexpr Entry kEntries[] = {
    {kCoin, coin, 0, 0},          {kClock, clock, 0, 0},       {kHealth, health, 0, 0},
    {kFuel, fuel, 0, 0},          {kButton, button, 24, 18},   {kPanel, panel, 24, 18},
    {kBar, bar, 16, 8},
    {kLevelTile, button, 24, 18},  {kLevelTileSelected, tile_selected, 24, 18},
};

Atlas build() {
    Atlas a;
    a.width = kCell * kColumns;
    const int count = static_cast<int>(std::size(kEntries)) + 1;  // and the white cell
    // Rounds up to whole rows: 9 entries and the white cell make 10, (10 + 7) / 8 = 2 rows, 128
    // texels high. Cells left over stay transparent.
    a.height = kCell * ((count + kColumns - 1) / kColumns);
    a.rgba.assign(static_cast<std::size_t>(a.width) * a.height * 4, 0);
    // Rasterises one painter into the cell with this index, counted from the left and then down.
    auto put = [&](int cell, const std::function<void(float, float, Paint&)>& shader) {
        const int ox = (cell % kColumns) * kCell, oy = (cell / kColumns) * kCell;
        for (int ty = 0; ty < kCell; ++ty)
            for (int tx = 0; tx < kCell; ++tx) {
                float r = 0, g = 0, b = 0, al = 0;
                for (int sy = 0; sy < kSamples; ++sy)
                    for (int sx = 0; sx < kSamples; ++sx) {
                        // Each sample starts from an empty Paint and lies in the middle of its
                        // quarter texel, at 0.125, 0.375, 0.625 and 0.875.
                        Paint p;
                        shader(static_cast<float>(tx) + (sx + 0.5f) / kSamples,
                               static_cast<float>(ty) + (sy + 0.5f) / kSamples, p);
                        r += p.r, g += p.g, b += p.b, al += p.a;
                    }
                constexpr float n = kSamples * kSamples;
                std::uint8_t* t =
                    &a.rgba[(static_cast<std::size_t>(oy + ty) * a.width + ox + tx) * 4];
                // Colours between 0 and 1 stay in that range when blended, so the byte cannot
                // overflow. With 8 of 16 samples opaque white the value is 127.5, stored as 128.
                t[0] = static_cast<std::uint8_t>(std::lround(r / n * 255));
                t[1] = static_cast<std::uint8_t>(std::lround(g / n * 255));
                t[2] = static_cast<std::uint8_t>(std::lround(b / n * 255));
                t[3] = static_cast<std::uint8_t>(std::lround(al / n * 255));
            }
    };
    int cell = 0;
    for (const Entry& e : kEntries) {
        put(cell, e.shader);
        a.sprites.push_back({e.name, (cell % kColumns) * kCell, (cell / kColumns) * kCell, kCell,
                             e.corner, e.corner_units});
        ++cell;
    }
    put(cell, [](float, float, Paint& p) { p.over(grey(1), true); });
    // The middle of the white cell, 32 texels from its neighbours, so filtered reads stay white.
    // Cell 9 gives (96 / 512, 96 / 128) = (0.1875, 0.75).
    a.white = {((cell % kColumns) * kCell + kCell * 0.5f) / static_cast<float>(a.width),
               ((cell / kColumns) * kCell + kCell * 0.5f) / static_cast<float>(a.height)};
    return a;
}

}  // namespace

const Atlas& atlas() {
    // Built by the first caller; the language makes others wait until it is complete.
    static const Atlas a = build();
    return a;
}

const Sprite* find(std::string_view name) {
    // The daily prizes are coins, whichever day's picture the schedule names.
    if (name.starts_with("daily_coins") || name == "daily_chest") name = kCoin;
    // Names with other prefixes leave here without building the atlas. The daily names are
    // replaced above because they would fail this test. Passing it is no match yet: an unknown
    // "level..." name still ends in null below.
    if (name.size() < 4 || (name.substr(0, 5) != "icon/" && name.substr(0, 3) != "ui/" &&
                            name.substr(0, 5) != "level"))
        return nullptr;
    for (const Sprite& s : atlas().sprites)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace sr::ui_art

#pragma once
// Widgets the menu builders lay out, the way an editor would: every element is placed by
// anchors within its parent, so the same layout serves a 1280 x 720 window and a
// 720 x 1280 phone canvas.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Operations.h"
#include "platform/core/World.h"

namespace sr {

class Button;
class Image;
class Text;

namespace menu_kit {

inline const Color kPanel{0.08f, 0.1f, 0.16f, 0.97f};
inline const Color kButton{0.95f, 0.62f, 0.12f, 1};
inline const Color kAccent{0.2f, 0.65f, 0.95f, 1};

// A root canvas (reference 1280 x 720).
GameObject& canvas(World& w, const std::string& name, int sort_order = 0);
// A panel filling its parent (inset canvas units on each side), with a backdrop image.
GameObject& panel(World& w, Transform& parent, const std::string& name, Color color = kPanel,
                  float inset = 0);
// An empty element at an anchor of its parent.
GameObject& element(World& w, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size,
                    Vec2 position = {});
// The coin picture beside a price or a coin count (catches no pointer).
Image& coin_icon(World& w, Transform& parent, Vec2 anchor, float size, Vec2 position = {});
// Gives the element's backdrop image rounded corners (a prompt or a card).
void rounded(GameObject& g);
Image& image(World& w, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size,
             Color color, const std::string& sprite = {});
Text& text(World& w, Transform& parent, const std::string& name, const std::string& content,
           Vec2 anchor, Vec2 size, int font_size);
// A labelled button whose click calls `operation` on `target` with `arg`.
Button& button(World& w, Transform& parent, const std::string& name, const std::string& label,
               Vec2 anchor, Vec2 size, Object* target, const std::string& operation, Arg arg = {});
// A horizontal fill bar (the image's fill amount shows the value).
Image& bar(World& w, Transform& parent, const std::string& name, const std::string& label,
           Vec2 anchor, Vec2 size);
// The open/close animation a panel or item plays; `open` is where it starts.
void animate(GameObject& g, bool open, bool fade = false, float duration = 0.3f);
// Adds the item animation the menu staggers, starting closed.
void menu_item(GameObject& g, float delay);

}  // namespace menu_kit
}  // namespace sr

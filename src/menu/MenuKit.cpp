/*
 * Builds menu widgets as game objects in the given world and returns references, so the caller can
 * go on adjusting what it gets. Most widgets start from element, which creates the object under a
 * parent and places it by anchor, size and offset; the pictures, text or click handler are then
 * added on top. Canvas makes the root the rest hangs from, and panels stretch over their parent
 * instead of being placed. The animation helpers work on an object that already exists. No state
 * is kept between calls.
 */
#include "menu/MenuKit.h"

#include "fx/PlayUIAnim.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiArt.h"

namespace sr::menu_kit {

GameObject& canvas(World& w, const std::string& name, int sort_order) {
    GameObject& g = w.create_object(name);
    auto& c = g.add_component<Canvas>();
    c.reference_resolution = {1280, 720};
    c.match_width_or_height = 0.5f;
    c.sort_order = sort_order;
    return g;
}

GameObject& panel(World& w, Transform& parent, const std::string& name, Color color, float inset) {
    GameObject& g = w.create_object(name, &parent);
    g.add_component<RectTransform>().stretch(inset);
    g.add_component<Image>().set_color(color);
    return g;
}

// The object has only its placement and draws nothing until the caller adds a component that does.
GameObject& element(World& w, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size,
                    Vec2 position) {
    GameObject& g = w.create_object(name, &parent);
    g.add_component<RectTransform>().place(anchor, size, position);
    return g;
}

Image& coin_icon(World& w, Transform& parent, Vec2 anchor, float size, Vec2 position) {
    GameObject& g = element(w, parent, "CoinIcon", anchor, {size, size}, position);
    Image& img = g.add_component<Image>();
    img.sprite = ui_art::kCoin;
    // Otherwise an icon laid over a button would take the presses meant for it.
    img.raycast_target = false;
    return img;
}

// Does nothing without an Image, so call it after the backdrop has been added.
void rounded(GameObject& g) {
    if (Image* img = g.get_component<Image>()) img->sprite = ui_art::kPanel;
}

Image& image(World& w, Transform& parent, const std::string& name, Vec2 anchor, Vec2 size,
             Color color, const std::string& sprite) {
    GameObject& g = element(w, parent, name, anchor, size);
    Image& img = g.add_component<Image>();
    img.set_color(color);
    img.sprite = sprite;
    return img;
}

Text& text(World& w, Transform& parent, const std::string& name, const std::string& content,
           Vec2 anchor, Vec2 size, int font_size) {
    GameObject& g = element(w, parent, name, anchor, size);
    Text& t = g.add_component<Text>();
    t.set_text(content);
    t.set_font_size(font_size);
    return t;
}

Button& button(World& w, Transform& parent, const std::string& name, const std::string& label,
               Vec2 anchor, Vec2 size, Object* target, const std::string& operation, Arg arg) {
    GameObject& g = element(w, parent, name, anchor, size);
    Image& face = g.add_component<Image>();
    face.set_color(kButton);
    face.sprite = ui_art::kButton;
    Button& b = g.add_component<Button>();
    // A null target gives a button with no click handler, and its operation and argument are
    // ignored.
    if (target) b.on_click.add(Ref<Object>(target), operation, std::move(arg));
    if (!label.empty()) {
        GameObject& t = w.create_object("Label", &g.transform());
        t.add_component<RectTransform>().stretch();
        Text& txt = t.add_component<Text>();
        txt.set_text(label);
        // The label takes 45% of the button's height, up to 32: a height of 60 gives 27, while 80
        // would give 36 and is held at 32.
        txt.set_font_size(static_cast<int>(std::min(size.y * 0.45f, 32.0f)));
        txt.effect = TextEffect::Shadow;
        txt.effect_color = {0, 0, 0, 0.45f};
    }
    return b;
}

// Returns the fill, not the row, so the caller can set the fill amount directly. The fill also
// carries the plain name, while the row around it is called name + "Row". In a row 300 wide the
// label gets 90 and the bar 195.
Image& bar(World& w, Transform& parent, const std::string& name, const std::string& label,
           Vec2 anchor, Vec2 size) {
    GameObject& holder = element(w, parent, name + "Row", anchor, size);
    text(w, holder.transform(), "Label", label, {0.15f, 0.5f}, {size.x * 0.3f, size.y}, 18);
    GameObject& back =
        element(w, holder.transform(), "Back", {0.65f, 0.5f}, {size.x * 0.65f, size.y * 0.5f});
    Image& back_image = back.add_component<Image>();
    back_image.set_color({0.2f, 0.2f, 0.25f, 1});
    back_image.sprite = ui_art::kBar;
    GameObject& fill = w.create_object(name, &back.transform());
    // The fill covers the whole backing; its visible part comes from the horizontal fill amount,
    // not from resizing.
    fill.add_component<RectTransform>().stretch();
    Image& img = fill.add_component<Image>();
    img.set_color(kAccent);
    img.sprite = ui_art::kBar;
    img.type = Image::Type::Filled;
    img.fill_method = Image::FillMethod::Horizontal;
    return img;
}

// Adds a new PanelAnimation without looking for an existing one, so call it once per object, and
// not on one already passed to menu_item.
void animate(GameObject& g, bool open, bool fade, float duration) {
    auto& anim = g.add_component<PanelAnimation>();
    anim.start_open = open;
    anim.duration = duration;
    anim.style = fade ? PanelAnimation::Style::Fade : PanelAnimation::Style::Scale;
}

void menu_item(GameObject& g, float delay) {
    animate(g, false);
    g.add_component<PlayUIAnim>().delay = delay;
}

}  // namespace sr::menu_kit

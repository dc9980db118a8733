/*
 * Builds a strip of text on its own canvas and on each update shows or hides it by the problem the
 * store reports. The component sits on the canvas, so switching the strip off leaves the
 * component's own object active to show it again.
 */
#include "state/SaveNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

SaveNotice& SaveNotice::add_to(World& w) {
    GameObject& canvas = w.create_object("SaveNoticeCanvas");
    canvas.add_component<Canvas>().sort_order = 100;  // over every panel and prompt
    auto& notice = canvas.add_component<SaveNotice>();
    GameObject& strip = w.create_object("SaveNotice", &canvas.transform());
    strip.add_component<RectTransform>().place({0.5f, 1}, {640, 40}, {0, -28});
    strip.add_component<Image>().set_color({0.35f, 0.05f, 0.05f, 0.85f});
    GameObject& line = w.create_object("Text", &strip.transform());
    line.add_component<RectTransform>().place({0.5f, 0.5f}, {620, 36});
    Text& text = line.add_component<Text>();
    text.set_font_size(20);
    notice.label = text;
    strip.set_active(false);
    return notice;
}

void SaveNotice::update() {
    Text* text = label.get();
    if (!text) return;
    auto* store = world().service<KeyValueStore>();
    // A world without a store counts as having no problem, which hides the strip.
    const std::string problem = store ? store->save_problem() : std::string();
    // The strip is found as the label's parent, so the label must stay its direct child, as add_to
    // builds it.
    GameObject& strip = text->transform().parent()->game_object();
    if (problem.empty()) {
        if (strip.active_self()) strip.set_active(false);
        return;
    }
    std::string shown = message(problem);
    if (text->text() != shown) text->set_text(std::move(shown));
    if (!strip.active_self()) strip.set_active(true);
}

void SaveNotice::on_application_pause(bool paused) {
    if (!paused) return;
    // Looks the store up without adding one, so a pause in a world that has none does nothing.
    if (auto* store = world().service<KeyValueStore>()) store->flush();
}

}  // namespace sr

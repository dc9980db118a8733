/*
 * Builds one volume row and keeps it in step with the sound settings. A button press goes through
 * step, which writes the new percentage, and then show reads it back to refresh the text, bar and
 * buttons together. The component holds no percentage of its own, so the two cannot drift apart
 * after a press.
 */
#include "menu/VolumeSetting.h"

#include "menu/MenuKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sr {

using namespace menu_kit;

void VolumeSetting::start() {
    show();
}

void VolumeSetting::Quieter() {
    step(-kStep);
}

void VolumeSetting::Louder() {
    step(kStep);
}

void VolumeSetting::step(int by) {
    sound_settings::set(volume, sound_settings::get(volume) + by);
    show();
}

void VolumeSetting::show() {
    const int percent = sound_settings::get(volume);
    if (Text* t = label.get())
        t->set_text(std::string(sound_settings::label(volume)) + " " + std::to_string(percent) +
                    "%");
    // The fill amount is a fraction: 70 percent gives 0.7.
    if (Image* bar = level.get()) bar->set_fill_amount(static_cast<float>(percent) / 100.0f);
    if (Button* b = quieter.get()) b->set_interactable(percent > 0);
    if (Button* b = louder.get()) b->set_interactable(percent < 100);
}

VolumeSetting& VolumeSetting::build(World& w, Transform& panel, sound_settings::Volume volume,
                                    Vec2 anchor) {
    const char* names[3] = {"Master", "Music", "Effects"};
    // The enum value is the index, so this array must follow the order of sound_settings::Volume
    // and grow with it.
    const std::string name = names[static_cast<int>(volume)];
    GameObject& row = element(w, panel, name + "VolumeRow", anchor, {500, 44});
    auto& setting = row.add_component<VolumeSetting>();
    setting.volume = volume;
    // The last argument names the operation to call and must match a name registered in bind.
    setting.quieter = button(w, row.transform(), name + "Quieter", "-", {0.06f, 0.5f}, {56, 44},
                             &setting, "Quieter");
    setting.label = text(w, row.transform(), "Label", "", {0.33f, 0.5f}, {200, 44}, 22);
    GameObject& back = element(w, row.transform(), "Back", {0.7f, 0.5f}, {150, 14});
    back.add_component<Image>().set_color({0.2f, 0.2f, 0.25f, 1});
    GameObject& fill = w.create_object("Level", &back.transform());
    fill.add_component<RectTransform>().stretch();
    Image& img = fill.add_component<Image>();
    img.set_color(kAccent);
    img.type = Image::Type::Filled;
    img.fill_method = Image::FillMethod::Horizontal;
    setting.level = img;
    setting.louder = button(w, row.transform(), name + "Louder", "+", {0.94f, 0.5f}, {56, 44},
                            &setting, "Louder");
    // Fills in the empty label and sets the bar and buttons at once, without waiting for start.
    setting.show();
    return setting;
}

void VolumeSetting::bind(OperationTable<VolumeSetting>& ops) {
    ops.add("Quieter", &VolumeSetting::Quieter).add("Louder", &VolumeSetting::Louder);
}

}  // namespace sr

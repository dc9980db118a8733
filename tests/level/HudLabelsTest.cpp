// Every label of the gameplay scene's HUD and panels, as the scene builder lays them out,
// fits the box it is drawn in, measured with the font the renderer draws it in.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/GameScenes.h"
#include "level/UIController.h"
#include "platform/core/Random.h"
#include "platform/device/Display.h"
#include "platform/render/FontAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The renderer's two bakes of a font and where it switches between them.
constexpr float kSmall = 24, kLarge = 64;

// The lines the renderer breaks `s` into at `pixels` in a box `width` wide: its own breaks,
// then words wrapped where the line outgrows the box. Empty when a single word is too wide.
std::vector<std::string> wrap(const render::FontAtlas& atlas, const std::string& s, float pixels,
                              float width, bool& word_too_wide) {
    std::vector<std::string> lines(1);
    word_too_wide = false;
    std::string word;
    auto flush_word = [&] {
        if (word.empty()) return;
        if (atlas.measure(word, pixels) > width) word_too_wide = true;
        std::string joined = lines.back().empty() ? word : lines.back() + " " + word;
        if (!lines.back().empty() && atlas.measure(joined, pixels) > width)
            lines.push_back(word);
        else
            lines.back() = joined;
        word.clear();
    };
    for (char ch : s) {
        if (ch == '\n') {
            flush_word();
            lines.emplace_back();
        } else if (ch == ' ') {
            flush_word();
        } else {
            word += ch;
        }
    }
    flush_word();
    return lines;
}

// Landscape window and upright phone; every panel shown at once and the counters at the
// longest values a run reaches (a million coins, a 99-minute clock, a top speed in three
// digits), so a label that only fits while short is caught too.
TEST(HudLabelsTest, EveryLabelFitsItsBoxInLandscapeAndPortrait) {
    if (!std::filesystem::exists(kFontFile)) GTEST_SKIP() << "no " << kFontFile;
    render::FontAtlas small, large;
    std::string why;
    ASSERT_TRUE(small.load(kFontFile, kSmall, &why)) << why;
    ASSERT_TRUE(large.load(kFontFile, kLarge, &why)) << why;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        reset_statics();
        Random::seed(3);
        statics().hud.tut = false;
        World world;
        world.add_service<Display>(w, h);
        register_game_scenes(world);
        PrefsStore::SetInt(keys::LevelNo, 1);
        world.load_scene(2);
        world.step(2);
        // The level sets a render resolution of its own; the layout is checked at the size
        // the window draws it at.
        world.service<Display>()->set_actual_size(w, h);
        UIController* ui = world.find_object_of_type<UIController>();
        ASSERT_NE(ui, nullptr);
        GameObject* hud_root = &ui->game_object();
        while (hud_root->transform().parent()) hud_root = &hud_root->transform().parent()->game_object();
        // Everything under the HUD's canvas on, so each label is laid out.
        std::vector<Transform*> todo{&hud_root->transform()};
        while (!todo.empty()) {
            Transform* t = todo.back();
            todo.pop_back();
            t->game_object().set_active(true);
            for (Transform* c : t->children()) todo.push_back(c);
        }
        world.step();
        ui->coinstext->set_text("1000000");
        ui->levelNoGP->set_text("Level 30");
        ui->DriftText->set_text("+99999");
        if (GameObject* timer = world.find("Timer")) timer->get_component<Text>()->set_text("99:59");
        if (GameObject* speed = world.find("Speedometer"))
            speed->get_component<Text>()->set_text("999 km/h");
        if (ui->rewtxt) ui->rewtxt->set_text("+1000000");

        int checked = 0;
        world.service_or_add<UiSystem>().visit([&](const UiSystem::Element& e) {
            const Text* t = e.object->get_component<Text>();
            if (!t || !t->enabled() || t->text().empty()) return;
            const Rect& box = e.frame.rect;
            const float pixels = static_cast<float>(t->font_size()) * e.frame.scale.y;
            const render::FontAtlas& atlas = pixels <= kSmall * 1.2f ? small : large;
            bool too_wide = false;
            auto lines = wrap(atlas, t->text(), pixels, box.width, too_wide);
            const float height = atlas.line_height(pixels) * static_cast<float>(lines.size());
            const std::string what = "\"" + t->text() + "\" (" + e.object->name() + ", " +
                                     std::to_string(static_cast<int>(box.width)) + " x " +
                                     std::to_string(static_cast<int>(box.height)) + ")";
            EXPECT_FALSE(too_wide) << what << " has a word wider than its box";
            // A line's height holds the font's ascent and descent with a little air; the
            // glyphs themselves take about 0.9 of it.
            EXPECT_LE(height * 0.9f, box.height + 0.5f)
                << what << " takes " << lines.size() << " lines";
            ++checked;
        });
        EXPECT_GT(checked, 30) << "the HUD's labels were walked";
        reset_statics();
    }
}

}  // namespace
}  // namespace sr

// The wiring check of --check-content: components declare the references they need, and a
// built scene that leaves one unset is named down to the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/WiringCheck.h"
#include "content/GameScenes.h"
#include "level/UIController.h"
#include "platform/core/References.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "state/Statics.h"

namespace sr {
namespace {

struct Gauge : Component {
    Ref<GameObject> needle;
    Ref<GameObject> glow;
    std::vector<Ref<GameObject>> marks;
};
const bool kGaugeDeclared = declare_references<Gauge>([](const Gauge& g, ReferenceCheck& r) {
    r.need("needle", g.needle);
    r.optional("glow", g.glow);
    r.need("marks", g.marks);
});

TEST(WiringCheckTest, NamesTheSceneObjectComponentAndFieldLeftUnset) {
    World w;
    w.add_scene("Dash", [](World& w, Scene&) {
        GameObject& panel = w.create_object("Panel");
        GameObject& g = w.create_object("Gauge", &panel.transform());
        auto& gauge = g.add_component<Gauge>();
        gauge.marks = {Ref<GameObject>(panel), nullptr};
        GameObject& wired = w.create_object("Wired");
        auto& ok = wired.add_component<Gauge>();
        ok.needle = Ref<GameObject>(panel);
    });
    w.load_scene(0);
    w.step();
    auto lines = unset_references_in(w);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"scene Dash: Panel/Gauge: Gauge.marks[1] is unset",
                                               "scene Dash: Panel/Gauge: Gauge.needle is unset"}))
        << "an optional reference may stay unset, and so may an empty list";

    // A reference whose target is destroyed reads as unset too.
    w.destroy(*w.find("Panel"));
    w.step();
    lines = unset_references_in(w);
    EXPECT_EQ(lines, (std::vector<std::string>{"scene Dash: Wired: Gauge.needle is unset"}));
}

TEST(WiringCheckTest, TheShippedScenesAreWiredAndAnUnsetOneIsCaught) {
    EXPECT_EQ(check_scene_wiring(), std::vector<std::string>{});

    // The real gameplay scene with its pause button cut: the game's own declaration sees it.
    reset_statics();
    World w;
    w.add_service<KeyValueStore>();
    register_game_scenes(w);
    w.load_scene(2);
    w.step();
    auto* ui = w.find_object_of_type<UIController>(true);
    ASSERT_NE(ui, nullptr);
    ui->PauseButton.reset();
    auto lines = unset_references_in(w);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("scene Gameplay: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(": UIController.PauseButton is unset"), std::string::npos) << lines[0];
    reset_statics();
}

}  // namespace
}  // namespace sr

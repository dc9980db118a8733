// The focus asks the UI about every button's middle in one walk: that walk must answer each
// point exactly as the pointer's own hit test does, and the focus must rest only where a
// click would land.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "ui/UiFixture.h"

namespace sr {
namespace {

class FocusNavigatorTest : public test::UiFixture {
  protected:
    Button& button(const std::string& name, float x, float y, float w, float h,
                   GameObject* parent = nullptr) {
        GameObject& g = element(name, x, y, w, h, parent);
        g.add_component<Image>();
        return g.add_component<Button>();
    }
    FocusNavigator& nav() { return world.service_or_add<FocusNavigator>(); }

    // Overlaps, a locked button, a cover that lets the pointer through and one that does
    // not, a label, a turned button and a masked list whose rows stick out of the mask.
    void build_screen() {
        button("back", 640, 360, 300, 200);
        button("front", 700, 380, 200, 100);
        button("locked", 300, 600, 120, 60).set_interactable(false);
        GameObject& glass = element("glass", 300, 600, 400, 200);
        glass.add_component<Image>();
        glass.add_component<CanvasGroup>().blocks_raycasts = false;
        GameObject& cover = element("cover", 1000, 150, 300, 200);
        button("under_cover", 1000, 150, 100, 50);
        cover.transform().set_sibling_index(static_cast<int>(canvas->transform().children().size()) - 1);
        cover.add_component<Image>();
        GameObject& label = element("label", 700, 380, 80, 20);
        label.add_component<Text>().raycast_target = false;
        Button& turned = button("turned", 200, 200, 200, 40);
        turned.transform().set_local_euler_angles({0, 0, 30});
        GameObject& list = element("list", 1000, 500, 200, 100);
        list.add_component<RectMask>();
        for (int i = 0; i < 4; ++i)
            button("row" + std::to_string(i), 1000, 530 - 45.0f * i, 180, 30, &list);
    }
};

TEST_F(FocusNavigatorTest, OneWalkAnswersEveryPointAsTheSingleHitTestDoes) {
    build_screen();
    std::vector<Vec2> points;
    for (float x = 5; x < 1280; x += 23)
        for (float y = 5; y < 720; y += 17) points.push_back({x, y});
    const std::vector<Button*> batch = ui->hit_test(points);
    ASSERT_EQ(batch.size(), points.size());
    int hits = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(batch[i], ui->hit_test(points[i])) << points[i].x << ", " << points[i].y;
        hits += batch[i] != nullptr;
    }
    EXPECT_GT(hits, 100) << "the grid must land on buttons";
    EXPECT_TRUE(ui->hit_test(std::vector<Vec2>{}).empty());
}

TEST_F(FocusNavigatorTest, TheFocusRestsOnlyOnButtonsAClickAtTheirMiddleReaches) {
    build_screen();
    std::vector<std::string> names;
    for (Button* b : nav().reachable()) names.push_back(b->game_object().name());
    // Reading order: rows from the top, then left to right. "front" covers the middle of
    // "back", the cover hides "under_cover", the mask cuts the last two rows off at their
    // middles, and a locked button is never a place for the focus.
    EXPECT_EQ(names, (std::vector<std::string>{"row0", "row1", "front", "turned"}));

    world.step();
    ASSERT_NE(nav().focused(), nullptr);
    EXPECT_EQ(nav().focused()->game_object().name(), "front") << "the largest reachable one";
}

}  // namespace
}  // namespace sr

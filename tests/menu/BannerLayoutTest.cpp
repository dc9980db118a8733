// The banner's strip covers no control of any menu screen or prompt, in a landscape window
// and on an upright phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/MenuFixture.h"
#include "menu/Rating.h"
#include "menu/SC_Manager.h"
#include "menu/exit.h"
#include "platform/sdk/DailyRewardsPanel.h"

namespace sr::test {
namespace {

class BannerLayoutTest : public MenuFixture, public ::testing::WithParamInterface<Vec2> {
  protected:
    Rect banner() const {
        return AdMediation::banner_rect(BannerView{}, GetParam().x, GetParam().y);
    }
    // Every button showing on screen that the banner's strip overlaps.
    std::vector<std::string> covered() {
        std::vector<std::string> names;
        for (Button* b : world.find_objects_of_type<Button>()) {
            auto* rt = b->get_component<RectTransform>();
            if (!rt || !b->game_object().active_in_hierarchy()) continue;
            Rect r = rt->screen_rect();
            if (r.empty()) continue;
            if (!r.intersect(banner()).empty()) names.push_back(b->game_object().name());
        }
        return names;
    }
    void open_all(const std::vector<Ref<GameObject>>& items) {
        for (const Ref<GameObject>& g : items)
            if (auto* a = g->get_component<PanelAnimation>()) a->set_open(true, true);
    }
};

TEST_P(BannerLayoutTest, NoScreenHasAControlUnderTheBanner) {
    world.service_or_add<Display>().set_actual_size(static_cast<int>(GetParam().x),
                                                    static_cast<int>(GetParam().y));
    MMController& mm = open_menu();
    const std::vector<Ref<GameObject>*> screens = {
        &mm.MMPanel,      &mm.CarSelectPanel,           &mm.characterpanel,
        &mm.modesSelection, &mm.levelspanel, &mm.Challenginglevelselection,
        &mm.Nightlevelselection};
    auto only = [&](const Ref<GameObject>& shown) {
        for (const Ref<GameObject>* s : screens) (*s)->set_active(false);
        shown->set_active(true);
        world.step();
    };
    for (const Ref<GameObject>* s : screens) {
        only(*s);
        open_all(mm.MMItems);
        open_all(mm.CSItems);
        open_all(mm.DSItems);
        open_all(mm.ModeselectionItems);
        world.step();
        EXPECT_EQ(covered(), std::vector<std::string>{}) << (*s)->name();
    }
    // The prompts, each over the main menu.
    only(mm.MMPanel);
    auto prompt = [&](const Ref<GameObject>& p, const char* name) {
        p->set_active(true);
        if (auto* a = p->get_component<PanelAnimation>()) a->set_open(true, true);
        world.step(2);
        EXPECT_EQ(covered(), std::vector<std::string>{}) << name;
        if (auto* a = p->get_component<PanelAnimation>()) a->set_open(false, true);
        p->set_active(false);
    };
    prompt(mm.SettingsPanel, "settings");
    prompt(mm.ClaimReawardPanel, "welcome");
    prompt(mm.video_popup, "no video");
    prompt(mm.exitPanel, "menu exit");
    auto* daily = mm.Dailyrew->get_component<DailyRewardsPanel>();
    mm.Dailyrew->set_active(true);
    prompt(daily->claim_panel, "daily offer");
    prompt(daily->prize_panel, "daily prize");
    auto* rating = world.find_object_of_type<Rating>(true);
    prompt(rating->enjoyingPanel, "stars");
    prompt(rating->thankuPanel, "thanks");
    prompt(world.find_object_of_type<exit>(true)->ExitPanel, "exit prompt");
    SC_Manager* sc = world.find_object_of_type<SC_Manager>(true);
    sc->RPU_Root->set_active(true);
    prompt(sc->RPU_Panel, "rate prompt");
}

INSTANTIATE_TEST_SUITE_P(LandscapeAndUpright, BannerLayoutTest,
                         ::testing::Values(Vec2{1280, 720}, Vec2{720, 1280}));

TEST(BannerSizeTest, APhoneBannerFollowsTheShortSide) {
    struct Case {
        float w, h;
        Rect expected;
    };
    const Case cases[] = {
        {1280, 720, {480, 0, 320, 50}},
        {720, 1280, {200, 0, 320, 50}},  // upright: the width sets it, not the height
        {1440, 2560, {400, 0, 640, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(AdMediation::banner_rect(BannerView{}, c.w, c.h), c.expected);
}

}  // namespace
}  // namespace sr::test

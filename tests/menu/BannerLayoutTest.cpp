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
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr::test {
namespace {

// The parameter is the window size. covered() compares buttons with the banner and overlaps()
// compares controls with each other; both return names, so a failure says which objects are at
// fault.
class BannerLayoutTest : public MenuFixture, public ::testing::WithParamInterface<Vec2> {
  protected:
    // Worked out from the parameter alone, so a test must give Display the same size or the strip
    // and the buttons would be measured in different windows.
    Rect banner() const {
        return AdMediation::banner_rect(BannerView{}, GetParam().x, GetParam().y);
    }
    // Every button showing on screen that the banner's strip overlaps.
    std::vector<std::string> covered() {
        std::vector<std::string> names;
        for (Button* b : world.find_objects_of_type<Button>()) {
            auto* rt = b->get_component<RectTransform>();
            // A button counts only if all its parents are on as well, which lets hidden screens
            // keep their buttons in the scene without being reported.
            if (!rt || !b->game_object().active_in_hierarchy()) continue;
            Rect r = rt->screen_rect();
            if (r.empty()) continue;
            if (!r.intersect(banner()).empty()) names.push_back(b->game_object().name());
        }
        return names;
    }
    // Pairs of things on screen that overlap: two buttons, or a button and a statistics bar
    // or a free-standing text (labels inside a button are the button's own).
    std::vector<std::string> overlaps() {
        std::vector<std::string> out;
        auto shown = [](Component* c) {
            auto* rt = c->get_component<RectTransform>();
            return rt && c->game_object().active_in_hierarchy() && !rt->screen_rect().empty();
        };
        // Starts at the parent, so a text placed on the button object itself is not recognised
        // here and needs its own check further down.
        auto inside_button = [](const GameObject& g) {
            for (Transform* t = g.transform().parent(); t; t = t->parent())
                if (t->game_object().get_component<Button>()) return true;
            return false;
        };
        std::vector<Button*> buttons;
        for (Button* b : world.find_objects_of_type<Button>())
            if (shown(b)) buttons.push_back(b);
        auto rect = [](Component* c) { return c->get_component<RectTransform>()->screen_rect(); };
        // Starting j after i compares each pair once and no button with itself: three buttons give
        // three pairs.
        for (std::size_t i = 0; i < buttons.size(); ++i)
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                if (!rect(buttons[i]).intersect(rect(buttons[j])).empty())
                    out.push_back(buttons[i]->game_object().name() + " / " +
                                  buttons[j]->game_object().name());
        // Of the images only the filled ones are collected, so a background lying behind a button
        // is not reported.
        std::vector<Component*> others;
        for (Image* img : world.find_objects_of_type<Image>())
            if (img->type == Image::Type::Filled && shown(img)) others.push_back(img);
        for (Text* t : world.find_objects_of_type<Text>())
            if (shown(t) && !t->text().empty() && !inside_button(t->game_object()) &&
                !t->game_object().get_component<Button>())
                others.push_back(t);
        // Texts inside buttons were dropped while collecting, but filled images were not, so the
        // parent check is needed again here.
        for (Component* o : others)
            for (Button* b : buttons)
                if (!rect(o).intersect(rect(b)).empty() && !inside_button(o->game_object()))
                    out.push_back(o->game_object().name() + " / " + b->game_object().name());
        return out;
    }
    // Panels must be in their open position before they are measured. Items without a
    // PanelAnimation are left as they are, and each reference must be set, since it is used
    // unchecked.
    void open_all(const std::vector<Ref<GameObject>>& items) {
        for (const Ref<GameObject>& g : items)
            if (auto* a = g->get_component<PanelAnimation>()) a->set_open(true, true);
    }
};

TEST_P(BannerLayoutTest, NoScreenHasAControlUnderTheBanner) {
    // Set before the menu opens, so that the menu is laid out for the window that banner()
    // assumes.
    world.service_or_add<Display>().set_actual_size(static_cast<int>(GetParam().x),
                                                    static_cast<int>(GetParam().y));
    PrefsStore::SetInt(keys::ClaimReward, 1);
    MMController& mm = open_menu();
    // Holds pointers to the controller's own members, so the list is valid only as long as mm is.
    const std::vector<Ref<GameObject>*> screens = {&mm.MMPanel,
                                                   &mm.CarSelectPanel,
                                                   &mm.characterpanel,
                                                   &mm.modesSelection,
                                                   &mm.levelspanel,
                                                   &mm.Challenginglevelselection,
                                                   &mm.Nightlevelselection};
    // Hides all the screens before showing one, because buttons left over from the last screen
    // would be counted too. The step lets the layout follow.
    auto only = [&](const Ref<GameObject>& shown) {
        for (const Ref<GameObject>* s : screens) (*s)->set_active(false);
        shown->set_active(true);
        world.step();
    };
    for (const Ref<GameObject>* s : screens) {
        only(*s);
        // All four lists are opened for every screen. That does no harm, as items on hidden
        // screens are skipped when measuring.
        open_all(mm.MMItems);
        open_all(mm.CSItems);
        open_all(mm.DSItems);
        open_all(mm.ModeselectionItems);
        world.step();
        // Comparing with an empty list, and not just asking whether it is empty, makes a failure
        // print the names.
        EXPECT_EQ(covered(), std::vector<std::string>{}) << (*s)->name();
        EXPECT_EQ(overlaps(), std::vector<std::string>{}) << (*s)->name();
    }
    // The prompts, each over the main menu.
    only(mm.MMPanel);
    // Only the banner is checked here, not overlaps(): the main menu stays on beneath the prompt,
    // so its buttons may well lie under the prompt's. Each prompt is closed again so that the next
    // one is judged without it.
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
    // Switched on first and left on, because a prompt whose parent is off would count as hidden
    // and pass without being measured. RPU_Root is switched on below for the same reason.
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

// The scale is the short side over 720, and the strip is centred. At 1440 by 2560 the scale is 2,
// so the strip is 640 by 100 and starts at (1440 - 640) / 2 = 400.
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
    for (const Case& c : cases)
        EXPECT_EQ(AdMediation::banner_rect(BannerView{}, c.w, c.h), c.expected);
}

}  // namespace
}  // namespace sr::test

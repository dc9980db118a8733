// MMController: the level buttons, mode highlight, level panel scroll and page dots, the
// mode and level choice, and the direct-to-mode entry.

#include "menu/MMController.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Shine.h"
#include "platform/ui/Text.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {

// Gives null both for an empty reference and for an object without a Button, so callers need one
// test.
Button* button_of(const Ref<GameObject>& g) {
    return g ? g->get_component<Button>() : nullptr;
}

void set_image_enabled(const Ref<Image>& image, bool on) {
    if (image) image->set_enabled(on);
}

}  // namespace

// Opens the half-open index range, and since index i is level i + 1, (10, 15) opens levels 11 to
// 15. Both ends are clamped to the list, so a stored count larger than the number of buttons does
// no harm. It only enables: a button that is already open stays open.
void MMController::make_levels_interactable(int from, int to_exclusive) {
    int end = std::min<int>(to_exclusive, static_cast<int>(allLevels.size()));
    for (int i = std::max(from, 0); i < end; ++i)
        if (Button* b = button_of(allLevels[static_cast<std::size_t>(i)]))
            b->set_interactable(true);
}

// The two children switched off are found by position, so reordering the children of a mode button
// changes what disappears here.
void MMController::open_mode_button(const Ref<GameObject>& button) {
    if (!button) return;
    Transform& t = button->transform();
    if (t.child_count() > 0) t.child(0).game_object().set_active(false);
    if (t.child_count() > 1) t.child(1).game_object().set_active(false);
    if (Button* b = button->get_component<Button>()) b->set_interactable(true);
}

// An item missing from a short list, or one left empty, is skipped. Callers pass 0, 1 or 2, and a
// negative index is not tested for.
void MMController::set_highlight(int mode_item, bool on) {
    if (mode_item >= static_cast<int>(ModeselectionItems.size())) return;
    const Ref<GameObject>& item = ModeselectionItems[static_cast<std::size_t>(mode_item)];
    if (!item) return;
    if (auto* a = item->get_component<Animator>()) a->set_enabled(on);
    if (auto* s = item->get_component<Shine>()) s->set_enabled(on);
}

// Steps 1-4 of the menu-start display.
void MMController::menu_start_buttons() {
    int u = LevelsUnlocked;
    make_levels_interactable(0, u);
    // These counts are level numbers, not amounts within the mode: 11 opens index 10 alone, and 15
    // opens indices 10 to 14. Below 11 there is nothing to open.
    if (challengingmodeLevelno >= 11) make_levels_interactable(10, challengingmodeLevelno);
    if (nightmodeLevelno >= 21) make_levels_interactable(20, nightmodeLevelno);
    open_mode_button(chal_button);
    open_mode_button(Nightbutton);
}

// Steps 5-7 of the menu-start display.
void MMController::menu_start_highlight_and_scroll() {
    int u = LevelsUnlocked;
    // The highlight moves on only at the exact counts 11 and 21, the same two that Congratulation
    // has a text for. At other counts above 10 the items keep the state they had.
    if (u <= 10) {
        set_highlight(0, true);
    } else if (u == 11) {
        set_highlight(0, false);
        set_highlight(1, true);
    } else if (u == 21) {
        set_highlight(1, false);
        set_highlight(2, true);
    }
    if (u >= 10) set_on(UserGuide, false);
    if (u >= 21) set_on(comingSoon, false);

    if (u >= 10 && u <= 20)
        scroll_to_page(1);
    else if (u >= 21 && u <= 30)
        scroll_to_page(2);
}

// Looked up again on each call and null when there is no panel or no scroll inside it, so every
// user tests the result.
ScrollRect* MMController::level_scroll() const {
    return levelspanel ? levelspanel->get_component_in_children<ScrollRect>(true) : nullptr;
}

// The pages are one view wide, so page k of three sits at normalized position k / 2.
void MMController::scroll_to_page(int page) {
    ScrollRect* scroll = level_scroll();
    if (!scroll || !scroll->content) return;
    page = std::clamp(page, 0, kLevelPages - 1);
    // The cast comes before the division because integer division would turn page 1 into position
    // 0. The vertical position is passed back unchanged.
    scroll->set_normalized_position(
        {static_cast<float>(page) / (kLevelPages - 1), scroll->normalized_position().y});
}

int MMController::level_page() const {
    ScrollRect* scroll = level_scroll();
    if (!scroll || !scroll->content) return 0;
    // The inverse of scroll_to_page: x = 0.3 gives 0.6, which rounds to page 1, while x = 0.2
    // gives 0.4 and page 0. The clamp covers a view pulled past either end.
    int page = static_cast<int>(std::lround(scroll->normalized_position().x * (kLevelPages - 1)));
    return std::clamp(page, 0, kLevelPages - 1);
}

// A drag that lets go turns the page once it has carried more than a quarter of the next
// page into view, and springs back otherwise.
void MMController::snap_level_pages() {
    ScrollRect* scroll = level_scroll();
    bool dragging = scroll && scroll->dragging();
    // The start page is taken only on the call that first sees the drag; taken later, it would
    // follow the finger and the distance moved would be wrong.
    if (dragging && !*was_dragging_) *drag_start_page_ = level_page();
    if (*was_dragging_ && !dragging && scroll) {
        float moved = scroll->normalized_position().x * (kLevelPages - 1) -
                      static_cast<float>(*drag_start_page_);
        // Adding 0.75 before truncating sets the threshold at a quarter page: 0.3 becomes 1.05 and
        // turns one page, 0.2 becomes 0.95 and turns none. Truncation goes toward zero, so a
        // leftward move is mirrored to get the same threshold.
        float turn = moved >= 0 ? std::trunc(moved + 0.75f) : -std::trunc(-moved + 0.75f);
        // The sum may fall outside the pages, as when page 0 is pulled back by 0.3 and gives -1;
        // scroll_to_page clamps it to 0.
        scroll_to_page(*drag_start_page_ + static_cast<int>(turn));
    }
    *was_dragging_ = dragging;
}

void MMController::ShowLevelPage(int page) {
    sound();
    show_screen(levelspanel);
    scroll_to_page(page);
}

void MMController::direct_mode_entry() {
    show_screen(modesSelection);
    set_on(cameraParticle, true);
    set_modes_open(true);
    set_highlight(0, false);
    // Congratulation sets ModeChange to 1, so the popup does not return on later entries until
    // that key is back at 0.
    if (PrefsStore::GetInt(keys::ModeChange) == 0) start_routine(Congratulation());
    // The flag is static and outlives this menu, so it is cleared here once the entry has been
    // served.
    DirectLs_new = false;
}

Routine MMController::Congratulation() {
    co_await wait_seconds(0.7);
    set_on(congo_modepopup, true);
    if (LevelsUnlocked == 11) {
        if (congoText) congoText->set_text("YOU HAVE UNLOCK CHALLENGING MODE");
        set_highlight(1, true);
    } else if (LevelsUnlocked == 21) {
        if (congoText) congoText->set_text("YOU HAVE UNLOCK NIGHT MODE");
        set_highlight(2, true);
    }
    // Stored only after the popup is on, so a routine stopped during the first wait leaves the
    // popup still due.
    PrefsStore::SetInt(keys::ModeChange, 1);
    if (congo_bg)
        if (auto* anim = congo_bg->get_component<PanelAnimation>()) anim->toggle();
    co_await wait_seconds(0.22);
    if (cameraParticle && cameraParticle->transform().child_count() > 0)
        cameraParticle->transform().child(0).game_object().set_active(true);
}

// With a scroll present exactly one dot is lit, because level_page returns only 0, 1 or 2. Without
// one the dots are left as they are.
void MMController::update_dots() {
    if (!level_scroll()) return;
    int page = level_page();
    set_image_enabled(dot1, page == 0);
    set_image_enabled(dot2, page == 1);
    set_image_enabled(dot3, page == 2);
}

void MMController::Game_modeSelection(std::string levelmode) {
    sound();
    // The parameter is moved from here, so everything below must read modeNo. An unknown mode is
    // still stored and logged but changes no screen.
    modeNo = std::move(levelmode);
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "ModesSelection-" + modeNo);
    if (modeNo == "easymode") {
        show_screen(levelspanel);
        scroll_to_page(0);
    } else if (modeNo == "Challengingmode") {
        show_screen(Challenginglevelselection);
    } else if (modeNo == "nightmode") {
        show_screen(Nightlevelselection);
    }
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "LevelSelection");
}

void MMController::Selectedlvl(int levelno) {
    // A level outside the buttons is a scene fault; check it before anything changes.
    Ref<GameObject>& chosen = at(allLevels, levelno - 1, "allLevels");
    currentLevel = levelno;
    // Every button goes back to the plain picture before the chosen one is marked; in the other
    // order the mark would be wiped.
    for (const Ref<GameObject>& level : allLevels)
        if (level)
            if (auto* img = level->get_component<Image>()) img->sprite = levelimage;
    if (chosen)
        if (auto* img = chosen->get_component<Image>()) img->sprite = selectImage;
    if (Button* b = button_of(selectLevel)) b->set_interactable(true);
    if (chosen && chosen->transform().child_count() > 0)
        chosen->transform().child(0).game_object().set_active(true);
    *levelIndex = levelno;
    // The choice is kept three ways: currentLevel survives the scene load, levelIndex belongs to
    // this menu, and this key is the stored copy.
    PrefsStore::SetInt(keys::LevelNo, levelno);
}

// Overwrites the stored count with 9 whatever it was. Buttons already open beyond level 9 are not
// closed.
void MMController::UnlockedLevelsTestiing() {
    PrefsStore::SetInt(keys::LevelsUnlocked, 9);
    LevelsUnlocked = 9;
    make_levels_interactable(0, 9);
}

// Opens levels 11 to 19 on this panel only; nothing is stored.
void MMController::UnlockedTestiingChallenging() {
    make_levels_interactable(10, 19);
}

}  // namespace sr

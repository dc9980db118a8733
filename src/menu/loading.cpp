#include "menu/loading.h"

#include "fx/PlayUIAnim.h"
#include "menu/MMController.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "state/PrefsStore.h"
#include "platform/core/References.h"

namespace sr {

namespace {

void set_on(const Ref<GameObject>& g, bool on) {
    if (g) g->set_active(on);
}

// Back from a level that has just opened the challenging or night mode (first time for
// that mode on this installation), the menu opens at the mode panel.
bool just_opened_a_mode() {
    int u = PrefsStore::GetInt(keys::LevelsUnlocked);
    return (u == 11 || u == 21) && PrefsStore::GetInt(keys::ModeEntryLevel) != u;
}

}  // namespace

void loading::toggle_fade() {
    if (!fadePanel) return;
    if (auto* anim = fadePanel->get_component<PlayUIAnim>()) anim->PlayAnim();
}

void loading::hide_backdrop() {
    if (auto* img = get_component<Image>()) img->set_enabled(false);
}

// Activates the controller's object (which sets MMC) before calling into it.
void loading::show_menu() {
    set_on(Mainmenu, true);
    if (MMController* mmc = MMController::MMC.get()) mmc->Start_MainMenu();
}

void loading::start() {
    if (MMController::DirectLS && just_opened_a_mode()) {
        PrefsStore::SetInt(keys::ModeEntryLevel, PrefsStore::GetInt(keys::LevelsUnlocked));
        MMController::DirectLs_new = true;
    }
    if (MMController::DirectLs_new) {
        set_on(disclaimer, false);
        hide_backdrop();
        show_menu();
        if (MMController* mmc = MMController::MMC.get()) {
            set_on(mmc->MMPanel, false);
            set_on(mmc->CarSelectPanel, true);
        }
        set_on(ConsentPrefab, true);
        // The controller's own start still has to see the flag (it opens the mode panel
        // and clears it); the return flag is used up here.
        MMController::DirectLS = false;
    } else if (MMController::DirectLS) {
        set_on(disclaimer, false);
        hide_backdrop();
        show_menu();
        if (MMController* mmc = MMController::MMC.get()) set_on(mmc->MMPanel, true);
        set_on(ConsentPrefab, true);
        MMController::DirectLS = false;
    } else {
        start_routine(st());
    }
    toggle_fade();
}

Routine loading::st() {
    if (!MMController::isSecondLoad) {
        co_await wait_seconds(3);
        toggle_fade();
        co_await wait_seconds(2);
        // MMPanel is the controller's: reach it through the object before it wakes.
        if (Mainmenu)
            if (auto* mmc = Mainmenu->get_component<MMController>()) set_on(mmc->MMPanel, true);
        show_menu();
        MMController::isSecondLoad = true;
        toggle_fade();
    } else {
        co_await wait_seconds(0);
        if (disclaimer)
            if (Transform* text = disclaimer->transform().find("Text"))
                text->game_object().set_active(false);
        toggle_fade();
        co_await wait_seconds(1);
        set_on(disclaimer, false);
        hide_backdrop();
        toggle_fade();
        if (Mainmenu)
            if (auto* mmc = Mainmenu->get_component<MMController>()) set_on(mmc->MMPanel, true);
        show_menu();
    }
    set_on(ConsentPrefab, true);
    game_object().set_active(false);
}

void loading::bind(OperationTable<loading>&) {}

namespace {
// What it needs from the scene to act; the rest it reads behind a null check.
const bool kReferencesDeclared = declare_references<loading>([](const loading& c, ReferenceCheck& r) {
    r.need("Mainmenu", c.Mainmenu);
    r.need("fadePanel", c.fadePanel);
});
}  // namespace

}  // namespace sr

/*
 * Counts played levels in the stored preferences and opens the rate prompt when the count comes
 * round. RateUsPanelEvent does the counting, and either button then goes through answer, which
 * locks the buttons and starts the closing animation. A routine stores that the player has
 * answered, waits for the panel to close and hides the root. Only the instance held in SC_Instance
 * survives as the shared one.
 */
#include "menu/SC_Manager.h"

#include "menu/MMController.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {
void set_panel(const Ref<GameObject>& g, bool open) {
    if (!g) return;
    if (auto* anim = g->get_component<PanelAnimation>()) anim->set_open(open);
}
}  // namespace

void SC_Manager::start() {
    if (SC_Instance) {
        // The check against this keeps the registered instance from destroying its own object if
        // start finds it already set.
        if (SC_Instance.get() != this) world().destroy(game_object());
        return;
    }
    SC_Instance = *this;
    game_object().dont_destroy_on_load();
    read_keys();
}

void SC_Manager::read_keys() {
    ShowRateUs = PrefsStore::GetBool(keys::isShowRateUs);
    LevelsUnlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
    RPU_LevelsPlayed = PrefsStore::GetInt(keys::PlayedLevelsCount);
}

void SC_Manager::RateUsPanelEvent() {
    read_keys();
    int played = PrefsStore::GetInt(keys::PlayedLevelsCount);
    // From a stored 0, three calls save 1, 2 and 3; the fourth finds 3, resets the count to 0 and
    // goes on to the prompt.
    if (played != 3) {
        RPU_LevelsPlayed = played + 1;
        PrefsStore::SetInt(keys::PlayedLevelsCount, RPU_LevelsPlayed);
        return;
    }
    RPU_LevelsPlayed = 0;
    PrefsStore::SetInt(keys::PlayedLevelsCount, 0);
    // A player who has answered the prompt is not asked again.
    if (RPU_Root && ShowRateUs) {
        RPU_Root->set_active(true);
        set_panel(RPU_Panel, true);
    }
}

void SC_Manager::set_buttons(bool interactable) {
    for (const Ref<GameObject>* g : {&RPU_RateButton, &RPU_NotNowButton})
        if (*g)
            if (auto* b = (*g)->get_component<Button>()) b->set_interactable(interactable);
}

void SC_Manager::answer() {
    // The panel stays visible while it closes, so the buttons are locked to keep a second press
    // from starting another routine.
    set_buttons(false);
    set_panel(RPU_Panel, false);
}

void SC_Manager::RPU_NotNow() {
    answer();
    start_routine("RPU_NotNowWait");
}

void SC_Manager::RPU_RateUS() {
    answer();
    start_routine("RPU_RateUsWait");
}

Routine SC_Manager::RPU_NotNowWait() {
    PrefsStore::SetBool(keys::isShowRateUs, false);
    ShowRateUs = false;
    // Real seconds let the wait finish even when the time scale is 0.
    co_await wait_real_seconds(1);
    if (RPU_Root) RPU_Root->set_active(false);
    set_buttons(true);
}

Routine SC_Manager::RPU_RateUsWait() {
    PrefsStore::SetBool(keys::isShowRateUs, false);
    ShowRateUs = false;
    co_await wait_real_seconds(1);
    if (RPU_Root) RPU_Root->set_active(false);
    set_buttons(true);
    // In a level there is no menu to open the store page: the prompt opens it itself.
    if (auto* menu = world().find_object_of_type<MMController>()) {
        menu->Rate();
    } else {
        Application::open_url(Application::links().store_page);
        Analytics::LogEvent("MainMenuEvents", "ButtonClick", "RateUs");
    }
}

void SC_Manager::bind(OperationTable<SC_Manager>& ops) {
    ops.add("RateUsPanelEvent", &SC_Manager::RateUsPanelEvent)
        .add("RPU_NotNow", &SC_Manager::RPU_NotNow)
        .add("RPU_RateUS", &SC_Manager::RPU_RateUS)
        .add("RPU_NotNowWait", &SC_Manager::RPU_NotNowWait)
        .add("RPU_RateUsWait", &SC_Manager::RPU_RateUsWait);
}

}  // namespace sr

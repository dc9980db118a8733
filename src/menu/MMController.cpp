/*
 * Moves the player between the menu screens and on into a level. A typical button handler, reached
 * by name through bind, starts the leaving animations and then a routine that swaps the panels
 * between fade toggles. show_screen is the shared step that leaves one screen active with its
 * matching cameras. The player's picks are kept in levelIndex and LevelToloadAfterCarSelect; the
 * loading paths check them and do nothing without one, so they must be set first. Plain panels go
 * through helpers that ignore an empty reference, while animated items must carry PlayUIAnim.
 */
#include "menu/MMController.h"

#include "fx/PlayUIAnim.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "services/AdsManager.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"
#include "platform/core/References.h"

namespace sr {

namespace {

void toggle_panel(const Ref<GameObject>& g) {
    if (!g) return;
    if (auto* anim = g->get_component<PanelAnimation>()) anim->toggle();
}

}  // namespace

// --- shared steps ----------------------------------------------------------------------

void MMController::fade() {
    // Each call flips the panel, so a routine has to call this an even number of times to leave it
    // as it was: two for a plain change, four when the loading overlay is both raised and lifted.
    toggle_panel(FadePanel);
}

void MMController::loading_on(bool on) {
    set_on(loading, on);
}

void MMController::set_on(const Ref<GameObject>& g, bool on) {
    if (g) g->set_active(on);
}

// A panel that is already open is not played again, and is passed over before the PlayUIAnim
// check. An empty entry, or a closed item without PlayUIAnim, throws ContentFault at once, leaving
// the items after it unplayed.
void MMController::enter(const std::vector<Ref<GameObject>>& items) {
    for (const Ref<GameObject>& item : items) {
        auto* panel = item ? item->get_component<PanelAnimation>() : nullptr;
        if (panel && panel->is_open()) continue;
        auto* anim = item ? item->get_component<PlayUIAnim>() : nullptr;
        if (!anim) throw ContentFault("menu item without PlayUIAnim");
        // Each item waits its own delay, so one call can bring the list in staggered.
        anim->invoke("PlayAnim", anim->delay);
    }
}

// Mirror of enter: closed panels are passed over, so what gets played is the open ones and the
// items with no PanelAnimation at all.
void MMController::leave(const std::vector<Ref<GameObject>>& items) {
    for (const Ref<GameObject>& item : items) {
        auto* panel = item ? item->get_component<PanelAnimation>() : nullptr;
        if (panel && !panel->is_open()) continue;
        auto* anim = item ? item->get_component<PlayUIAnim>() : nullptr;
        if (!anim) throw ContentFault("menu item without PlayUIAnim");
        anim->invoke("PlayAnim", anim->delay);
    }
}

void MMController::show_screen(const Ref<GameObject>& screen) {
    // The target is left out of this pass, because switching it off and on again would disturb a
    // screen that is already showing. An empty screen hides all seven panels.
    for (const Ref<GameObject>* s :
         {&MMPanel, &CarSelectPanel, &characterpanel, &modesSelection, &levelspanel,
          &Challenginglevelselection, &Nightlevelselection})
        if (*s && !(screen && s->get() == screen.get())) set_on(*s, false);
    set_on(screen, true);
    // The car and its camera go with car selection alone, and the garage camera with everything
    // else: for MMPanel, garage is false, so CarCAmera goes off and cameraGarage3d comes on.
    bool garage = screen && CarSelectPanel && screen.get() == CarSelectPanel.get();
    set_on(CARSelectedobj, garage);
    set_on(CarCAmera, garage);
    set_on(cameraGarage3d, !garage);
    // Showing any other screen turns the particles off and closes the mode items, so a route out
    // of mode selection need not do it itself.
    if (!(screen && modesSelection && screen.get() == modesSelection.get())) {
        set_on(cameraParticle, false);
        set_modes_open(false);
    }
}

// Sets the state outright instead of toggling it, so a repeat call with the same value does not
// flip the items.
void MMController::set_modes_open(bool open) {
    for (const Ref<GameObject>& item : ModeselectionItems)
        if (item)
            if (auto* anim = item->get_component<PanelAnimation>()) anim->set_open(open);
}

void MMController::interstitial(AdPlacement p) {
    if (AdsManager::Instance) AdsManager::Instance->SHOW_INTERTITIAL(p);
}

void MMController::sound() {
    if (!Button_Sound) return;
    if (auto* source = get_component<AudioSource>()) source->play_one_shot(Button_Sound);
}

// --- lifecycle -------------------------------------------------------------------------

void MMController::on_enable() {
    MMC = *this;
}

void MMController::Start_MainMenu() {
    Time::set_time_scale(1);
    LevelsUnlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
    // The claim panel is toggled, not opened, so a second call while the stored flag is still 0
    // flips it back.
    if (PrefsStore::GetInt(keys::ClaimReward) == 0) toggle_panel(ClaimReawardPanel);
}

void MMController::start() {
    if (AdsManager::Instance) AdsManager::Instance->SHOW_BANNER(AdPlacement::MainMenu);
    AudioListener::set_volume(1);
    LevelsUnlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
    menu_start_buttons();
    if (DirectLs_new)
        direct_mode_entry();
    else
        enter(MMItems);
    menu_start_highlight_and_scroll();
    start_routine(Daily_Delay());
    UpdateCoins();
    // The quality buttons show the stored choice.
    bool high = PrefsStore::GetInt(keys::Graphics) != 0;
    // The button for the current choice is the one greyed out: a stored 0 leaves lowQ unpressable
    // and highQ pressable.
    if (lowQ) lowQ->set_interactable(high);
    if (highQ) highQ->set_interactable(!high);
}

void MMController::update() {
    snap_level_pages();
    update_dots();
}

// --- navigator handlers ----------------------------------------------------------------

void MMController::PlayButton() {
    Analytics::LogEvent("MainMenuEvents", "ButtonClick", "Play");
    sound();
    // MM waits a second before its first fade and reaches car selection after 7 s; Play sends
    // MMItems out first and gets there in 4 s.
    start_routine(MM());
}

void MMController::Play() {
    Analytics::LogEvent("MainMenuEvents", "ButtonClick", "Play");
    sound();
    leave(MMItems);
    start_routine(MMtoCarsel());
}

void MMController::carseltocharsel() {
    leave(CSItems);
    sound();
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "CharacterSelect");
    start_routine(CarToChar());
}

void MMController::charseltolevelsel() {
    leave(DSItems);
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "LevelSelection");
    sound();
    start_routine(CharTolvl());
}

void MMController::Startlevel() {
    // An index of 0 or less means there is no level to start, so the press is ignored.
    if (*levelIndex > 0) start_routine(LoadingLevel());
}

void MMController::back_car() {
    leave(CSItems);
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "Back_CarSelection");
    start_routine(Backmm());
}

void MMController::back_char() {
    leave(DSItems);
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "Back_CharacterSelection");
    start_routine(Backcar());
}

void MMController::back_lvl() {
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "Back_LevelSelection");
    // There is no leave step here: the level panel stays up until show_screen hides it a second
    // later.
    start_routine(Backchar());
}

void MMController::back_from_modeSelection() {
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "Back_ModeSelection");
    // Closed right away, so the items are already shutting during the second before show_screen,
    // which would close them anyway.
    set_modes_open(false);
    start_routine(Backmodeselection());
}

void MMController::BackToMMfromLeveltypePanel() {
    sound();
    start_routine("LYToMM");
}

// Only the name is stored for now; the scene itself loads when StartStuntLevel is called later,
// with car selection in between.
void MMController::SelectLevelType(std::string Lt) {
    sound();
    *LevelToloadAfterCarSelect = std::move(Lt);
    start_routine(LevelTypeToCarSelct());
}

void MMController::BackFromLevelToCarSelection() {
    sound();
    start_routine(CarToLt());
}

void MMController::StartStuntLevel() {
    sound();
    start_routine("LoadStuntLevel");
}

void MMController::StartStuntArena(std::string scene) {
    *LevelToloadAfterCarSelect = std::move(scene);
    // The name has to be stored first, since LoadStuntLevel gives up on an empty one.
    StartStuntLevel();
}

// Swaps at once with no fade or wait, unlike LYToMM, which leads to the same panel.
void MMController::BackToMM() {
    sound();
    show_screen(MMPanel);
    enter(MMItems);
}

void MMController::ShowModes() {
    sound();
    show_screen(modesSelection);
    set_on(cameraParticle, true);
    set_modes_open(true);
}

// --- transition routines ---------------------------------------------------------------

Routine MMController::MM() {
    // Timeline from the press: fade at 1 s, main panel swapped for the loading overlay at 2,
    // interstitial at 4, fade at 6, car selection at 7. The overlay is up before the ad is asked
    // for, so the menu is already out of sight by then.
    co_await wait_seconds(1);
    fade();
    co_await wait_seconds(1);
    loading_on(true);
    set_on(MMPanel, false);
    fade();
    co_await wait_seconds(2);
    interstitial(AdPlacement::MidScene1);
    co_await wait_seconds(2);
    fade();
    co_await wait_seconds(1);
    fade();
    show_screen(CarSelectPanel);
    enter(CSItems);
    loading_on(false);
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "CharacterSelect");
    Analytics::LogEvent("MainMenuEvents", "ButtonClicked", "PlayButton");
}

Routine MMController::MMtoCarsel() {
    fade();
    co_await wait_seconds(1);
    fade();
    loading_on(true);
    set_on(MMPanel, false);
    interstitial(AdPlacement::MidScene1);
    co_await wait_seconds(2);
    fade();
    co_await wait_seconds(1);
    fade();
    show_screen(CarSelectPanel);
    enter(CSItems);
    loading_on(false);
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "CarSelect");
}

Routine MMController::CarToChar() {
    fade();
    co_await wait_seconds(1);
    fade();
    loading_on(true);
    // Hidden by hand because show_screen does not run until 3 s later, and the car and its panel
    // would stay active behind the loading overlay until then.
    set_on(CarSelectPanel, false);
    set_on(CarCAmera, false);
    set_on(CARSelectedobj, false);
    // Something must look at the world, or the renderer shows its title card behind the menu.
    set_on(cameraGarage3d, true);
    interstitial(AdPlacement::MidScene2);
    co_await wait_seconds(2);
    fade();
    co_await wait_seconds(1);
    loading_on(false);
    show_screen(characterpanel);
    enter(DSItems);
    fade();
}

Routine MMController::CharTolvl() {
    fade();
    co_await wait_seconds(1);
    fade();
    loading_on(true);
    // Level selection appears 4 s after the press: 1 before the overlay, 2 after asking for the ad
    // and 1 for the closing fade.
    set_on(characterpanel, false);
    interstitial(AdPlacement::SelectionScene);
    co_await wait_seconds(2);
    fade();
    co_await wait_seconds(1);
    loading_on(false);
    show_screen(levelspanel);
    fade();
    Analytics::LogEvent("LevelDesignEvents", "ButtonClick", "LevelSelection");
}

Routine MMController::LoadingLevel() {
    fade();
    co_await wait_seconds(1);
    fade();
    set_on(MMPanel, false);
    // The overlay is not taken down again in this routine; it covers the menu until scene 2 is
    // loaded 4 s later.
    loading_on(true);
    co_await wait_seconds(2);
    interstitial(AdPlacement::Gameplay);
    co_await wait_seconds(2);
    SceneManager::load_scene(2);
    Analytics::LogEvent("MainMenuEvents", "ButtonClicked", "LevelSelection");
}

Routine MMController::LoadStuntLevel() {
    // Before any SelectLevelType there is no name and nothing to load: leave the menu as it
    // is rather than behind a loading overlay that never goes away.
    if (LevelToloadAfterCarSelect->empty()) co_return;
    fade();
    co_await wait_seconds(1);
    fade();
    loading_on(true);
    co_await wait_seconds(1);
    SceneManager::load_scene(*LevelToloadAfterCarSelect);
}

Routine MMController::Backmm() {
    fade();
    co_await wait_seconds(1);
    // The back routes swap screens between two fade toggles, with no loading overlay and no ad, so
    // they take 1 s.
    show_screen(MMPanel);
    enter(MMItems);
    fade();
}

Routine MMController::Backcar() {
    fade();
    co_await wait_seconds(1);
    show_screen(CarSelectPanel);
    fade();
    enter(CSItems);
}

Routine MMController::Backchar() {
    fade();
    co_await wait_seconds(1);
    // The select button is turned off on the way out, so it is not still pressable from this visit
    // when the levels are next shown.
    if (selectLevel)
        if (auto* b = selectLevel->get_component<Button>()) b->set_interactable(false);
    show_screen(characterpanel);
    enter(DSItems);
    fade();
}

Routine MMController::Backmodeselection() {
    fade();
    co_await wait_seconds(1);
    set_on(cameraParticle, false);
    // child(0) needs at least one child, so the count is checked first.
    if (cameraParticle && cameraParticle->transform().child_count() > 0)
        cameraParticle->transform().child(0).game_object().set_active(false);
    show_screen(characterpanel);
    enter(DSItems);
    fade();
}

Routine MMController::LYToMM() {
    fade();
    co_await wait_seconds(1);
    show_screen(MMPanel);
    enter(MMItems);
    fade();
}

Routine MMController::LevelTypeToCarSelct() {
    fade();
    co_await wait_seconds(1);
    show_screen(CarSelectPanel);
    enter(CSItems);
    fade();
}

Routine MMController::CarToLt() {
    fade();
    co_await wait_seconds(1);
    show_screen(CarSelectPanel);
    enter(CSItems);
    fade();
}

// --- operations ------------------------------------------------------------------------

void MMController::bind(OperationTable<MMController>& ops) {
    // These names are matched as text, for example by start_routine("LYToMM") above, so a changed
    // string has to be changed at its callers too.
    ops.add("PlayButton", &MMController::PlayButton)
        .add("Play", &MMController::Play)
        .add("carseltocharsel", &MMController::carseltocharsel)
        .add("charseltolevelsel", &MMController::charseltolevelsel)
        .add("Startlevel", &MMController::Startlevel)
        .add("back_car", &MMController::back_car)
        .add("back_char", &MMController::back_char)
        .add("back_lvl", &MMController::back_lvl)
        .add("back_from_modeSelection", &MMController::back_from_modeSelection)
        .add("BackToMMfromLeveltypePanel", &MMController::BackToMMfromLeveltypePanel)
        .add("SelectLevelType", &MMController::SelectLevelType)
        .add("BackFromLevelToCarSelection", &MMController::BackFromLevelToCarSelection)
        .add("StartStuntLevel", &MMController::StartStuntLevel)
        .add("StartStuntArena", &MMController::StartStuntArena)
        .add("BackToMM", &MMController::BackToMM)
        .add("ShowModes", &MMController::ShowModes)
        .add("ShowLevelPage", &MMController::ShowLevelPage)
        .add("Start_MainMenu", &MMController::Start_MainMenu)
        .add("Game_modeSelection", &MMController::Game_modeSelection)
        .add("Selectedlvl", &MMController::Selectedlvl)
        .add("UnlockedLevelsTestiing", &MMController::UnlockedLevelsTestiing)
        .add("UnlockedTestiingChallenging", &MMController::UnlockedTestiingChallenging)
        .add("UpdateCoins", &MMController::UpdateCoins)
        .add("ClaimReward", &MMController::ClaimReward)
        .add("ShowRewardedAd", &MMController::ShowRewardedAd)
        .add("RwardedComplete", &MMController::RwardedComplete)
        .add("RewardComplete", &MMController::RewardComplete)
        .add("Settings", &MMController::Settings)
        .add("LowQ", &MMController::LowQ)
        .add("HighQ", &MMController::HighQ)
        .add("ExitPopup", &MMController::ExitPopup)
        .add("quit", &MMController::quit)
        .add("ExitFromMain", &MMController::ExitFromMain)
        .add("Rate", &MMController::Rate)
        .add("OpenRating", &MMController::OpenRating)
        .add("More", &MMController::More)
        .add("PrivacyPolicy", &MMController::PrivacyPolicy)
        .add("adsTundrafox", &MMController::adsTundrafox)
        .add("adsBrixhollow", &MMController::adsBrixhollow)
        // Routines started by name.
        .add("LYToMM", &MMController::LYToMM)
        .add("LoadStuntLevel", &MMController::LoadStuntLevel)
        .add("GiveReward", &MMController::GiveReward);
}

namespace {
// What it needs from the scene to act; the rest it reads behind a null check.
const bool kReferencesDeclared = declare_references<MMController>([](const MMController& c, ReferenceCheck& r) {
    // The cameras can be absent from this list because set_on ignores an empty reference; add an
    // entry when new code cannot do without the object it uses.
    r.need("MMPanel", c.MMPanel);
    r.need("CarSelectPanel", c.CarSelectPanel);
    r.need("characterpanel", c.characterpanel);
    r.need("modesSelection", c.modesSelection);
    r.need("levelspanel", c.levelspanel);
    r.need("selectLevel", c.selectLevel);
    r.need("loading", c.loading);
    r.need("FadePanel", c.FadePanel);
    r.need("ClaimReawardPanel", c.ClaimReawardPanel);
    r.need("Dailyrew", c.Dailyrew);
    r.need("SettingsPanel", c.SettingsPanel);
    r.need("exitPanel", c.exitPanel);
    // An empty entry inside MMItems makes enter throw, so the list has to be complete for the main
    // menu to come up.
    r.need("MMItems", c.MMItems);
    r.need("allLevels", c.allLevels);
});
}  // namespace

}  // namespace sr

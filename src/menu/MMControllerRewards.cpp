// MMController: coin displays, the welcome reward, rewarded videos, the level-unlock
// reward, settings, the exit popup and the links.

#include "menu/MMController.h"

#include "menu/Rating.h"
#include "menu/exit.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/Application.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "state/Analytics.h"
#include "state/PrefsStore.h"

namespace sr {

namespace {

void toggle_panel(const Ref<GameObject>& g) {
    if (!g) return;
    if (auto* anim = g->get_component<PanelAnimation>()) anim->toggle();
}

}  // namespace

// Shows the stored balance, so a caller must store new coins before calling this.
void MMController::UpdateCoins() {
    std::string coins = std::to_string(PrefsStore::GetInt(keys::Coins));
    for (const Ref<Text>& t : coinText)
        if (t) t->set_text(coins);
}

// A panel still shrinking has progress above 0 and counts as open, so Daily_Delay holds back until
// the closing animation has finished. A missing panel or animation counts as closed.
bool MMController::welcome_open() const {
    auto* anim = ClaimReawardPanel ? ClaimReawardPanel->get_component<PanelAnimation>() : nullptr;
    return anim && ClaimReawardPanel->active_in_hierarchy() &&
           (anim->is_open() || anim->progress() > 0);
}

Routine MMController::Daily_Delay() {
    co_await wait_seconds(0.85);
    // One prompt at a time: the daily offer waits for the welcome panel to close.
    while (welcome_open()) co_await wait_seconds(0.1);
    set_on(Dailyrew, true);
}

// Pays once however often the button is pressed while the panel closes, and the flag and
// the coins are stored together, so no stop between them leaves one without the other.
void MMController::ClaimReward() {
    // Closing comes before the paid test, so a press after the reward was paid still closes the
    // panel.
    if (auto* anim =
            ClaimReawardPanel ? ClaimReawardPanel->get_component<PanelAnimation>() : nullptr)
        anim->close();
    if (PrefsStore::GetInt(keys::ClaimReward) != 0) return;
    // A balance of 250 becomes 1250; the saturating sum keeps one near the integer limit from
    // wrapping round to a negative number.
    PrefsStore::SetInts(
        {{keys::ClaimReward.name, 1}, {keys::Coins.name, saturating_add(PrefsStore::GetInt(keys::Coins), 1000)}});
    UpdateCoins();
}

void MMController::ShowRewardedAd() {
    AdMediation& sdk = world().service_or_add<AdMediation>();
    // The manager is tested first because the branch calls through it. This menu is passed as the
    // listener, and no coins are paid here: they follow from RewardedVideoComplete.
    if (AdsManager::Instance && sdk.is_rewarded_video_available(to_int(AdPlacement::onReward))) {
        AdsManager::Instance->CallRewardedAd(this);
        Analytics::LogEvent("MainMenuEvents", "ButtonClick", "WatchVideo");
    } else {
        // With no video to show, the offer is swapped for the popup.
        set_on(video_popup, true);
        set_on(RewardedVideo, false);
        Analytics::LogEvent("MainMenuEvents", "AllCoins2xClicked", "AdFailed");
    }
}

void MMController::RewardedVideoComplete() {
    // The video may end after this menu was left: pay only a menu that is loaded.
    if (auto* menu = world().find_object_of_type<MMController>()) menu->RwardedComplete();
}

void MMController::RwardedComplete() {
    // The routine is started by name, so renaming GiveReward means changing this string too.
    start_routine("GiveReward");
}

Routine MMController::GiveReward() {
    // The coins are stored before the display is refreshed and before the wait, so stopping the
    // routine during the wait loses nothing.
    PrefsStore::AddInt(keys::Coins, 200);
    UpdateCoins();
    log_debug("rewarded video paid 200 coins");
    co_await wait_seconds(0.15);
}

void MMController::RewardComplete() {
    // Stops once every level button is open, so the stored count is not raised past the list by
    // this reward.
    if (LevelsUnlocked >= static_cast<int>(allLevels.size())) return;
    int before = PrefsStore::GetInt(keys::LevelsUnlocked);
    log_debug("levels unlocked before reward: ", before);
    PrefsStore::SetInt(keys::LevelsUnlocked, before + 1);
    // Read back so that the field follows the store. With 4 stored, the count becomes 5 and
    // indices 0 to 4, levels 1 to 5, are opened.
    LevelsUnlocked = PrefsStore::GetInt(keys::LevelsUnlocked);
    make_levels_interactable(0, LevelsUnlocked);
    log_debug("levels unlocked after reward: ", LevelsUnlocked);
}

// --- settings --------------------------------------------------------------------------

void MMController::Settings() {
    toggle_panel(SettingsPanel);
}

// The button of the current choice is disabled and the other enabled, so the pair also shows which
// quality is set. Only the preference changes here: 0 for low, 1 for high.
void MMController::LowQ() {
    PrefsStore::SetInt(keys::Graphics, 0);
    if (lowQ) lowQ->set_interactable(false);
    if (highQ) highQ->set_interactable(true);
}

void MMController::HighQ() {
    PrefsStore::SetInt(keys::Graphics, 1);
    if (lowQ) lowQ->set_interactable(true);
    if (highQ) highQ->set_interactable(false);
}

// --- exit ------------------------------------------------------------------------------

void MMController::ExitPopup() {
    // The popup is switched on before the interstitial is requested, so it does not depend on an
    // ad being shown.
    set_on(exitPanel, true);
    Analytics::LogEvent("MainMenuEvents", "ButtonClick", "Quit");
    interstitial(AdPlacement::AppExit);
}

void MMController::quit() {
    Application::quit();
}

void MMController::ExitFromMain() {
    // Leaving is handed to the scene's exit object; without one the press does nothing.
    if (auto* e = world().find_object_of_type<exit>()) e->Exit();
}

// --- links -----------------------------------------------------------------------------

void MMController::Rate() {
    sound();
    // Stored before the link opens, so the choice is already recorded when the player leaves for
    // the store page.
    PrefsStore::SetBool(keys::isShowRateUs, false);
    Application::open_url(Application::links().store_page);
    Analytics::LogEvent("MainMenuEvents", "ButtonClick", "RateUs");
}

void MMController::OpenRating() {
    sound();
    // Unlike Rate, this leaves isShowRateUs untouched and logs no event itself.
    if (auto* rating = world().find_object_of_type<Rating>(true)) rating->Open();
}

void MMController::More() {
    sound();
    Application::open_url(Application::links().developer_page);
    Analytics::LogEvent("MainMenuEvents", "ButtonClick", "MoreApps");
}

// This link and the two below play the sound and open the page but, unlike Rate and More, log no
// analytics event.
void MMController::PrivacyPolicy() {
    sound();
    Application::open_url(Application::links().privacy_policy);
}

void MMController::adsTundrafox() {
    sound();
    Application::open_url(Application::links().tundrafox_page);
}

void MMController::adsBrixhollow() {
    sound();
    Application::open_url(Application::links().brixhollow_page);
}

}  // namespace sr

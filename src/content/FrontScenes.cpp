// The splash and the main menu.
#include "content/SceneBuilders.h"
#include "fx/Env.h"
#include "menu/MMController.h"
#include "menu/MenuKit.h"
#include "menu/MenuScene.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiArt.h"
#include "services/AdsManager.h"
#include "services/CallAds.h"
#include "services/LOcalNotification.h"
#include "state/SaveNotice.h"

namespace sr {

// The splash: the once-per-run services, then on to the game.
void build_splash_scene(World& w, Scene&) {
    w.create_object("AdsManager").add_component<AdsManager>();
    auto& reminder = w.create_object("LocalNotification").add_component<LOcalNotification>();
    reminder.title = "Skyramp";
    reminder.content = "Your ramps are waiting. Come back and beat the clock!";
    // The scenery object that lives once per run.
    w.create_object("Env").add_component<Env>();
    build_splash_overlay(w);
}

void build_main_menu_scene(World& w, Scene&) {
    MMController& mm = build_main_menu(w);
    SaveNotice::add_to(w);  // says when progress could not be saved yet
    // What a video pays, shown on the FREE COINS button's top edge, inside the screen.
    if (GameObject* video = mm.RewardedVideo.get()) {
        GameObject& badge =
            menu_kit::element(w, video->transform(), "FreeCoinsReward", {0.85f, 1.0f}, {80, 30});
        badge.add_component<Image>().set_color({0.2f, 0.65f, 0.95f, 1});
        badge.get_component<Image>()->raycast_target = false;
        badge.get_component<Image>()->sprite = ui_art::kPanel;
        Text& reward =
            menu_kit::text(w, badge.transform(), "Amount", "+200", {0.5f, 0.5f}, {56, 30}, 20);
        reward.game_object().get_component<RectTransform>()->set_anchored_position({12, 0});
        menu_kit::coin_icon(w, badge.transform(), {0, 0.5f}, 22, {14, 0});
        reward.raycast_target = false;
        badge.add_component<CallAds>().rewardText = reward;
    }
}

}  // namespace sr

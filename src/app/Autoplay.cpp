#include "app/Autoplay.h"

#include <stdexcept>

#include "app/Autopilot.h"
#include "content/VehicleCatalog.h"
#include "garage/Carselection.h"
#include "garage/Charsel.h"
#include "level/UIController.h"
#include "platform/core/ContentFault.h"
#include "platform/core/Log.h"
#include "platform/input/PointerInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/ClickProbe.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/UiSystem.h"
#include "state/PrefsStore.h"

namespace sr {

std::vector<int> Autoplay::parse_levels(const std::string& text) {
    std::vector<int> out;
    if (text.empty()) return out;
    auto number = [&](const std::string& s) {
        std::size_t used = 0;
        int v = 0;
        try {
            v = std::stoi(s, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != s.size() || v < 1 || v > 30)
            throw std::invalid_argument("level \"" + s + "\" is not a number from 1 to 30");
        return v;
    };
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t comma = text.find(',', from);
        std::string part =
            text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (auto dash = part.find('-'); dash != std::string::npos && dash > 0) {
            int a = number(part.substr(0, dash)), b = number(part.substr(dash + 1));
            if (b < a) throw std::invalid_argument("range \"" + part + "\" runs backwards");
            for (int i = a; i <= b; ++i) out.push_back(i);
        } else {
            out.push_back(number(part));
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

bool Autoplay::visible(const GameObject& g) const {
    if (!g.active_in_hierarchy()) return false;
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        if (const PanelAnimation* p = t->game_object().get_component<PanelAnimation>())
            if (!p->is_open()) return false;
        if (const CanvasGroup* c = t->game_object().get_component<CanvasGroup>())
            if (c->alpha <= 0.01f) return false;
    }
    return true;
}

// Only what a player can see: an active button none of whose panels is closed or faded out.
bool Autoplay::press(const std::string& name, bool again) {
    GameObject* g = world().find(name);
    if (!g || !g->get_component<Button>()) return false;
    // The same button again only once its panel has had time to move on.
    const double now = world().time().unscaled_time;
    if (!again && name == last_pressed_ && now - last_press_at_ < 8) return false;
    if (!visible(*g)) return false;
    // A real click at the button's middle, through the hit test.
    ClickAim aim = ClickProbe(world()).aim(name);
    if (!aim.ok()) return false;
    world().service_or_add<PointerInjector>().click(aim.point);
    last_pressed_ = name;
    last_press_at_ = now;
    wait_until_ = world().time().unscaled_time + 2;  // let the panel's transition run
    return true;
}

// Steps the carousel to the wanted item and buys it when it is locked; false when there is
// nothing to do here (the carousel is not up, or the item is shown and owned: its continue
// button comes next).
template <class Carousel>
bool Autoplay::choose(Choice& c, int items, const char* what) {
    if (c.want == 0 || c.done) return false;
    Carousel* carousel = world().find_object_of_type<Carousel>();
    if (!carousel || !visible(carousel->game_object())) return false;
    if (c.fallback == 0)
        c.fallback = PrefsStore::GetInt(carousel->rules().choice) + 1;  // stored 0-based
    if (c.want < 1 || c.want > items) {
        log_warning("autoplay: there is no ", what, " ", c.want, "; keeping ", c.fallback);
        c.cannot_buy = true;
        c.want = c.fallback;
    }
    const int target = c.cannot_buy ? c.fallback : c.want;
    if (carousel->CharSelected < target) return press("CSright", true);
    if (carousel->CharSelected > target) return press("CSleft", true);
    if (!carousel->locked(target)) {
        c.done = true;
        return false;
    }
    if (GameObject* notice = carousel->NotEnoughCoins.get(); notice && visible(*notice)) {
        log_warning("autoplay: not enough coins for ", what, " ", target, "; keeping ", c.fallback);
        c.cannot_buy = true;
        return true;
    }
    const Ref<GameObject>& buy = at(carousel->Character_BuyButton, target - 1, "buy buttons");
    if (GameObject* b = buy.get(); b && press(b->name(), true)) {
        log_info("autoplay: bought ", what, " ", target);
        return true;
    }
    return false;
}

void Autoplay::attempt_failed(int level) {
    if (++failures_ < kMaxAttempts) return;
    log_warning("autoplay: level ", level, " given up after ", kMaxAttempts, " failed attempts");
    gave_up_.push_back(level);
    failures_ = 0;
    revived_ = false;
    level_in_play_ = 0;
    ++next_;
}

void Autoplay::frame_begin() {
    World& w = world();
    if (done_ || w.load_pending()) return;
    if (w.time().unscaled_time < wait_until_) return;
    if (&w.active_scene() != scene_) {  // a new scene: a new level run, or the menu again
        // A level left without its result panel (the pause menu's restart) was a failed try.
        if (scene_ && level_in_play_ != 0 && !result_handled_) {
            attempt_failed(level_in_play_);
            if (next_ >= levels_.size() && !levels_.empty()) {
                done_ = true;
                w.request_quit();
                return;
            }
        }
        scene_ = &w.active_scene();
        result_handled_ = false;
        pending_.clear();
    }
    const std::string& scene = w.active_scene().name();
    if (scene == "MainMenu") in_menu();
    if (scene == "Gameplay") in_level();
}

void Autoplay::in_menu() {
    World& w = world();
    if (auto* pilot = w.service<Autopilot>()) pilot->set_enabled(false);
    if (levels_.empty()) levels_.push_back(PrefsStore::GetInt(keys::LevelsUnlocked));
    if (next_ >= levels_.size()) {
        done_ = true;
        w.request_quit();
        return;
    }
    const double now = w.time().unscaled_time;
    if (menu_since_ < 0) menu_since_ = now;
    wait_until_ = now + 0.5;  // one press at a time, as a player taps
    const int level = levels_[next_];
    // Prompts first (the welcome reward is claimed), then the deepest panel that is open.
    for (const char* prompt : {"ClaimReward", "CongoOk", "VideoOk", "CloseDaily", "NotNowRating",
                               "RPU_NotNowButton", "QuitNo", "ExitNo"})
        if (press(prompt)) return;
    if (choose<Carselection>(vehicle_, kVehicleCount, "vehicle") ||
        choose<Charsel>(driver_, kDriverCount, "driver"))
        return;
    if (level_chosen_ && press("selectLevel")) {
        level_chosen_ = false;
        menu_since_ = -1;
        return;
    }
    if (press("Level" + std::to_string(level))) {
        level_chosen_ = true;
        return;
    }
    const char* mode = level <= 10 ? "EasyMode" : level <= 20 ? "ChallengingMode" : "NightMode";
    for (const char* step : {"Levels", mode, "GoButton", "StartLevel_button", "PlayButton"})
        if (press(step)) return;
    // A level the player has not unlocked cannot be picked: it is skipped, as a player would.
    if (GameObject* button = w.find("Level" + std::to_string(level)))
        if (Button* b = button->get_component<Button>();
            b && !b->interactable() && now - menu_since_ > 30) {
            log_warning("autoplay: level ", level, " is locked; skipped");
            ++next_;
            menu_since_ = -1;
            return;
        }
    // A menu without its panels (a stripped-down scene) is left the way the level button
    // leaves it: "LevelNo" set and the level loaded.
    if (!w.find("PlayButton") && now - menu_since_ > 60) {
        log_warning("autoplay: the menu offers no way to level ", level, "; loading it");
        PrefsStore::SetInt(keys::LevelNo, level);
        menu_since_ = -1;
        w.load_scene(2);
    }
}

void Autoplay::in_level() {
    World& w = world();
    auto* ui = w.find_object_of_type<UIController>();
    if (!ui) return;
    auto& pilot = w.service_or_add<Autopilot>();
    const int level = PrefsStore::GetInt(keys::LevelNo);
    if (level_in_play_ == 0) level_in_play_ = level;
    if (!pilot.enabled) pilot.set_enabled(true);
    // A prompt over the result panel (the rate prompt) is answered first, as a player would,
    // and the result's button is pressed once nothing covers it.
    if (press("RPU_NotNowButton")) return;
    if (!pending_.empty()) {
        if (press(pending_)) pending_.clear();
        return;
    }
    if (result_handled_) return;
    // The mission brief's OK, as a player starts the level (and sits through the tutorial).
    if (press("BriefOk") || press("MidBriefOk")) return;
    if (ui->LevelCompleteP && ui->LevelCompleteP->active_in_hierarchy()) {
        result_handled_ = true;
        pilot.set_enabled(false);
        revived_ = false;
        failures_ = 0;
        ++next_;
        level_in_play_ = 0;
        wait_until_ = w.time().unscaled_time + 1;
        if (next_ >= levels_.size()) {
            done_ = true;
            w.request_quit();
        } else if (levels_[next_] == level) {  // "LevelNo" has moved on to the next one
            pending_ = "NextButton";
        } else {
            pending_ = "MenuButton";
        }
        return;
    }
    if (ui->LevelFailedP && ui->LevelFailedP->active_in_hierarchy()) {
        result_handled_ = true;
        pilot.set_enabled(false);
        wait_until_ = w.time().unscaled_time + 1;
        attempt_failed(level);
        if (level_in_play_ == 0) {  // given up: on to the next level from the menu
            if (next_ >= levels_.size()) {
                done_ = true;
                w.request_quit();
            } else {
                pending_ = "MenuButton";
            }
            return;
        }
        if (!revived_ && press("ReviveButton")) {
            revived_ = true;
            return;
        }
        revived_ = false;
        pending_ = "RestartButton";
    }
}

}  // namespace sr

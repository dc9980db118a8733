#include "app/Autoplay.h"

#include <stdexcept>

#include "app/Autopilot.h"
#include "level/UIController.h"
#include "platform/core/Log.h"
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
        std::string part = text.substr(from, comma == std::string::npos ? std::string::npos
                                                                        : comma - from);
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

bool Autoplay::press(const char* name) {
    return UiSystem::press_button(name);
}

void Autoplay::frame_begin() {
    World& w = world();
    if (done_ || w.load_pending()) return;
    if (w.time().unscaled_time < wait_until_) return;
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
    // The welcome reward first, when it is offered.
    if (press("ClaimRewardButton") || press("ClaimButton")) {
        wait_until_ = w.time().unscaled_time + 1;
        return;
    }
    // The menu hands the level on by "LevelNo"; until its panels take the level choice from
    // here, the choice goes in the way the level button stores it.
    const int level = levels_[next_];
    PrefsStore::SetInt(keys::LevelNo, level);
    log_info("autoplay: level ", level);
    w.load_scene(2);
}

void Autoplay::in_level() {
    World& w = world();
    auto* ui = w.find_object_of_type<UIController>();
    if (!ui) return;
    auto& pilot = w.service_or_add<Autopilot>();
    const int level = PrefsStore::GetInt(keys::LevelNo);
    if (level_in_play_ == 0) level_in_play_ = level;
    if (!pilot.enabled) pilot.set_enabled(true);
    if (ui->LevelCompleteP && ui->LevelCompleteP->active_in_hierarchy()) {
        pilot.set_enabled(false);
        revived_ = false;
        ++next_;
        level_in_play_ = 0;
        wait_until_ = w.time().unscaled_time + 1;
        if (next_ >= levels_.size()) {
            done_ = true;
            w.request_quit();
        } else if (levels_[next_] == level) {  // "LevelNo" has moved on to the next one
            press("NextButton");
        } else {
            press("MenuButton");
        }
        return;
    }
    if (ui->LevelFailedP && ui->LevelFailedP->active_in_hierarchy()) {
        pilot.set_enabled(false);
        wait_until_ = w.time().unscaled_time + 1;
        if (!revived_ && press("ReviveButton")) {
            revived_ = true;
            return;
        }
        revived_ = false;
        press("RestartButton");
    }
}

}  // namespace sr

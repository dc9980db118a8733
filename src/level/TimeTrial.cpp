/*
 * Times a run in fixed steps from release to finish, gathers checkpoint splits and ghost poses on
 * the way, and files the result once the completion panel is up. fixed_update moves the run
 * forward, while update handles what goes by frames: drift payouts, the split label's time on
 * screen and the filing. Both work on the shared run_, where a negative release or finish means
 * "not yet". start builds the labels and buttons; a missing label is skipped and the timing goes
 * on without it.
 */
#include "level/TimeTrial.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "level/GameManagerScript.h"
#include "level/UIController.h"
#include "level/countdown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/LocalTime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiArt.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {

namespace {
// A reference to nothing counts as inactive, and so does an object whose parent is switched off.
bool active(const Ref<GameObject>& g) {
    const GameObject* o = g.get();
    return o && o->active_in_hierarchy();
}

Text& make_label(World& w, GameObject& parent, const char* name, Vec2 anchor, Vec2 size, int font) {
    GameObject& g = w.create_object(name, &parent.transform());
    g.add_component<RectTransform>().place(anchor, size);
    Text& t = g.add_component<Text>();
    t.set_font_size(font);
    t.set_color(Color::white());
    return t;
}

// Splits are numbered from 0 in the order they were reached, so a level's first one is stored
// under its BestSplit key with "_0" added.
std::string split_key(int level, int i) {
    return PrefsStore::Key(keys::BestSplit.prefix, level) + "_" + std::to_string(i);
}

const Color kAhead = Color::from_rgba8(60, 220, 90);
const Color kBehind = Color::from_rgba8(235, 60, 50);
}  // namespace

// 83456 ms gives "1:23.456". Negative input, such as the -1 of an unfinished run, is shown as
// zero.
std::string format_race_time(int ms) {
    if (ms < 0) ms = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    return buf;
}

// The sign is written apart from the digits, so -1250 gives "-1.250" and 0 gives "+0.000". Seconds
// are not carried into minutes: 75000 gives "+75.000".
std::string format_race_diff(int ms) {
    char buf[32];
    const int a = std::abs(ms);
    std::snprintf(buf, sizeof buf, "%c%d.%03d", ms < 0 ? '-' : '+', a / 1000, a % 1000);
    return buf;
}

// Gives -1 until the run has both ends. Counting steps keeps the time independent of the frame
// rate.
int TimeTrial::time_ms() const {
    if (run_->release < 0 || run_->finish < 0) return -1;
    return (run_->finish - run_->release) * kStepMs;
}

void TimeTrial::start() {
    UIController* u = ui.get();
    if (!u) return;
    // Beside the HUD rather than on it: the finish line takes the HUD away.
    if (GameObject* hud = u->InGameUI.get()) {
        Transform* canvas = hud->transform().parent();
        GameObject& parent = canvas ? canvas->game_object() : *hud;
        Text& t = make_label(world(), parent, "SplitText", {0.5f, 0.67f}, {520, 60}, 40);
        t.game_object().set_active(false);
        split_text_ = t;
    }
    if (GameObject* panel = u->LevelCompleteP.get()) {
        result_text_ = make_label(world(), *panel, "TrialResult", {0.5f, 0.652f}, {1000, 72}, 27);
        // Beside NEXT, in the panel's button style.
        GameObject& g = world().create_object("RaceGhostButton", &panel->transform());
        g.add_component<RectTransform>().place({0.5f, 0.35f}, {260, 80}, {320, 0});
        Image& ghost_back = g.add_component<Image>();
        ghost_back.set_color(Color::from_rgba8(48, 52, 64, 230));
        ghost_back.sprite = ui_art::kButton;
        // The name must match the one registered in bind(), and the target is this component's own
        // object, not the button's.
        g.add_component<Button>().on_click.add(Ref<Object>(game_object()), "TimeTrial.RaceGhost");
        Text& label = make_label(world(), g, "Label", {0.5f, 0.5f}, {260, 80}, 28);
        label.set_text("RACE GHOST");
        // Beside REPLAY, under RACE GHOST.
        GameObject& w = world().create_object("WatchReplayButton", &panel->transform());
        w.add_component<RectTransform>().place({0.5f, 0.35f}, {260, 80}, {320, -100});
        Image& watch_back = w.add_component<Image>();
        watch_back.set_color(Color::from_rgba8(48, 52, 64, 230));
        watch_back.sprite = ui_art::kButton;
        w.add_component<Button>().on_click.add(Ref<Object>(game_object()), "TimeTrial.WatchReplay");
        make_label(world(), w, "Label", {0.5f, 0.5f}, {260, 80}, 28).set_text("WATCH REPLAY");
    }
}

// The completion has already moved "LevelNo" on: the level is picked again, as its button
// on the level panel would.
void TimeTrial::RaceGhost() {
    UIController* u = ui.get();
    if (!u) return;
    // The stored level and the menu's copy are both set before Restart, so that by then they agree
    // on the level just driven.
    PrefsStore::SetBool(keys::GhostOn, true);
    PrefsStore::SetInt(keys::LevelNo, u->level_no);
    statics().menu.currentLevel = u->level_no;
    u->Restart();
}

void TimeTrial::WatchReplay() {
    const UIController* u = ui.get();
    // A missing controller, an unset callback and a callback that returns false all end in the
    // warning; the callback is tested before it is called.
    if (!u || !watch_replay || !watch_replay(u->level_no))
        log_warning("no replay of level ", u ? u->level_no : 0, " to watch");
}

void TimeTrial::bind(OperationTable<TimeTrial>& ops) {
    ops.add("RaceGhost", &TimeTrial::RaceGhost);
    ops.add("WatchReplay", &TimeTrial::WatchReplay);
}

// Released and under the player's control: past the intro and the countdown's digits.
bool TimeTrial::driving() const {
    const UIController* u = ui.get();
    const GameManagerScript* m = gm.get();
    if (!u || !m || u->IsSkipMovement || !active(u->InGameUI)) return false;
    const GameObject* car = m->Vehicle.get();
    const Rigidbody* body = car ? car->get_component<Rigidbody>() : nullptr;
    // Forces do not move a kinematic body, so the car counts as still held.
    if (!body || body->is_kinematic()) return false;
    // Only the digits hold the release back; the countdown object itself may still be active.
    if (active(u->countdownobj))
        if (const countdown* cd = u->countdownobj->get_component<countdown>())
            for (const Ref<GameObject>* d : {&cd->three, &cd->two, &cd->one})
                if (active(*d)) return false;
    return true;
}

void TimeTrial::fixed_update() {
    Run& r = *run_;
    // Steps are counted before the release too; release and finish are marks on this one count.
    ++r.steps;
    const UIController* u = ui.get();
    if (!u || r.finish >= 0) return;
    if (r.release < 0) {
        if (!driving()) return;
        r.release = r.steps;  // and the ghost's first pose, at 0 s
    }
    // The finish line takes the HUD away in the step that crossed it; a level that ends
    // another way (a completion trigger, the runway) starts the manager's end at once.
    const GameManagerScript* m = gm.get();
    // Tested before the pose and the split, so the finishing step adds neither.
    if (!active(u->InGameUI) || (m && m->ended)) {
        r.finish = r.steps;
        show_split(time_ms(), TrialRecords::level_best(u->level_no));
        return;
    }
    // With the release at step 200, poses fall on steps 200, 205, 210 and so on, the first in the
    // release step itself.
    if ((r.steps - r.release) % Ghost::kEvery == 0)
        if (m)
            if (const GameObject* car = m->Vehicle.get())
                r.poses.push_back({car->transform().position(), car->transform().rotation()});
    const GameObject* cp = GameManagerScript::currentCheckpoint.get();
    // A split is taken when the current checkpoint differs from the last one seen, so staying on
    // the same one adds nothing.
    if (cp && cp != r.checkpoint) {
        r.checkpoint = cp;
        const int ms = (r.steps - r.release) * kStepMs;
        const int i = static_cast<int>(r.splits.size());
        r.splits.push_back(ms);
        // With no stored split this reads 0, which show_split takes as having no best to compare
        // with.
        show_split(ms, PrefsStore::GetInt(split_key(u->level_no, i), 0));
    }
}

void TimeTrial::show_split(int ms, int best_ms) {
    Text* t = split_text_.get();
    if (!t) return;
    std::string s = format_race_time(ms);
    if (best_ms > 0) s += "  " + format_race_diff(ms - best_ms);
    t->set_text(s);
    // A first time and a tie both count as ahead.
    t->set_color(best_ms <= 0 || ms <= best_ms ? kAhead : kBehind);
    t->game_object().set_active(true);
    run_->split_left = kSplitShown;
}

void TimeTrial::update() {
    Run& r = *run_;
    // Every 1000 drift points pay 1000 coins and start again from 0.
    if (const UIController* u = ui.get()) {
        // The points falling is the sign of a payout: from 980 to 15 adds 1000. The comparison
        // must come before the old value is overwritten.
        if (u->score_temp < r.drift_points) r.drift_coins += 1000;
        r.drift_points = u->score_temp;
    }
    if (r.split_left > 0) {
        // Unscaled time, so the label still runs out while the game is frozen.
        r.split_left -= world().time().unscaled_delta_time;
        if (r.split_left <= 0)
            if (Text* t = split_text_.get()) t->game_object().set_active(false);
    }
    const UIController* u = ui.get();
    // The finish test ensures that time_ms() is valid when filing, and filed lets it happen once
    // per run.
    if (!r.filed && u && r.finish >= 0 && active(u->LevelCompleteP)) file_completion();
}

void TimeTrial::file_completion() {
    Run& r = *run_;
    r.filed = true;
    const UIController* u = ui.get();
    const int level = u->level_no;
    const int ms = time_ms();
    const std::size_t at = static_cast<std::size_t>(level - 1);
    // Levels count from 1 and the table from 0, so level 5 reads entry 4. The level >= 1 test
    // guards against level 0, whose index would wrap round to a huge number. A level without an
    // entry earns Medal::None.
    const std::optional<MedalTimes> medals =
        level >= 1 && at < medal_table.size() ? medal_table[at] : std::nullopt;
    r.medal = medals ? medal_for(ms, *medals) : Medal::None;
    // The date is packed into one integer, so 9 March 2024 becomes 20240309 and later dates
    // compare as larger.
    const LocalTime today = LocalTime::now();
    TopRun run{.time_ms = ms,
               .vehicle = PrefsStore::GetInt(keys::SelectedCar),
               .driver = PrefsStore::GetInt(keys::SelectedCharacter),
               .date = today.year * 10000 + today.month * 100 + today.day};
    // Recording comes first, because its outcome decides whether this run's splits replace the
    // stored ones.
    r.outcome = TrialRecords::record(level, run, r.medal);
    if (r.outcome.new_level_best)
        for (std::size_t i = 0; i < r.splits.size(); ++i)
            PrefsStore::SetInt(split_key(level, static_cast<int>(i)), r.splits[i]);
    if (Text* t = result_text_.get()) {
        // Two lines between the title and the count-up: the time against the best, then
        // what the run earned.
        std::string s = "TIME " + format_race_time(ms);
        if (r.outcome.previous_best_ms > 0)
            s += "   BEST " + format_race_time(r.outcome.previous_best_ms) + " (" +
                 format_race_diff(ms - r.outcome.previous_best_ms) + ")";
        if (r.outcome.new_level_best) s += "   NEW BEST!";
        std::string medal = medal_name(r.medal);
        // toupper is undefined for negative values, hence the cast to unsigned char.
        for (char& c : medal) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        s += "\nMEDAL " + medal + "   COINS " + std::to_string(u->coinsno) + "   DRIFT " +
             std::to_string(r.drift_coins) + "   + 500";
        t->set_text(s);
        t->set_color(r.outcome.new_level_best ? Color::from_rgba8(255, 215, 60) : Color::white());
    }
}

}  // namespace sr
